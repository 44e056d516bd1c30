// journal note and journal delete: a reading's note written, or the reading gone.

#include "cli/journal_commands.h"

namespace qelvora {

int NoteInJournal(const JournalChoice& choice, std::int64_t id, std::u16string_view note, std::ostream& err) {
  std::optional<Journal> journal = OpenChosenJournal(choice, false, err);
  if (!journal) return kExitRefused;
  const JournalStatus noted = journal->SetNote(id, note);
  return noted ? kExitDone : Refused(noted.error(), err);
}

int DeleteFromJournal(const JournalChoice& choice, std::int64_t id, std::ostream& err) {
  std::optional<Journal> journal = OpenChosenJournal(choice, false, err);
  if (!journal) return kExitRefused;
  const JournalStatus deleted = journal->Delete(id);
  return deleted ? kExitDone : Refused(deleted.error(), err);
}

}  // namespace qelvora
