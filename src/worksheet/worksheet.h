#pragma once

// The worksheet: the fields of the window by their control names, the
// variables that live for the whole run, and the few things a command needs
// from outside (messages, the clock, the save path, the number separators).
// The window implements it over its widgets; tests, benchmarks and the fuzzer
// use MemoryWorksheet.
//
// A command never writes to the worksheet directly. It runs through
// RunCommand, works on a WorksheetEdit, and either completes, when all its
// writes reach the worksheet at once, or stops with a message, when only what
// it committed before its checks does. So a stopped command is never
// half-written. RunCommand also keeps the worksheet's record of which results
// are out of date (freshness.h).

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/conversions.h"
#include "moment/moment.h"
#include "worksheet/freshness.h"

namespace qelvora {

enum class Field : std::uint8_t {
  Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8, Text9, Text10,
  Text11, Text12, Text13, Text14, Text15, Text16, Text17, Text18, Text19, Text20,
  Text21,
  Combo1_0, Combo1_1,                                            // lower, upper trigram number
  Combo2_0, Combo2_1, Combo2_2, Combo2_3, Combo2_4, Combo2_5,    // primary lines, 0 = bottom
  Combo3_0, Combo3_1, Combo3_2, Combo3_3, Combo3_4, Combo3_5,    // changed lines, 0 = bottom
};
inline constexpr std::size_t kFieldCount = 35;

// Combo1(0) lower and Combo1(1) upper number; Combo2(i), Combo3(i): line i, 0 = bottom, 5 = top.
constexpr Field Combo1(int index) { return static_cast<Field>(static_cast<int>(Field::Combo1_0) + index); }
constexpr Field Combo2(int index) { return static_cast<Field>(static_cast<int>(Field::Combo2_0) + index); }
constexpr Field Combo3(int index) { return static_cast<Field>(static_cast<int>(Field::Combo3_0) + index); }
constexpr Field TextField(int number) { return static_cast<Field>(number - 1); }  // Text1 to Text21
constexpr std::size_t IndexOf(Field field) { return static_cast<std::size_t>(field); }

inline constexpr std::u16string_view kLowerNumberPrompt = u"取下卦數";
inline constexpr std::u16string_view kUpperNumberPrompt = u"取上卦數";

struct FieldInfo {
  Field field;
  std::u16string_view name;          // the control name, "Text13" or "Combo2(0)"
  std::u16string_view role;          // what the field holds, as the user names it: "西曆年", "本卦初爻"
  std::u16string_view initial_text;  // the text when the window opens
  bool enabled;                      // line boxes are display fields, disabled for the whole run
};

// Every field in the order of Field. Text4 to Text9 lie below the visible
// client area: the four-pillars command keeps its working numbers in three of
// them, and nothing uses the other three.
inline constexpr std::array<FieldInfo, kFieldCount> kFieldTable{{
    // field           name          role          initial text         enabled
    {Field::Text1,     u"Text1",     u"年柱",      u"",                 true},
    {Field::Text2,     u"Text2",     u"月柱",      u"",                 true},
    {Field::Text3,     u"Text3",     u"日柱",      u"",                 true},
    {Field::Text4,     u"Text4",     u"日數",      u"Text4",            true},
    {Field::Text5,     u"Text5",     u"年數",      u"Text5",            true},
    {Field::Text6,     u"Text6",     u"日序",      u"Text6",            true},
    {Field::Text7,     u"Text7",     u"Text7",     u"Text7",            true},
    {Field::Text8,     u"Text8",     u"Text8",     u"Text8",            true},
    {Field::Text9,     u"Text9",     u"Text9",     u"Text9",            true},
    {Field::Text10,    u"Text10",    u"陰曆年",    u"",                 true},
    {Field::Text11,    u"Text11",    u"陰曆月",    u"",                 true},
    {Field::Text12,    u"Text12",    u"陰曆日",    u"",                 true},
    {Field::Text13,    u"Text13",    u"西曆年",    u"",                 true},
    {Field::Text14,    u"Text14",    u"西曆月",    u"",                 true},
    {Field::Text15,    u"Text15",    u"西曆日",    u"",                 true},
    {Field::Text16,    u"Text16",    u"時",        u"",                 true},
    {Field::Text17,    u"Text17",    u"時柱",      u"",                 true},
    {Field::Text18,    u"Text18",    u"分:秒",     u"",                 true},
    {Field::Text19,    u"Text19",    u"空亡",      u"",                 true},
    {Field::Text20,    u"Text20",    u"本卦",      u"",                 true},
    {Field::Text21,    u"Text21",    u"變卦",      u"",                 true},
    {Field::Combo1_0,  u"Combo1(0)", u"下卦數",    kLowerNumberPrompt,  true},
    {Field::Combo1_1,  u"Combo1(1)", u"上卦數",    kUpperNumberPrompt,  true},
    {Field::Combo2_0,  u"Combo2(0)", u"本卦初爻",  u"",                 false},
    {Field::Combo2_1,  u"Combo2(1)", u"本卦二爻",  u"",                 false},
    {Field::Combo2_2,  u"Combo2(2)", u"本卦三爻",  u"",                 false},
    {Field::Combo2_3,  u"Combo2(3)", u"本卦四爻",  u"",                 false},
    {Field::Combo2_4,  u"Combo2(4)", u"本卦五爻",  u"",                 false},
    {Field::Combo2_5,  u"Combo2(5)", u"本卦上爻",  u"",                 false},
    {Field::Combo3_0,  u"Combo3(0)", u"變卦初爻",  u"",                 false},
    {Field::Combo3_1,  u"Combo3(1)", u"變卦二爻",  u"",                 false},
    {Field::Combo3_2,  u"Combo3(2)", u"變卦三爻",  u"",                 false},
    {Field::Combo3_3,  u"Combo3(3)", u"變卦四爻",  u"",                 false},
    {Field::Combo3_4,  u"Combo3(4)", u"變卦五爻",  u"",                 false},
    {Field::Combo3_5,  u"Combo3(5)", u"變卦上爻",  u"",                 false},
}};

constexpr const FieldInfo& InfoOf(Field field) { return kFieldTable[IndexOf(field)]; }

// The values that outlive a click: shared between commands, or kept by one
// command from click to click. They start as given and are never reset.
struct Variables {
  // Shared between commands.
  std::u16string YearBranch;          // branch of the year pillar; empty before the first pillars run
  std::int16_t HourBranchNo = 0;      // branch number of the hour, 子 = 1 to 亥 = 12; 0 before
  std::int16_t NumberCastFlag = 0;    // 1 when the last cast was from chosen numbers
  std::int16_t TimeCastFlag = 0;      // 1 when the last cast was from the date and hour

