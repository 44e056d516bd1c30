/*
 * Runs the four pillars command on an in-memory worksheet and checks the texts, variables and
 * messages it leaves there. A reading goes into six input fields, the command computes from them,
 * and the results are read back from the same sheet. Most tests use a fresh sheet per case, the
 * long day walk keeps one sheet throughout, and the last test runs the command twice on a sheet so
 * that leftovers of the first run would show. Unusable input must stop the command with a single
 * message and no change, while input that merely matches no table row completes with empty
 * results.
 */
#include "pillars/four_pillars.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "worksheet/memory_worksheet.h"
#include "worksheet/messages.h"
#include "common/stems_branches.h"
#include "support/text.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using testing_support::Utf8;

// The fields the command reads, as the lunar conversion and the clock leave them.
struct Reading {
  // The defaults describe one real moment, but a case may override a single field and leave the
  // rest, so the lunar and solar dates often disagree. That works because the year and month
  // pillars come from the lunar fields and the day and hour pillars from the others.
  std::u16string_view lunar_year = u"2008";  // Text10
  std::u16string_view lunar_month = u"7";    // Text11
  std::u16string_view year = u"2008";        // Text13
  std::u16string_view month = u"8";          // Text14
  std::u16string_view day = u"8";            // Text15
  std::u16string_view hour = u"10";          // Text16
};

// Touches the six inputs and nothing else. Results of an earlier run stay on the sheet, which the
// last test depends on.
void Enter(Worksheet& sheet, const Reading& reading) {
  sheet.SetText(Field::Text10, reading.lunar_year);
  sheet.SetText(Field::Text11, reading.lunar_month);
  sheet.SetText(Field::Text13, reading.year);
  sheet.SetText(Field::Text14, reading.month);
  sheet.SetText(Field::Text15, reading.day);
  sheet.SetText(Field::Text16, reading.hour);
}

// For readings that should complete. A message is recorded as a failure but the sheet is still
// returned, so the caller's own checks run as well.
MemoryWorksheet ClickWith(const Reading& reading) {
  MemoryWorksheet sheet;
  Enter(sheet, reading);
  ComputeFourPillars(sheet);
  EXPECT_TRUE(sheet.Messages().empty());
  return sheet;
}

TEST(FourPillars, YearAndMonthPillarsFollowTheLunarDate) {
  struct Case {
    std::u16string_view lunar_year, lunar_month, year_pillar, month_pillar;
  };
  // The year pillar follows from the year less 4: 1989 gives 1985, whose remainders 5 by ten and 5
  // by twelve are 己 and 巳. The month's branch depends on the month alone, 寅 for month 1, and its
  // stem also on the year's stem. In 2000 month 1 is 戊寅, and ten months later the stem is back at
  // 戊, giving 戊子. One step beyond the two end years, -7 and 32760 are refused in the last test.
  const Case cases[] = {
      {u"1984", u"1", u"甲子", u"丙寅"},   {u"1989", u"1", u"己巳", u"丙寅"},  // 甲 and 己 share a column
      {u"1912", u"1", u"壬子", u"壬寅"},   {u"2000", u"1", u"庚辰", u"戊寅"},
      {u"2000", u"10", u"庚辰", u"丁亥"},  {u"2000", u"11", u"庚辰", u"戊子"},
      {u"2000", u"12", u"庚辰", u"己丑"},  {u"2000", u"4", u"庚辰", u"辛巳"},
      {u"2000", u"    4", u"庚辰", u"辛巳"},  // a leap month takes the pillar of its regular month
      {u"-6", u"1", u"甲寅", u"丙寅"},     {u"32759", u"1", u"己未", u"丙寅"},  // the ends of the 16-bit count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.lunar_year) + " / " + Utf8(c.lunar_month));
    const MemoryWorksheet sheet = ClickWith({.lunar_year = c.lunar_year, .lunar_month = c.lunar_month});
    EXPECT_EQ(sheet.Text(Field::Text1), c.year_pillar);
    EXPECT_EQ(sheet.Text(Field::Text2), c.month_pillar);
    // Stem and branch are one UTF-16 unit each, so substr(1) is the branch.
    EXPECT_EQ(sheet.Vars().YearBranch, c.year_pillar.substr(1));
    EXPECT_EQ(NumberToText(sheet.Vars().LunarYearNo), c.lunar_year);
  }
}

