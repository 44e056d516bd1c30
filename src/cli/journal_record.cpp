#include "cli/journal_record.h"

#include <ostream>

#include "common/utf8.h"
#include "journal/journal_messages.h"
#include "journal/recording.h"

namespace qelvora {
int RecordInJournal(const JournalChoice& choice, const Worksheet& sheet, const std::optional<RecordedRules>& rules,
                    const ReadingOutput& output, std::ostream& err) {
  std::optional<Journal> journal = OpenChosenJournal(choice, false, err);
  if (!journal) return kExitRefused;
  const JournalResult<RecordedReading> recorded =
      RecordReading(*journal, sheet, RecordingInstantNow(), rules, [&](const RecordedReading& reading) { return output(reading.row.id); });
  if (!recorded) {
    // A withdrawn recording has said why already: its output failed.
    return recorded.error().kind == JournalError::Withdrawn ? kExitRefused : Refused(recorded.error(), err);
  }
  Tell(err, RecordedText(recorded->row.id));
  return kExitDone;
}

}  // namespace qelvora
