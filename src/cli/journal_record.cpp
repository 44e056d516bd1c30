#include "cli/journal_record.h"

#include <chrono>
#include <ostream>

#include "common/conversions.h"
#include "common/utf8.h"
#include "journal/recording.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kRecorded = u"已記入占例簿，編號 ";

}  // namespace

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
  Tell(err, RecordedMessage(recorded->row.id));
  return kExitDone;
}

std::u16string RecordedMessage(std::int64_t id) { return std::u16string(kRecorded) + NumberToText(id); }

}  // namespace qelvora