TEST(FourPillars, DayPillarAndVoidBranchesFollowTheDayCount) {
  struct Case {
    std::u16string_view year, month, day;
    std::u16string_view years_since_1900, day_number, cycle_no, day_pillar, void_pair;  // Text5, 4, 6, 3, 19
  };
  // The day number is a sum of parts, not a running count. For 1 January 2000 it is 5 × 100 for
  // the years (365 leaves 5 over sixty), 24 leap days since 1900, 10 for January and 1 for the
  // day: 535. Divided by sixty that leaves 55, the pair 戊午. A remainder of 0 stands for the
  // sixtieth pair, 癸亥. The void branches are the two that the pair's run of ten does not reach: 戊午
  // lies in the run from 甲寅 to 癸亥, which leaves 子丑.
  const Case cases[] = {
      {u"2000", u"1", u"1", u"100", u"535", u"55", u"戊午", u"子丑"},
      {u"2000", u"1", u"6", u"100", u"540", u"0", u"癸亥", u"子丑"},
      {u"2000", u"2", u"5", u"100", u"570", u"30", u"癸巳", u"午未"},
      {u"2000", u"2", u"29", u"100", u"594", u"54", u"丁巳", u"子丑"},
      {u"2000", u"3", u"1", u"100", u"535", u"55", u"戊午", u"子丑"},
      {u"2000", u"2", u"30", u"100", u"595", u"55", u"戊午", u"子丑"},  // the day is not held to its month
      {u"2008", u"8", u"8", u"108", u"617", u"17", u"庚辰", u"申酉"},
      {u"1912", u"2", u"18", u"12", u"121", u"1", u"甲子", u"戌亥"},
      {u"1900", u"1", u"1", u"0", u"11", u"11", u"甲戌", u"申酉"},  // 1900 is a common year
      {u"1900", u"2", u"28", u"0", u"69", u"9", u"壬申", u"戌亥"},
      {u"1900", u"3", u"1", u"0", u"10", u"10", u"癸酉", u"戌亥"},
      {u"2000", u"12", u"31", u"100", u"600", u"0", u"癸亥", u"子丑"},
      {u"2001", u"1", u"1", u"101", u"541", u"1", u"甲子", u"戌亥"},
      {u"2100", u"2", u"28", u"200", u"1118", u"38", u"辛丑", u"辰巳"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.year) + "-" + Utf8(c.month) + "-" + Utf8(c.day));
    const MemoryWorksheet sheet = ClickWith({.year = c.year, .month = c.month, .day = c.day});
    EXPECT_EQ(sheet.Text(Field::Text5), c.years_since_1900);
    EXPECT_EQ(sheet.Text(Field::Text4), c.day_number);
    EXPECT_EQ(sheet.Text(Field::Text6), c.cycle_no);
    EXPECT_EQ(sheet.Text(Field::Text3), c.day_pillar);
    EXPECT_EQ(sheet.Text(Field::Text19), c.void_pair);
  }
}

TEST(FourPillars, DayPillarAdvancesOnePairEachDay) {
  MemoryWorksheet sheet;
  // The lunar fields and the hour must be filled even though the walk changes the solar date
  // alone, because an empty input stops the command.
  Enter(sheet, {});
  // This index counts from 0 and the sheet's cycle number from 1, so 10 here is the 11 shown for
  // the same day in the table above.
  int cycle_index = 10;  // 1 January 1900 is a 甲戌 day
  // The walk ends on 28 February 2100 because the command gives no day pillar for 1 March 2100, as
  // the last test states.
  for (sys_days date = sys_days{1900y / January / 1}; date <= sys_days{2100y / February / 28}; date += days{1}) {
    const year_month_day ymd{date};
    sheet.SetText(Field::Text13, NumberToText(static_cast<int>(ymd.year())));
    sheet.SetText(Field::Text14, NumberToText(static_cast<unsigned>(ymd.month())));
    sheet.SetText(Field::Text15, NumberToText(static_cast<unsigned>(ymd.day())));
    ComputeFourPillars(sheet);
    // If the command stopped on some day, the previous day's pillar would still be on the sheet
    // and differ from the expected one, so a skipped day cannot pass unnoticed.
    ASSERT_EQ(sheet.Text(Field::Text3), SixtyCyclePair(cycle_index))
        << static_cast<int>(ymd.year()) << "-" << static_cast<unsigned>(ymd.month()) << "-"
        << static_cast<unsigned>(ymd.day());
    cycle_index = (cycle_index + 1) % 60;
  }
  EXPECT_TRUE(sheet.Messages().empty());
}