  // Left by the four-pillars command as the worksheet's state of the last
  // run: the lunar year and the stems and branches of the day and hour
  // pillars. No command reads them (its own steps hand them on as values);
  // they stay as the record of the last run in parts, which the pillar texts
  // give only joined.
  std::int16_t LunarYearNo = 0;
  std::u16string DayStem;
  std::u16string DayBranch;
  std::u16string HourStem;
  std::u16string HourBranch;

  // Kept by the casting commands.
  std::int16_t YearBranchNo = 0;
  std::u16string PrimaryHexagramName;
  std::u16string PrimaryLineCode;
  std::int16_t MovingLineNo = 0;
  std::u16string ChangedLineCode;

  // Kept by the cast by method (casting/method_cast.h) from its last
  // completed cast. It clears both flags above, and the two worksheet casts
  // set one of them and leave these as they were, so these tell the last
  // cast only while both flags are 0.
  std::u16string CastMethod;  // the method's id: "three", "one", "text" or "trigrams"; empty before
  std::u16string CastInputs;  // its inputs as given, a blank between two: "3 5 8", "7", "西林寺", "乾 東南"
  std::u16string CastCounts;  // text: the count of each character, a blank between two: "7 8 6"; else empty

  friend bool operator==(const Variables&, const Variables&) = default;
};

class Worksheet {
 public:
  virtual ~Worksheet() = default;

  virtual std::u16string Text(Field field) const = 0;
  virtual void SetText(Field field, std::u16string_view text) = 0;

  // Shows a message and returns once the user has closed it.
  virtual void ShowMessage(std::u16string_view message) = 0;
  // The clock's reading now: its wall time, to the second, is what 取得系統時間 writes.
  virtual Moment Now() const = 0;
  // Asks where to save the report; the empty text when the user cancels.
  virtual std::u16string AskSavePath() = 0;
  virtual Separators NumberSeparators() const = 0;

