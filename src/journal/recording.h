#pragma once

// What a recorded reading is, for every program: the one piece that writes a
// worksheet into the journal and reads it back. The window's 記入占例 and
// `qelvora-cli --record` both record through RecordReading, so a reading
// recorded by either loads back alike.
//
//   RecordReading(journal, sheet, instant)
//     -> every field, the question, the reading's own moment and lunar date,
//        the summary "本卦 → 變卦" and the analysis: the cast's hexagrams and
//        the variables the report, the reading and the next cast read.
//   LoadIntoWorksheet(recorded, sheet) -> the same fields and variables back.
//
// The analysis is one JSON object with "format": 2. Loading also reads the
// two shapes written before it: the window's, the same without "format", and
// the command line's, its reading's JSON without the variables, which are
// then found again by taking the reading afresh from its fields.

#include <optional>
#include <string>
#include <string_view>

#include "journal/journal.h"
#include "worksheet/worksheet.h"

namespace qelvora {

inline constexpr int kAnalysisFormat = 2;

// When a reading is recorded: the instant, and the user's clock as it showed it.
struct RecordingInstant {
  RecordTime utc;
  std::u16string local;  // "2024-03-05 14:07:09"
};

// The instant with the wall time the system's clock showed at it, to the second.
RecordingInstant RecordingInstantAt(RecordTime utc);
// The same for now.
RecordingInstant RecordingInstantNow();

// The worksheet's fields as a reading records them.
FieldTexts FieldsOf(const Worksheet& sheet);

// The reading the worksheet shows with its question, ready to record.
NewReading NewReadingOf(const Worksheet& sheet, const RecordingInstant& instant);

// Records the reading the worksheet shows; durable on return. See Journal::Record for `before`.
JournalResult<RecordedReading> RecordReading(Journal& journal, const Worksheet& sheet, const RecordingInstant& instant,
                                             const BeforeConfirming& before = {});

// Writes the recorded fields into the worksheet exactly as recorded, its
// question, and the variables recorded with them, so that the report, the
// reading and the next cast see the reading as it was when recorded. A field
// the recording lacks becomes empty; variables it cannot give back start afresh.
void LoadIntoWorksheet(const RecordedReading& recorded, Worksheet& sheet);

// The whole reading as text, one line each: the question, its moment and
// lunar date, when it was recorded, 本卦 → 變卦, every field that holds part
// of the reading by its role (年柱, 本卦初爻 ...), the reading's analysis and
// the note. For the journal window's pane and `qelvora-cli journal show`.
std::u16string ReadingDetail(const RecordedReading& recorded);

// Whether a field is shown by its role: all but the three below the window
// that nothing writes.
bool HasRole(const FieldInfo& field);

// What the journal keeps beside a recording's fields, as they and its
// analysis give it: NewReading's moment, lunar and names.
struct ReadingTexts {
  std::u16string moment;
  std::u16string lunar;
  std::u16string names;
};
ReadingTexts TextsOfReading(const FieldTexts& fields, std::string_view analysis_json);

// A reading from outside (an import line), checked as the journal's own.
struct CheckedReading {
  std::string analysis_json;  // in the current format
  ReadingTexts texts;
};
// The reading of `fields` with `analysis_json` (any shape loading reads;
// empty for a worksheet without a cast) when `summary` is the one its fields
// give and the analysis is the one they give; else why not, one of
// kSummaryDisagrees and kAnalysisNotItsOwn.
Result<CheckedReading, std::u16string_view> CheckReading(const FieldTexts& fields, std::string_view analysis_json,
                                                          std::u16string_view summary);

}  // namespace qelvora
