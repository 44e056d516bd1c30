#include "pillars/four_pillars.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "worksheet/messages.h"
#include "common/stems_branches.h"
#include "pillars/pillar_tables.h"

namespace qelvora {
namespace {

// The lunar years whose stem and branch positions exist: the stem count
// starts at −6, and the branch count adds 8 in the year's own 16 bits.
constexpr int kLowestLunarYearNo = -6;
constexpr int kHighestLunarYearNo = std::numeric_limits<std::int16_t>::max() - 8;

// The dates on which the day count agrees with the calendar. After 28
// February 2100 it counts a 29 February that year does not have.
using std::chrono::sys_days;
constexpr sys_days kFirstCountedDay{std::chrono::year{1900} / 1 / 1};
constexpr sys_days kLastCountedDay{std::chrono::year{2100} / 2 / 28};

// The numbers the command works from, each read from its field.
struct Inputs {
  std::int16_t lunar_year_no = 0;  // Text10
  double year = 0;                 // Text13
  double month = 0;                // Text14
  double day = 0;                  // Text15
  double lunar_month = 0;          // Text11
  double hour = 0;                 // Text16
};

// The stop for a field that holds no number the command can use.
Stop Refusal(std::u16string_view text, std::u16string_view check_message) {
  return Stop(text.empty() ? kPleaseInputTimeData : check_message);
}

// The inputs, or the stop for the first field, in the order the steps read
// them, that holds no usable number.
std::variant<Inputs, Stop> ReadInputs(const WorksheetEdit& edit) {
  const Separators separators = edit.NumberSeparators();
  Inputs inputs;

  const std::u16string lunar_year = edit.Text(Field::Text10);
  const Result<std::int16_t> lunar_year_no = TextToShort(lunar_year, separators);
  if (!lunar_year_no || *lunar_year_no < kLowestLunarYearNo || *lunar_year_no > kHighestLunarYearNo) {
    return Refusal(lunar_year, kPleaseCheckYearData);
  }
  inputs.lunar_year_no = *lunar_year_no;

  struct NumberField {
    Field field;
    std::u16string_view check_message;
    double Inputs::*value;
  };
  static constexpr NumberField kNumberFields[] = {
      {Field::Text13, kPleaseCheckYearData, &Inputs::year},
      {Field::Text14, kPleaseCheckMonthData, &Inputs::month},
      {Field::Text15, kPleaseCheckDayData, &Inputs::day},
      {Field::Text11, kPleaseCheckMonthData, &Inputs::lunar_month},
      {Field::Text16, kPleaseCheckTimeData, &Inputs::hour},
  };
  for (const NumberField& number : kNumberFields) {
    const std::u16string text = edit.Text(number.field);
    const Result<double> value = TextToDouble(text, separators);
    if (!value) return Refusal(text, number.check_message);
    inputs.*number.value = *value;
  }
  return inputs;
}

// value as a whole number from low to high, or none.
std::optional<int> WholeNumberIn(double value, int low, int high) {
  if (value != std::floor(value) || value < low || value > high) return std::nullopt;
  return static_cast<int>(value);
}

bool IsWhole(double value) { return value == std::floor(value); }

// The year stem of a lunar year from kLowestLunarYearNo to kHighestLunarYearNo.
char16_t YearStem(std::int16_t lunar_year_no) {
  const auto sum = static_cast<std::int16_t>(lunar_year_no + 6);
  return kStems[static_cast<std::size_t>(ModInt(sum, 10).value())];
}

char16_t YearBranch(std::int16_t lunar_year_no) {
  const auto sum = static_cast<std::int16_t>(lunar_year_no + 8);
  return kBranches[static_cast<std::size_t>(ModInt(sum, 12).value())];
}

// Step 1: the year pillar of the lunar year. Returns its stem, where the month pillar starts.
char16_t WriteYearPillar(WorksheetEdit& edit, std::int16_t lunar_year_no) {
  Variables& vars = edit.Vars();
  vars.LunarYearNo = lunar_year_no;
  const std::u16string pillar = YearPillar(lunar_year_no);
  edit.SetText(Field::Text1, pillar);
  vars.YearBranch = pillar.substr(1);
  return pillar[0];
}

// D = 5s + Int(s / 4) + 9 + day + the month's offset, summed left to right,
// where s counts years since 1900; none for a month other than 1 to 12 or a
// year before 1900 that is not a leap year (or beyond the reach of ModInt).
std::optional<double> DayCount(double years_since_1900, double month, double day) {
  const std::optional<int> row = WholeNumberIn(month, 1, 12);
  const Result<std::int32_t> leap_cycle = ModInt(years_since_1900, 4);
  if (!row || !leap_cycle || *leap_cycle < 0) return std::nullopt;
  const bool leap = *leap_cycle == 0 && years_since_1900 != 0;  // 1900 has no 29 February
  const MonthOffsetRow& offset = kMonthOffset[static_cast<std::size_t>(*row - 1)];
  return 5 * years_since_1900 + std::floor(years_since_1900 / 4) + 9 + day + (leap ? offset.leap : offset.common);
}

// Whether the fields name a whole date from kFirstCountedDay to
// kLastCountedDay, the day counted on from the first of its month (as the day
// count does: 30 February is 1 or 2 March).
bool DayCountHolds(double years_since_1900, double month, double day) {
  const std::optional<int> whole_years = WholeNumberIn(years_since_1900, 0, 200);
  const std::optional<int> whole_month = WholeNumberIn(month, 1, 12);
  if (!whole_years || !whole_month || !IsWhole(day)) return false;
  const sys_days first_of_month{std::chrono::year{1900 + *whole_years} / *whole_month / 1};
  const double date = first_of_month.time_since_epoch().count() + (day - 1);
  return date >= kFirstCountedDay.time_since_epoch().count() && date <= kLastCountedDay.time_since_epoch().count();
}

// Step 2: the day number into the work fields Text5, Text4 and Text6. Says
// whether it places the date in the cycle; the work fields show whatever was
// computed either way, and the empty text for what was not. The cycle number
// comes from the day number's text in Text4: a fraction there is rounded, and
// a number beyond 32 bits gives none.
bool WriteDayNumber(WorksheetEdit& edit, const Inputs& inputs) {
  const Separators separators = edit.NumberSeparators();
  const double years_since_1900 = inputs.year - 1900;
  edit.SetText(Field::Text5, NumberToText(years_since_1900, separators));

  const std::optional<double> day_number = DayCount(years_since_1900, inputs.month, inputs.day);
  edit.SetText(Field::Text4, day_number ? NumberToText(*day_number, separators) : u"");

  const Result<std::int32_t> counted = TextToLong(edit.ReadBack(Field::Text4), separators);
  edit.SetText(Field::Text6, counted ? NumberToText(ModInt(*counted, 60).value()) : u"");
  return day_number && DayCountHolds(years_since_1900, inputs.month, inputs.day);
}

// Step 3: the month pillar of the lunar month, in the column of the year stem.
void WriteMonthPillar(WorksheetEdit& edit, char16_t year_stem, double lunar_month) {
  const std::optional<int> row = WholeNumberIn(lunar_month, 1, 12);
  std::optional<std::u16string> pillar;
  if (row) pillar = MonthPillar(year_stem, *row);
  edit.SetText(Field::Text2, pillar.value_or(u""));
}

// The day pillar of a day cycle number 0 to 59, which counts 甲子 as 1 and 癸亥 as 0.
std::u16string DayPillarOfCycleNo(std::int32_t cycle_no) { return SixtyCyclePair((cycle_no + 59) % 60); }

// Step 4: the day pillar from the cycle number read back from Text6. Returns
// the pillar, empty when there is none.
std::u16string WriteDayPillar(WorksheetEdit& edit, bool day_count_holds) {
  Variables& vars = edit.Vars();
  const Result<std::int32_t> cycle_no = TextToLong(edit.ReadBack(Field::Text6), edit.NumberSeparators());
  if (day_count_holds && cycle_no && *cycle_no >= 0 && *cycle_no < 60) {
    const std::u16string pillar = DayPillarOfCycleNo(*cycle_no);
    vars.DayStem = pillar.substr(0, 1);
    vars.DayBranch = pillar.substr(1, 1);
  } else {
    vars.DayStem.clear();
    vars.DayBranch.clear();
  }
  std::u16string pillar = vars.DayStem + vars.DayBranch;
  edit.SetText(Field::Text3, pillar);
  return pillar;
}

// Step 5: the void branches of the decade holding the day pillar.
void WriteVoidBranches(WorksheetEdit& edit, std::u16string_view day_pillar) {
  std::u16string void_pair;
  for (const Decade& decade : kDecadeTable) {
    for (std::u16string_view pair : decade.pairs) {
      if (pair == day_pillar) void_pair = decade.void_pair;
    }
  }
  edit.SetText(Field::Text19, std::move(void_pair));
}

// The row of a whole hour 0 to 23, or none.
const HourPillarRow* HourRow(double hour) {
  for (const HourPillarRow& row : kHourPillarTable) {
    for (int row_hour : row.hours) {
      if (hour == row_hour) return &row;
    }
  }
  return nullptr;
}

// Step 6: the hour pillar in the column of the day stem, and the hour's
// branch number for the casts. Without a day stem or a whole hour there is
// no hour pillar, and no branch number either.
void WriteHourPillar(WorksheetEdit& edit, std::u16string_view day_stem, double hour) {
  Variables& vars = edit.Vars();
  const HourPillarRow* row = HourRow(hour);
  const std::optional<int> column = StemPairColumn(day_stem);
  if (row && column) {
    const std::u16string_view pillar = row->pillars[static_cast<std::size_t>(*column)];
    vars.HourStem = pillar.substr(0, 1);
    vars.HourBranch = pillar.substr(1, 1);
    vars.HourBranchNo = row->HourBranchNo;
  } else {
    vars.HourStem.clear();
    vars.HourBranch.clear();
    vars.HourBranchNo = 0;
  }
  edit.SetText(Field::Text17, vars.HourStem + vars.HourBranch);
}

}  // namespace

std::u16string YearPillar(std::int16_t year_no) { return {YearStem(year_no), YearBranch(year_no)}; }

std::optional<std::u16string> MonthPillar(char16_t year_stem, int month) {
  const std::optional<int> column = StemPairColumn(std::u16string_view(&year_stem, 1));
  if (!column || month < 1 || month > 12) return std::nullopt;
  return std::u16string(kMonthPillarTable[static_cast<std::size_t>(month - 1)].pillars[static_cast<std::size_t>(*column)]);
}

std::optional<std::u16string> DayPillar(std::chrono::year_month_day date) {
  if (!date.ok()) return std::nullopt;
  const double years_since_1900 = static_cast<int>(date.year()) - 1900;
  const double month = static_cast<unsigned>(date.month());
  const double day = static_cast<unsigned>(date.day());
  const std::optional<double> day_number = DayCount(years_since_1900, month, day);
  if (!day_number || !DayCountHolds(years_since_1900, month, day)) return std::nullopt;
  return DayPillarOfCycleNo(ModInt(*day_number, 60).value());
}

std::optional<std::u16string> HourPillar(char16_t day_stem, int hour) {
  const HourPillarRow* row = HourRow(hour);
  const std::optional<int> column = StemPairColumn(std::u16string_view(&day_stem, 1));
  if (!row || !column) return std::nullopt;
  return std::u16string(row->pillars[static_cast<std::size_t>(*column)]);
}

void ComputeFourPillars(Worksheet& sheet) {
  RunCommand(sheet, Computation::FourPillars, [](WorksheetEdit& edit) -> Outcome {
    const std::variant<Inputs, Stop> read = ReadInputs(edit);
    if (const Stop* stop = std::get_if<Stop>(&read)) return *stop;
    const Inputs& inputs = std::get<Inputs>(read);

    // Each step hands what it found to the next as a value. Only the day
    // count goes through the work fields: the cycle number and the day pillar
    // are read back from the texts of Text4 and Text6 as the worksheet shows
    // them, so a day number with a fraction counts as its rounded text does.
    const char16_t year_stem = WriteYearPillar(edit, inputs.lunar_year_no);
    const bool day_count_holds = WriteDayNumber(edit, inputs);
    WriteMonthPillar(edit, year_stem, inputs.lunar_month);
    const std::u16string day_pillar = WriteDayPillar(edit, day_count_holds);
    WriteVoidBranches(edit, day_pillar);
    WriteHourPillar(edit, std::u16string_view(day_pillar).substr(0, 1), inputs.hour);
    return kCompleted;
  });
}

}  // namespace qelvora
