// journal export and journal import.

#include <istream>
#include <ostream>

#include "cli/journal_commands.h"
#include "journal/journal_messages.h"

namespace qelvora {

int ExportJournal(const JournalChoice& choice, ExportFormat format, std::u16string_view search,
                  const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
  std::optional<Journal> journal = OpenChosenJournal(choice, true, err);
  if (!journal) return kExitRefused;
  if (!file.empty()) {
    const JournalResult<std::int64_t> exported = journal->ExportToFile(file, format, search);
    if (!exported) return Refused(exported.error(), err);
    Tell(out, ExportedText(*exported));
    return kExitDone;
  }
  const JournalResult<std::int64_t> exported = journal->Export(out, format, search);
  if (exported) return kExitDone;
  // Standard output that failed is said once, with its reason, by RunCommandLine.
  if (exported.error().kind == JournalError::Io && !out) return kExitRefused;
  return Refused(exported.error(), err);
}

int ImportJournal(const JournalChoice& choice, std::istream& in, std::ostream& out, std::ostream& err) {
  std::optional<Journal> journal = OpenChosenJournal(choice, false, err);
  if (!journal) return kExitRefused;
  const JournalResult<ImportSummary> imported = journal->ImportJsonLines(in);
  if (!imported) return Refused(imported.error(), err);
  for (const BadLine& bad : imported->bad_lines) err << EscapedForTerminal(bad.message) << '\n';
  Tell(out, ImportedText(*imported));
  return imported->bad_lines.empty() ? kExitDone : kExitRefused;
}

}  // namespace qelvora
