#pragma once

// Reads a column of line boxes as a code, top line first, for comparing
// against the codes of the hexagram table.

#include <string>

#include "worksheet/worksheet.h"

namespace qelvora::testing_support {

// "1" for a yang line, "0" for a yin line, "-" for an empty box, "?" for any other text.
template <class Sheet>
std::u16string LineColumn(const Sheet& sheet, Field (*box)(int)) {
  std::u16string code;
  for (int index = 5; index >= 0; --index) {
    const std::u16string line = sheet.Text(box(index));
    code += line == u"■■■" ? u'1' : line == u"■．■" ? u'0' : line.empty() ? u'-' : u'?';
  }
  return code;
}

}  // namespace qelvora::testing_support
