#include "journal/journal_messages.h"

#include "common/conversions.h"
#include "journal/journal.h"

namespace qelvora {

std::u16string ImportedText(const ImportSummary& summary) {
  std::u16string text = std::u16string(kImportedOpen) + NumberToText(summary.added) + std::u16string(kImportedPresent) +
                        NumberToText(summary.already_present);
  if (summary.merged > 0) text += std::u16string(kImportedMerged) + NumberToText(summary.merged);
  return text + std::u16string(kImportedClose);
}

std::u16string RecordedText(std::int64_t id) { return std::u16string(kRecordedOpen) + NumberToText(id); }

std::u16string ExportedText(std::int64_t written) {
  return std::u16string(kExportedOpen) + NumberToText(written) + std::u16string(kExportedClose);
}

}  // namespace qelvora