  Variables& Vars() { return variables_; }
  const Variables& Vars() const { return variables_; }

  // 所問之事: the question the reading answers, as the user typed it; empty
  // when none. It is no field of the worksheet and no command reads it; the
  // report writes it after 占問事項.
  const std::u16string& Question() const { return question_; }
  void SetQuestion(std::u16string_view question) { question_ = question; }

  // Whether field shows a result whose inputs have changed since it was
  // computed; false for a field that is no result or was never computed.
  // The rule and the inputs of every result: freshness.h.
  bool IsOutOfDate(Field field) const { return freshness_.IsOutOfDate(field, *this); }
  // Whether any result on the worksheet is out of date.
  bool AnyOutOfDate() const { return freshness_.AnyOutOfDate(*this); }
  // IsOutOfDate of every field at once, each result's inputs read once.
  std::bitset<kFieldCount> OutOfDateFields() const {
    std::bitset<kFieldCount> fields;
    for (const Field field : freshness_.OutOfDateFields(*this)) fields.set(IndexOf(field));
    return fields;
  }
  // The record behind both; RunCommand keeps it.
  Freshness& Results() { return freshness_; }

 private:
  Variables variables_;
  std::u16string question_;
  Freshness freshness_;
};

// A command's working view of a worksheet: reads see the command's own writes,
// and the texts reach the worksheet only at Commit(); the variables are
// written in place and put back when the command stops.
class WorksheetEdit {
 public:
  explicit WorksheetEdit(Worksheet& sheet) : sheet_(sheet) {}

  std::u16string Text(Field field) const;
  void SetText(Field field, std::u16string text);
  // A field's text read again after an earlier step of this command wrote it,
  // where the next step works from the text as the worksheet shows it rather
  // than from the value the earlier step computed. Reads as Text() does; the
  // name marks the one way a step hands its result on through a field.
  std::u16string ReadBack(Field field) const { return Text(field); }
  // The worksheet's own variables. Nothing looks at them while a command
  // runs, so the command writes them in place; the first call since the last
  // Commit() keeps a copy, which Revert() puts back; so take them again after
  // a Commit() rather than keep a reference from before. A command that
  // never touches them copies nothing.
  Variables& Vars();

  Separators NumberSeparators() const { return sheet_.NumberSeparators(); }
  Moment Now() const { return sheet_.Now(); }

  // Hands every write so far to the worksheet; a later stop keeps them.
  void Commit();
  // Whether Commit has handed a write of field to the worksheet.
  bool Committed(Field field) const { return committed_[IndexOf(field)]; }
  // Drops every write since the last Commit(), for a command that stopped.
  void Revert();

 private:
  Worksheet& sheet_;
  std::bitset<kFieldCount> committed_;
  std::array<std::optional<std::u16string>, kFieldCount> pending_;
  std::uint64_t written_ = 0;  // a bit for each field of pending_ that holds a text
  std::optional<Variables> committed_variables_;  // none: not touched since the last Commit()
};

// How a command stopped: the message to show.
struct Stop {
  constexpr explicit Stop(std::u16string_view text) : message(text) {}
  std::u16string message;
};
using Outcome = std::optional<Stop>;  // none: the command completed
inline constexpr Outcome kCompleted = std::nullopt;

// Ends a command run on edit: see RunCommand.
void FinishCommand(Worksheet& sheet, WorksheetEdit& edit, std::optional<Computation> computes, const Outcome& stop);

// Runs a command body, Outcome(WorksheetEdit&): commits everything when it
// completes, and its results are current from then on; when it stops, drops
// what it had not committed, marks the results it had already overwritten as
// out of date, and shows its message.
template <class Body>
void RunCommand(Worksheet& sheet, std::optional<Computation> computes, Body&& body) {
  WorksheetEdit edit(sheet);
  const Outcome stop = body(edit);
  FinishCommand(sheet, edit, computes, stop);
}

// A command that computes no result, such as taking the time.
template <class Body>
void RunCommand(Worksheet& sheet, Body&& body) {
  RunCommand(sheet, std::nullopt, std::forward<Body>(body));
}

}  // namespace qelvora
