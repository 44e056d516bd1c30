// Plays the fuzzer's bytes as a user at the worksheet: typing any text into any
// field a user can type into, setting the clock, and clicking every command,
// the cast by method with any inputs, and the report in any order. After each
// step it checks what must always hold, and that exactly the results are out
// of date whose inputs have changed since their command last computed them,
// or which rest on a result out of date.

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/convert_to_lunar.h"
#include "casting/cast_commands.h"
#include "casting/method_cast.h"
#include "worksheet/memory_worksheet.h"
#include "report/report_lines.h"
#include "worksheet/take_time.h"
#include "pillars/four_pillars.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kYang = u"■■■";
constexpr std::u16string_view kYin = u"■．■";

// Texts a user plausibly types, and the edges of every reading.
constexpr std::array<std::u16string_view, 57> kWords{
    u"", u" ", u"    4", u"    5", u"1", u"2", u"3", u"5", u"8", u"12", u"13", u"15", u"16", u"23", u"24",
    u"29", u"30", u"31", u"0", u"-1", u"-3", u"-8", u"1.5", u"2.5", u"24.5", u"1911", u"1912", u"1933",
    u"2000", u"2001", u"2033", u"2048", u"2049", u"2100", u"1899", u"99", u"100", u"32767", u"32768",
    u"-32769", u"2147483648", u"1e400", u"1e", u"1,234.5", u"取下卦數", u"取上卦數", u"辰", u"甲子",
    u"２００１", u"1,5", u"12,345", u"乾", u"東南", u"巽方", u"西林寺", u"江河", u"？",
};

// The fields a user can type into: every enabled field, that is every text
// box and the two number boxes, not the line boxes.
constexpr auto kTypable = [] {
  std::array<Field, kFieldCount - 12> typable{};
  std::size_t next = 0;
  for (const FieldInfo& info : kFieldTable) {
    if (info.enabled) typable[next++] = info.field;
  }
  return typable;
}();
static_assert(kTypable.back() == Field::Combo1_1);

class Script {
 public:
  Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return position_ >= size_; }
  std::uint8_t Byte() { return Done() ? 0 : data_[position_++]; }
  char16_t Unit() { return static_cast<char16_t>(Byte() | (Byte() << 8)); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "worksheet invariant broken: %s\n", what);
  std::abort();
}
void Require(bool holds, const char* what) {
  if (!holds) Fail(what);
}

bool IsLine(std::u16string_view text) { return text.empty() || text == kYang || text == kYin; }

void CheckAlways(const MemoryWorksheet& sheet) {
  const Variables& vars = sheet.Vars();
  Require(vars.NumberCastFlag == 0 || vars.NumberCastFlag == 1, "NumberCastFlag is 0 or 1");
  Require(vars.TimeCastFlag == 0 || vars.TimeCastFlag == 1, "TimeCastFlag is 0 or 1");
  Require(!(vars.NumberCastFlag == 1 && vars.TimeCastFlag == 1), "the two cast flags are never both 1");
  Require(vars.CastMethod.empty() || MethodById(vars.CastMethod), "a cast by method keeps a method's id");
  for (int i = 0; i < 6; ++i) {
    Require(IsLine(sheet.Text(Combo2(i))) && IsLine(sheet.Text(Combo3(i))), "a line box holds a line or nothing");
  }
}

enum class Command { TakeTime, Convert, Pillars, CastNumbers, CastDate, CastByMethod };

// A click: the command, and for a cast by method the inputs given with it.
struct Action {
  Command command;
  MethodInputs inputs = ThreeNumbersInput{};
};

bool IsCast(Command command) { return command >= Command::CastNumbers; }
bool TakesTheHour(const Action& action) {
  return action.command == Command::CastByMethod &&
         (MethodOf(action.inputs) == CastMethod::One || MethodOf(action.inputs) == CastMethod::Trigrams);
}

void Click(const Action& action, MemoryWorksheet& sheet) {
  switch (action.command) {
    case Command::TakeTime: return TakeSystemTime(sheet);
    case Command::Convert: return ConvertToLunar(sheet);
    case Command::Pillars: return ComputeFourPillars(sheet);
    case Command::CastNumbers: return CastFromChosenNumbers(sheet);
    case Command::CastDate: return CastFromDateAndHour(sheet);
    case Command::CastByMethod: return CastByMethod(sheet, action.inputs);
  }
}

// A command that stopped with its message left everything as its stop leaves it:
// the date commands and the cast by method nothing at all, the two worksheet
// casts only Text21 cleared and their flags set.
void CheckStopped(Command command, const MemoryWorksheet& before, const MemoryWorksheet& after) {
  Require(command != Command::TakeTime, "taking the time shows no message");
  const bool worksheet_cast = command == Command::CastNumbers || command == Command::CastDate;
  Variables expected_vars = before.Vars();
  auto expected_texts = before.Texts();
  if (worksheet_cast) {
    expected_texts[IndexOf(Field::Text21)].clear();
    expected_vars.NumberCastFlag = command == Command::CastNumbers ? 1 : 0;
    expected_vars.TimeCastFlag = command == Command::CastDate ? 1 : 0;
  }
  Require(after.Texts() == expected_texts, "a stopped command leaves the fields as its stop leaves them");
  Require(after.Vars() == expected_vars, "a stopped command leaves the variables as its stop leaves them");
}

