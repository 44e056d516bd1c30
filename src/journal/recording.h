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
// The analysis is one JSON object with "format": 3, which holds the rules the
// reading was cast under ("rules", "entered", "typed"), so that it loads back
// under them. Loading also reads the shapes written before it: format 2, the
// same without its rules; the window's, the same without "format"; and the
// command line's, its reading's JSON without the variables, which are then
// found again by taking the reading afresh from its fields. A reading of those
// shapes was cast under the worksheet's own rules, and loads back so.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "journal/journal.h"
#include "moment/time_scales.h"
#include "settings/rules.h"
#include "worksheet/worksheet.h"

namespace qelvora {

inline constexpr int kAnalysisFormat = 3;

// The rules a reading was cast under, as its recording keeps them.
struct RecordedRules {
  Rules rules;
  WallTime entered;  // the moment as entered, on the clocks of the rules' zone
  std::optional<std::array<std::u16string, 2>> typed;  // the numbers as typed, in their order
  friend bool operator==(const RecordedRules&, const RecordedRules&) = default;
};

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

// The reading the worksheet shows with its question, ready to record: read
// under `rules`, or under the worksheet's own at the moment its fields show
// when none are given.
NewReading NewReadingOf(const Worksheet& sheet, const RecordingInstant& instant,
                        const std::optional<RecordedRules>& rules = std::nullopt);

// Records the reading the worksheet shows, under its rules as NewReadingOf
// reads it; durable on return. See Journal::Record for `before`.
JournalResult<RecordedReading> RecordReading(Journal& journal, const Worksheet& sheet, const RecordingInstant& instant,
                                             const BeforeConfirming& before = {});
JournalResult<RecordedReading> RecordReading(Journal& journal, const Worksheet& sheet, const RecordingInstant& instant,
                                             const std::optional<RecordedRules>& rules,
                                             const BeforeConfirming& before = {});

// The rules a recording was cast under; for one of a shape that kept none,
// the worksheet's own at the moment its fields show. None when they show no moment.
std::optional<RecordedRules> RulesOfRecording(const RecordedReading& recorded);
// The same for a reading's fields and analysis as the journal keeps them.
std::optional<RecordedRules> RulesOfReading(const FieldTexts& fields, std::string_view analysis_json);

// Writes the recorded fields into the worksheet exactly as recorded, its
// question, and the variables recorded with them, so that the report, the
// reading and the next cast see the reading as it was when recorded. A field
// the recording lacks becomes empty; variables it cannot give back start afresh.
void LoadIntoWorksheet(const RecordedReading& recorded, Worksheet& sheet);

// The whole reading as text, one line each: the question, its moment and
// lunar date, when it was recorded, 本卦 → 變卦, the line of the rules it was
// cast under, every field that holds part of the reading by its role (年柱,
// 本卦初爻 ...), the reading's analysis under its rules and the note. For the journal window's pane and `qelvora-cli journal show`.
// Each text the journal holds as the user or a file gave it (the row's and
// the fields') goes through held_shown when one is given, as a terminal needs it.
using TextShown = std::u16string (*)(std::u16string_view);
std::u16string ReadingDetail(const RecordedReading& recorded, TextShown held_shown = nullptr);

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