TEST(FourPillars, HourPillarTakesItsStemFromTheDay) {
  struct Case {
    std::u16string_view year, month, day, hour, hour_pillar;
    // Counts from 1 for 子 to 12 for 亥; 0 is left for an hour that matches no branch.
    std::int16_t hour_branch_no;
  };
  // Two clock hours share a branch, so 1 and 2 are both 丑, while 子 joins 23 and 0 of the same
  // date. The stem counts on from the one the day's stem gives to 子: a 戊 day starts at 壬子, and six
  // branches further on, 12 o'clock is 戊午.
  const Case cases[] = {
      {u"1912", u"2", u"18", u"23", u"甲子", 1},  // 甲子 day: the 子 hour begins at 23
      {u"1912", u"2", u"18", u"0", u"甲子", 1},
      {u"1912", u"2", u"18", u"1", u"乙丑", 2},
      {u"1912", u"2", u"18", u"2", u"乙丑", 2},
      {u"1912", u"2", u"18", u"3", u"丙寅", 3},
      {u"2000", u"1", u"1", u"12", u"戊午", 7},   // 戊午 day
      {u"2000", u"1", u"1", u"13", u"己未", 8},
      {u"2000", u"1", u"6", u"22", u"癸亥", 12},  // 癸亥 day
      {u"2000", u"1", u"6", u"23", u"壬子", 1},   // still the 癸 day's 子 hour, not the next day's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.year) + "-" + Utf8(c.month) + "-" + Utf8(c.day) + " " + Utf8(c.hour));
    const MemoryWorksheet sheet = ClickWith({.year = c.year, .month = c.month, .day = c.day, .hour = c.hour});
    EXPECT_EQ(sheet.Text(Field::Text17), c.hour_pillar);
    EXPECT_EQ(sheet.Vars().HourBranchNo, c.hour_branch_no);
    // The variables hold stem and branch separately, and joined they must give the text in the
    // field.
    EXPECT_EQ(sheet.Vars().HourStem + sheet.Vars().HourBranch, c.hour_pillar);
  }
}

// What the command writes for the reading of 8 August 2008, 10 o'clock,
// lunar 2008 month 7; each case below states only what differs.
struct Written {
  std::u16string_view year_pillar = u"戊子";   // Text1
  std::u16string_view month_pillar = u"庚申";  // Text2
  std::u16string_view day_pillar = u"庚辰";    // Text3
  std::u16string_view years_since_1900 = u"108";  // Text5
  std::u16string_view day_number = u"617";     // Text4
  std::u16string_view cycle_no = u"17";        // Text6
  std::u16string_view void_pair = u"申酉";     // Text19
  std::u16string_view hour_pillar = u"辛巳";   // Text17
  // Hour 10 belongs to 巳, the sixth branch.
  std::int16_t hour_branch_no = 6;
};
// The hour's stem is derived from the day's, so without a day pillar the hour pillar and its
// branch number go too, even when the hour itself is fine. The year and month pillars keep their
// defaults.
constexpr Written kNoDayPillar{.day_pillar = u"", .day_number = u"", .cycle_no = u"", .void_pair = u"",
                               .hour_pillar = u"", .hour_branch_no = 0};

