// journal show: one reading whole, as text or as JSON.

#include <optional>
#include <ostream>

#include "cli/journal_commands.h"
#include "cli/reading_classic.h"
#include "cli/reading_json.h"
#include "common/utf8.h"
#include "journal/recording.h"
#include "reading/reading.h"
#include "reading/reading_texts.h"
#include "session/ruled_reading.h"
#include "worksheet/memory_worksheet.h"

namespace qelvora {
namespace {

// The reading of the worksheet the recording loads back into; none when it holds no cast.
std::optional<Reading> ReadingLoaded(const RecordedReading& recorded, MemoryWorksheet& sheet) {
  LoadIntoWorksheet(recorded, sheet);
  const Result<CastInput, NoCast> cast = LastCast(sheet);
  if (!cast) return std::nullopt;
  return ReadingOf(*cast);
}

// The reading's JSON as --format json --texts gives it, under the rules it was cast with; null
// when it holds no cast.
std::string ReadingJsonOf(const RecordedReading& recorded) {
  MemoryWorksheet sheet;
  const std::optional<Reading> reading = ReadingLoaded(recorded, sheet);
  if (!reading) return "null";
  const std::optional<RecordedRules> kept = RulesOfRecording(recorded);
  const Result<CastInput, NoCast> cast = LastCast(sheet);
  // Under the rules it was cast with, at the moment entered: the worksheet holds the moment used.
  const Result<UnderRules, Stop> read =
      kept && cast ? ReadCastUnder(kept->rules, kept->entered, *cast) : Unexpected{Stop(kNothingToRead)};
  if (!read) return std::string(ReadingJsonWriter(true).Write(sheet, *reading));
  return std::string(ReadingJsonWriter(true).Write(RuledView{kept->rules, kept->typed, sheet, *read}));
}

// ReadingDetail, what the journal holds escaped as a list row's is, then
// the classic's lines of its cast, from the classic's table: the journal
// keeps the hexagrams, not their texts.
std::string ReadingDetailWithTexts(const RecordedReading& recorded) {
  std::string text = ToUtf8(ReadingDetail(recorded, EscapedForTerminalText));
  text += '\n';
  MemoryWorksheet sheet;
  if (const std::optional<Reading> reading = ReadingLoaded(recorded, sheet)) {
    text += '\n';
    text += ClassicTextLines(*reading);
  }
  return text;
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
    out << ReadingDetailWithTexts(*recorded);
  }
  out.flush();
  return kExitDone;
}

}  // namespace qelvora