void CheckCast(const MemoryWorksheet& sheet) {
  int differences = 0;
  for (int i = 0; i < 6; ++i) {
    Require(!sheet.Text(Combo2(i)).empty() && !sheet.Text(Combo3(i)).empty(), "a completed cast draws six lines");
    differences += sheet.Text(Combo2(i)) != sheet.Text(Combo3(i));
  }
  Require(differences <= 1, "the changed hexagram differs from the primary in at most the moving line");
  Require(sheet.Text(Field::Text20).starts_with(u"本卦:"), "Text20 names the primary hexagram");
  Require(sheet.Text(Field::Text21).starts_with(u"變卦:"), "Text21 names the changed hexagram");
}

void CheckReport(const MemoryWorksheet& sheet) {
  const bool worksheet_cast = sheet.Vars().NumberCastFlag == 1 || sheet.Vars().TimeCastFlag == 1;
  const bool method_cast = !worksheet_cast && !sheet.Vars().CastMethod.empty();
  Require(ReportLines(sheet).size() == (worksheet_cast ? 23u : method_cast ? 25u : 21u),
          "the report has 21 lines, 23 after a worksheet cast and 25 after a cast by method");
}

// What the results of a command are computed from: fields, the values the
// four-pillars command leaves for the casts, and what a cast by method keeps.
struct Dependence {
  std::vector<Field> results;
  std::vector<Field> inputs;
  bool year_branch = false;
  bool hour_branch_no = false;
  bool method_inputs = false;
};

std::vector<Field> CastResults(bool with_numbers) {
  std::vector<Field> results{Field::Text20, Field::Text21};
  for (int i = 0; i < 6; ++i) results.insert(results.end(), {Combo2(i), Combo3(i)});
  if (with_numbers) results.insert(results.end(), {Combo1(0), Combo1(1)});
  return results;
}

Dependence DependenceOf(const Action& action) {
  using F = Field;
  switch (action.command) {
    case Command::Convert: return {{F::Text10, F::Text11, F::Text12}, {F::Text13, F::Text14, F::Text15}};
    case Command::Pillars:
      return {{F::Text1, F::Text2, F::Text3, F::Text4, F::Text5, F::Text6, F::Text17, F::Text19},
              {F::Text10, F::Text11, F::Text13, F::Text14, F::Text15, F::Text16}};
    case Command::CastNumbers: return {CastResults(false), {Combo1(0), Combo1(1), F::Text17}, false, true};
    case Command::CastDate: return {CastResults(true), {F::Text11, F::Text12, F::Text17}, true, true};
    case Command::CastByMethod:
      if (TakesTheHour(action)) return {CastResults(true), {F::Text17}, false, true, true};
      return {CastResults(true), {}, false, false, true};
    case Command::TakeTime: break;
  }
  return {};
}

// The results shown of one command (every cast shares theirs): the worksheet
// as it stood when they were computed, and whether a stopped cast has written
// into them since.
struct Computed {
  Action action;
  MemoryWorksheet at;
  bool overwritten = false;
};
struct Model {
  // In the order results rest on each other: the pillars on the lunar date,
  // the casts on both.
  std::array<std::optional<Computed>, 3> slots;
  std::optional<Computed>& SlotOf(Command command) {
    return slots[command == Command::Convert ? 0 : command == Command::Pillars ? 1 : 2];
  }
};

bool Changed(const Computed& computed, const MemoryWorksheet& sheet) {
  const Dependence dependence = DependenceOf(computed.action);
  for (const Field input : dependence.inputs) {
    if (sheet.Text(input) != computed.at.Text(input)) return true;
  }
  const Variables& now = sheet.Vars();
  const Variables& then = computed.at.Vars();
  return (dependence.year_branch && now.YearBranch != then.YearBranch) ||
         (dependence.hour_branch_no && now.HourBranchNo != then.HourBranchNo) ||
         (dependence.method_inputs &&
          (now.CastMethod != then.CastMethod || now.CastInputs != then.CastInputs || now.CastCounts != then.CastCounts));
}

// Whether a value the producer computed is one the consumer was computed from.
bool Feeds(const Computed& producer, const Computed& consumer) {
  const Dependence made = DependenceOf(producer.action);
  const Dependence used = DependenceOf(consumer.action);
  const bool pillars = producer.action.command == Command::Pillars;
  if (pillars && (used.year_branch || used.hour_branch_no)) return true;
  return std::ranges::any_of(used.inputs, [&](Field input) { return std::ranges::count(made.results, input) > 0; });
}