TEST(FourPillars, UnusableInputStopsAndUnmatchedInputLeavesItsPillarEmpty) {
  struct Case {
    std::string_view what;
    std::vector<std::pair<Field, std::u16string_view>> changes;  // to the 2008 reading
    std::u16string_view message;  // none: the command completes and writes `written`
    Written written;
  };
  // How far the day calculation got differs from case to case. Month 13 leaves no day number at
  // all, while 29 February 2100 gets a number and a cycle number but still no pillar.
  auto no_day_pillar = [](std::u16string_view years, std::u16string_view day_number, std::u16string_view cycle_no) {
    Written w = kNoDayPillar;
    w.years_since_1900 = years;
    w.day_number = day_number;
    w.cycle_no = cycle_no;
    return w;
  };
  // An empty input asks for data; an unreadable one asks to check that part. Rows with two bad
  // fields pin which is reported: lunar year before hour, year before month, day before lunar
  // month, lunar month before hour. Among the completions, fractions show the rounding to whole
  // days, with halves going to the even number: 610.5 becomes 610 and leaves 10, 619.5 becomes 620
  // and leaves 20. Neither gets a pillar, although both remainders have a pair. A negative number
  // keeps its sign, so -11 stays -11.
  const Case cases[] = {
      // Stops: one message, nothing changed.
      {"before the lunar conversion", {{Field::Text10, u""}, {Field::Text11, u""}}, kPleaseInputTimeData, {}},
      {"lunar year letters", {{Field::Text10, u"abc"}}, kPleaseCheckYearData, {}},
      {"lunar year blanks", {{Field::Text10, u"   "}}, kPleaseCheckYearData, {}},
      {"lunar year without a stem", {{Field::Text10, u"-7"}}, kPleaseCheckYearData, {}},
      {"lunar year past the 16-bit branch sum", {{Field::Text10, u"32760"}}, kPleaseCheckYearData, {}},
      {"lunar year beyond 16 bits", {{Field::Text10, u"40000"}}, kPleaseCheckYearData, {}},
      {"year empty", {{Field::Text13, u""}}, kPleaseInputTimeData, {}},
      {"year with a unit", {{Field::Text13, u"2008年"}}, kPleaseCheckYearData, {}},
      {"year beyond the double range", {{Field::Text13, u"1e400"}}, kPleaseCheckYearData, {}},
      {"month empty", {{Field::Text14, u""}}, kPleaseInputTimeData, {}},
      {"month in words", {{Field::Text14, u"八"}}, kPleaseCheckMonthData, {}},
      {"day empty", {{Field::Text15, u""}}, kPleaseInputTimeData, {}},
      {"day letters", {{Field::Text15, u"x"}}, kPleaseCheckDayData, {}},
      {"lunar month empty", {{Field::Text11, u""}}, kPleaseInputTimeData, {}},
      {"lunar month marked in words", {{Field::Text11, u"閏7"}}, kPleaseCheckMonthData, {}},
      {"hour empty", {{Field::Text16, u""}}, kPleaseInputTimeData, {}},
      {"hour with minutes", {{Field::Text16, u"10:30"}}, kPleaseCheckTimeData, {}},
      {"lunar year before the hour", {{Field::Text10, u""}, {Field::Text16, u"x"}}, kPleaseInputTimeData, {}},
      {"year before the month", {{Field::Text13, u"x"}, {Field::Text14, u""}}, kPleaseCheckYearData, {}},
      {"day before the lunar month", {{Field::Text15, u"x"}, {Field::Text11, u"x"}}, kPleaseCheckDayData, {}},
      {"lunar month before the hour", {{Field::Text11, u"x"}, {Field::Text16, u""}}, kPleaseCheckMonthData, {}},
      // Completions: the pillar without a row, and what derives from it, empty.
      {"lunar month 13", {{Field::Text11, u"13"}}, {}, {.month_pillar = u""}},
      {"lunar month 0", {{Field::Text11, u"0"}}, {}, {.month_pillar = u""}},
      {"lunar month 4.5", {{Field::Text11, u"4.5"}}, {}, {.month_pillar = u""}},
      {"month 13", {{Field::Text14, u"13"}}, {}, no_day_pillar(u"108", u"", u"")},
      {"month 0", {{Field::Text14, u"0"}}, {}, no_day_pillar(u"108", u"", u"")},
      {"month 8.5", {{Field::Text14, u"8.5"}}, {}, no_day_pillar(u"108", u"", u"")},
      {"1899, not a leap year", {{Field::Text13, u"1899"}, {Field::Text14, u"12"}, {Field::Text15, u"31"}}, {},
       no_day_pillar(u"-1", u"", u"")},
      {"1896, a leap year", {{Field::Text13, u"1896"}, {Field::Text14, u"1"}, {Field::Text15, u"1"}}, {},
       no_day_pillar(u"-4", u"-11", u"-11")},
      {"the day before 1900", {{Field::Text13, u"1900"}, {Field::Text14, u"1"}, {Field::Text15, u"0"}}, {},
       no_day_pillar(u"0", u"10", u"10")},
      {"29 February 2100", {{Field::Text13, u"2100"}, {Field::Text14, u"2"}, {Field::Text15, u"29"}}, {},
       no_day_pillar(u"200", u"1119", u"39")},
      {"1 March 2100", {{Field::Text13, u"2100"}, {Field::Text14, u"3"}, {Field::Text15, u"1"}}, {},
       no_day_pillar(u"200", u"1060", u"40")},
      {"half a day", {{Field::Text15, u"1.5"}}, {}, no_day_pillar(u"108", u"610.5", u"10")},
      {"half a year", {{Field::Text13, u"2008.5"}}, {}, no_day_pillar(u"108.5", u"619.5", u"20")},
      {"year beyond the leap count", {{Field::Text13, u"3000000000"}}, {}, no_day_pillar(u"2999998100", u"", u"")},
      {"day beyond the cycle count", {{Field::Text15, u"1e300"}}, {}, no_day_pillar(u"108", u"1e+300", u"")},
      {"hour 24", {{Field::Text16, u"24"}}, {}, {.hour_pillar = u"", .hour_branch_no = 0}},
      {"hour 1.5", {{Field::Text16, u"1.5"}}, {}, {.hour_pillar = u"", .hour_branch_no = 0}},
      {"hour -1", {{Field::Text16, u"-1"}}, {}, {.hour_pillar = u"", .hour_branch_no = 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A sheet holding an earlier reading, none of whose values may remain.
    MemoryWorksheet sheet;
    // Each result of this earlier reading differs from the 2008 one, so a field the second run
    // failed to write or clear is caught.
    Enter(sheet, {.lunar_year = u"1999", .lunar_month = u"11", .year = u"2000", .month = u"1", .day = u"1",
                  .hour = u"12"});
    ComputeFourPillars(sheet);
    // Makes sure the first run really left results behind; on an empty sheet the checks for
    // leftovers would prove nothing.
    ASSERT_EQ(sheet.Text(Field::Text3), u"戊午");
    Enter(sheet, {});
    for (const auto& [field, text] : c.changes) sheet.SetText(field, text);
    // Taken after the new inputs are in place, so it holds those inputs together with the results
    // of the earlier reading.
    const auto texts_before = sheet.Texts();
    const Variables vars_before = sheet.Vars();

    ComputeFourPillars(sheet);

    if (!c.message.empty()) {
      EXPECT_EQ(sheet.Messages(), std::vector<std::u16string>{std::u16string(c.message)});
      // Comparing the whole sheet catches partial writes. The hour is reported after the other
      // inputs, so a bad hour passes here only if no pillar was written before it was checked.
      EXPECT_EQ(sheet.Texts(), texts_before);
      EXPECT_EQ(sheet.Vars(), vars_before);
      // A stopped case leaves its `written` at the defaults, which do not describe the sheet, so
      // the checks below must be skipped.
      continue;
    }
    EXPECT_TRUE(sheet.Messages().empty());
    EXPECT_EQ(sheet.Text(Field::Text1), c.written.year_pillar);
    EXPECT_EQ(sheet.Text(Field::Text2), c.written.month_pillar);
    EXPECT_EQ(sheet.Text(Field::Text3), c.written.day_pillar);
    EXPECT_EQ(sheet.Text(Field::Text5), c.written.years_since_1900);
    EXPECT_EQ(sheet.Text(Field::Text4), c.written.day_number);
    EXPECT_EQ(sheet.Text(Field::Text6), c.written.cycle_no);
    EXPECT_EQ(sheet.Text(Field::Text19), c.written.void_pair);
    EXPECT_EQ(sheet.Text(Field::Text17), c.written.hour_pillar);
    EXPECT_EQ(sheet.Vars().HourBranchNo, c.written.hour_branch_no);
    // The completing cases all keep lunar year 2008, so its branch is the same whichever pillar is
    // missing.
    EXPECT_EQ(sheet.Vars().YearBranch, u"子");
    // Without a day pillar both variables must be empty as well, not left at 戊 and 午.
    EXPECT_EQ(sheet.Vars().DayStem + sheet.Vars().DayBranch, c.written.day_pillar);
    // The command must leave its inputs as typed, so a text such as 1e300 or 4.5 is not rewritten
    // in another number form.
    for (Field input : {Field::Text10, Field::Text11, Field::Text13, Field::Text14, Field::Text15, Field::Text16}) {
      EXPECT_EQ(sheet.Text(input), texts_before[IndexOf(input)]);
    }
  }
}

}  // namespace
}  // namespace qelvora
