#include "worksheet/memory_worksheet.h"

namespace qelvora {

MemoryWorksheet::MemoryWorksheet() {
  for (const FieldInfo& info : kFieldTable) texts_[IndexOf(info.field)] = info.initial_text;
}

}  // namespace qelvora
