// journal show: one reading whole, as text or as JSON.

#include <ostream>

#include "cli/journal_commands.h"
#include "cli/reading_json.h"
#include "common/utf8.h"
#include "journal/recording.h"
#include "reading/reading.h"
#include "worksheet/memory_worksheet.h"

namespace qelvora {
namespace {

// The reading's JSON as --format json gives it for the worksheet the
// recording loads back into; null when it holds no cast.
std::string ReadingJsonOf(const RecordedReading& recorded) {
  MemoryWorksheet sheet;
  LoadIntoWorksheet(recorded, sheet);
  const Result<CastInput, NoCast> cast = LastCast(sheet);
  if (!cast) return "null";
  return std::string(ReadingJsonWriter().Write(sheet, ReadingOf(*cast)));
}

}  // namespace

int ShowReading(const JournalChoice& choice, std::int64_t id, bool json, std::ostream& out, std::ostream& err) {
  std::optional<Journal> journal = OpenChosenJournal(choice, true, err);
  if (!journal) return kExitRefused;
  const JournalResult<RecordedReading> recorded = journal->Get(id);
  if (!recorded) return Refused(recorded.error(), err);
  if (json) {
    std::string object = ReadingJsonObject(*recorded);
    object.pop_back();  // its closing brace, for one member more
    out << object << ",\"reading\":" << ReadingJsonOf(*recorded) << "}\n";
  } else {
    out << ToUtf8(ReadingDetail(*recorded)) << '\n';
  }
  out.flush();
  return kExitDone;
}

}  // namespace qelvora