void CheckFreshness(const MemoryWorksheet& sheet, Model& model) {
  std::array<bool, kFieldCount> expected{};
  std::array<bool, 3> stale{};
  bool any = false;
  for (std::size_t i = 0; i < model.slots.size(); ++i) {
    if (!model.slots[i]) continue;
    const Computed& computed = *model.slots[i];
    stale[i] = computed.overwritten || Changed(computed, sheet);
    for (std::size_t earlier = 0; earlier < i; ++earlier) {
      stale[i] = stale[i] || (stale[earlier] && Feeds(*model.slots[earlier], computed));
    }
    any = any || stale[i];
    for (const Field result : DependenceOf(computed.action).results) expected[IndexOf(result)] = stale[i];
    if (stale[i]) continue;
    // A result that is current and still shows what its command wrote is
    // what the command writes again: no input it depends on was left out.
    MemoryWorksheet again = sheet;
    Click(computed.action, again);
    if (again.Messages().size() != sheet.Messages().size()) continue;  // refused for a field it does not compute from
    for (const Field result : DependenceOf(computed.action).results) {
      if (sheet.Text(result) == computed.at.Text(result)) {
        Require(again.Text(result) == sheet.Text(result), "a current result is what its command computes again");
      }
    }
  }
  const std::bitset<kFieldCount> out_of_date_fields = sheet.OutOfDateFields();
  for (const FieldInfo& info : kFieldTable) {
    Require(sheet.IsOutOfDate(info.field) == expected[IndexOf(info.field)],
            "a result is out of date exactly when an input changed since it was computed, or rests on one that is");
    Require(out_of_date_fields[IndexOf(info.field)] == expected[IndexOf(info.field)],
            "the fields out of date all at once are those out of date one by one");
  }
  Require(sheet.AnyOutOfDate() == any, "the worksheet has a result out of date exactly when one of them is");
}

void Play(const Action& action, MemoryWorksheet& sheet, Model& model) {
  const MemoryWorksheet before = sheet;
  Click(action, sheet);
  CheckAlways(sheet);
  const bool worksheet_cast = action.command == Command::CastNumbers || action.command == Command::CastDate;
  std::optional<Computed>& slot = model.SlotOf(action.command);
  if (sheet.Messages().size() > before.Messages().size()) {
    Require(sheet.Messages().size() == before.Messages().size() + 1, "a click shows at most one message");
    CheckStopped(action.command, before, sheet);
    if (worksheet_cast && slot) slot->overwritten = true;  // it cleared Text21 before it stopped
  } else {
    if (IsCast(action.command)) CheckCast(sheet);
    if (action.command != Command::TakeTime) slot = Computed{action, sheet};
  }
}

std::u16string WordFrom(Script& script) { return std::u16string(kWords[script.Byte() % kWords.size()]); }

MethodInputs MethodInputsFrom(Script& script) {
  switch (script.Byte() % 4) {
    case 0: return ThreeNumbersInput{WordFrom(script), WordFrom(script), WordFrom(script)};
    case 1: return OneNumberInput{WordFrom(script)};
    case 2: {
      std::u16string text = WordFrom(script);
      for (int n = script.Byte() % 12; n > 0; --n) text.push_back(script.Unit());
      return TextInput{std::move(text), script.Byte() % 2 == 0 ? StrokeCount::Written : StrokeCount::Kangxi};
    }
    default: return TrigramsInput{WordFrom(script), WordFrom(script)};
  }
}

Moment ClockFrom(Script& script) {
  using namespace std::chrono;
  const int year = 1900 + script.Byte() % 200;
  const unsigned month_number = 1 + script.Byte() % 12;
  const year_month_day_last last{year_month_day_last{std::chrono::year{year}, month_day_last{month{month_number}}}};
  const unsigned day_number = 1 + script.Byte() % static_cast<unsigned>(last.day());
  const local_days date{std::chrono::year{year} / month{month_number} / day{day_number}};
  const int hour = script.Byte() % 24;
  const int minute = script.Byte() % 60;
  const int second = script.Byte() % 60;
  return MomentFromWall(Zone(), date + hours{hour} + minutes{minute} + seconds{second});
}

void Run(Script& script) {
  MemoryWorksheet sheet;
  Model model;
  CheckAlways(sheet);
  CheckFreshness(sheet, model);
  while (!script.Done()) {
    const std::uint8_t action = script.Byte() % 10;
    if (action < 5) {
      Play({static_cast<Command>(action)}, sheet, model);
    } else if (action == 5) {
      Play({Command::CastByMethod, MethodInputsFrom(script)}, sheet, model);
    } else if (action == 6) {
      CheckReport(sheet);
    } else if (action == 7) {
      const Field field = kTypable[script.Byte() % kTypable.size()];
      sheet.SetText(field, kWords[script.Byte() % kWords.size()]);
    } else if (action == 8) {
      const Field field = kTypable[script.Byte() % kTypable.size()];
      std::u16string text(kWords[script.Byte() % kWords.size()]);
      for (int n = script.Byte() % 12; n > 0; --n) text.push_back(script.Unit());
      sheet.SetText(field, text);
    } else {
      sheet.SetClock(ClockFrom(script));
    }
    CheckFreshness(sheet, model);
  }
}

}  // namespace
}  // namespace qelvora

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qelvora::Script script(data, size);
  qelvora::Run(script);
  return 0;
}
