#include "schools/zi_hour.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "calendar/convert_to_lunar.h"
#include "common/conversions.h"
#include "common/stems_branches.h"
#include "pillars/four_pillars.h"
#include "worksheet/memory_worksheet.h"
#include "support/text.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using testing_support::Utf8;

constexpr ZiHour kRules[] = {ZiHour::SameDay, ZiHour::NextDay, ZiHour::Split};

std::string DateText(year_month_day date) {
  return std::to_string(int{date.year()}) + "-" + std::to_string(unsigned{date.month()}) + "-" +
         std::to_string(unsigned{date.day()});
}

TEST(ZiHour, OnlyTheFirstHalfOfTheZiHourMovesADay) {
  struct Case {
    year_month_day date;
    int hour;
    ZiHour rule;
    year_month_day pillar_day, hour_stem_day;
  };
  constexpr year_month_day eve = 2024y / December / 31, new_year = 2025y / January / 1;
  constexpr year_month_day leap_eve = 2024y / February / 28, leap_day = 2024y / February / 29;
  const Case cases[] = {
      {eve, 22, ZiHour::NextDay, eve, eve},           {eve, 0, ZiHour::NextDay, eve, eve},
      {eve, 0, ZiHour::Split, eve, eve},              {eve, 23, ZiHour::SameDay, eve, eve},
      {eve, 23, ZiHour::NextDay, new_year, new_year}, {eve, 23, ZiHour::Split, eve, new_year},
      {leap_eve, 23, ZiHour::NextDay, leap_day, leap_day},
      {leap_day, 23, ZiHour::Split, leap_day, 2024y / March / 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(DateText(c.date) + " " + std::to_string(c.hour) + ":00 rule " + std::to_string(int(c.rule)));
    EXPECT_EQ(ZiHourDaysOf(c.rule, c.date, c.hour), (ZiHourDays{c.pillar_day, c.hour_stem_day}));
  }
}

// What the worksheet shows for a civil date and hour: 轉換陰曆時間, then 轉換干支.
ZiHourPillars WorksheetPillars(MemoryWorksheet& sheet, year_month_day date, int hour) {
  sheet.SetText(Field::Text13, NumberToText(int{date.year()}));
  sheet.SetText(Field::Text14, NumberToText(static_cast<int>(unsigned{date.month()})));
  sheet.SetText(Field::Text15, NumberToText(static_cast<int>(unsigned{date.day()})));
  sheet.SetText(Field::Text16, NumberToText(hour));
  sheet.SetText(Field::Text18, u"0:0");
  ConvertToLunar(sheet);
  ComputeFourPillars(sheet);
  EXPECT_TRUE(sheet.Messages().empty()) << DateText(date);
  std::u16string month = sheet.Text(Field::Text11);
  const bool leap = month.starts_with(kLeapMonthMark);
  if (leap) month.erase(0, kLeapMonthMark.size());
  const auto number = [](const std::u16string& text) { return static_cast<int>(TextToDouble(text, {}).value()); };
  return {sheet.Text(Field::Text1), sheet.Text(Field::Text2), sheet.Text(Field::Text3), sheet.Text(Field::Text17),
          LunarDate{number(sheet.Text(Field::Text10)), number(month), number(sheet.Text(Field::Text12)), leap}};
}

// Every day and hour of 1912 to 2048 (the worksheet's years, so to the day
// before the last, whose next day it refuses): the pillars and lunar date of each rule
// are the worksheet's own for the day the rule counts, and the 子 stem the
// worksheet gives that day's 子 hour.
TEST(ZiHour, EachRuleGivesTheWorksheetsPillarsOfTheDayItCounts) {
  MemoryWorksheet sheet;
  const sys_days first{1912y / January / 1}, last{2048y / December / 31};
  ZiHourPillars today_at[24];
  for (int hour = 0; hour < 24; ++hour) today_at[hour] = WorksheetPillars(sheet, year_month_day{first}, hour);
  int failures = 0;
  for (sys_days day = first; day < last && failures < 10; day += days{1}) {
    const year_month_day date{day};
    const ZiHourPillars tomorrow_at_0 = WorksheetPillars(sheet, year_month_day{day + days{1}}, 0);
    for (int hour = 0; hour < 24; ++hour) {
      const ZiHourPillars& same = today_at[hour];
      ZiHourPillars split = same;
      split.hour = tomorrow_at_0.hour;
      const ZiHourPillars& expected_next = hour == 23 ? tomorrow_at_0 : same;
      const ZiHourPillars& expected_split = hour == 23 ? split : same;
      const ZiHourPillars* expected[] = {&same, &expected_next, &expected_split};
      for (ZiHour rule : kRules) {
        const std::optional<ZiHourPillars> pillars = ZiHourPillarsOf(rule, date, hour);
        if (pillars != *expected[static_cast<int>(rule)]) {
          ++failures;
          ADD_FAILURE() << DateText(date) << " " << hour << ":00 rule " << int(rule) << ": "
                        << (pillars ? Utf8(pillars->day + pillars->hour) : "none") << " for "
                        << Utf8(expected[static_cast<int>(rule)]->day + expected[static_cast<int>(rule)]->hour);
        }
      }
    }
    // The next day's hours, from the worksheet, for the next turn.
    today_at[0] = tomorrow_at_0;
    for (int hour = 1; hour < 24; ++hour) today_at[hour] = WorksheetPillars(sheet, year_month_day{day + days{1}}, hour);
  }
}

// A day's 子 stem is twice its day stem's place, so one day on is two stems
// on (甲 day 甲子, 乙 day 丙子), and the next day one place on in the cycle.
TEST(ZiHour, TheNextDaysZiStemIsTwoStemsOn) {
  const auto place = [](std::u16string_view cycle, char16_t c) { return static_cast<int>(cycle.find(c)); };
  for (sys_days day{2024y / January / 1}; day < sys_days{2025y / January / 1}; day += days{1}) {
    const year_month_day date{day};
    SCOPED_TRACE(DateText(date));
    const std::optional<ZiHourPillars> same = ZiHourPillarsOf(ZiHour::SameDay, date, 23);
    const std::optional<ZiHourPillars> split = ZiHourPillarsOf(ZiHour::Split, date, 23);
    const std::optional<ZiHourPillars> next = ZiHourPillarsOf(ZiHour::NextDay, date, 23);
    ASSERT_TRUE(same && split && next);
    EXPECT_EQ(same->hour[1], u'子');
    EXPECT_EQ(place(kStems, same->hour[0]), place(kStems, same->day[0]) * 2 % 10);
    EXPECT_EQ(place(kStems, split->hour[0]), (place(kStems, same->hour[0]) + 2) % 10);
    EXPECT_EQ(split->hour, next->hour);
    EXPECT_EQ(split->day, same->day);
    EXPECT_EQ(place(kStems, next->day[0]), (place(kStems, same->day[0]) + 1) % 10);
    EXPECT_EQ(place(kBranches, next->day[1]), (place(kBranches, same->day[1]) + 1) % 12);
  }
}

TEST(ZiHour, NoPillarsOutsideTheTablesOrTheDay) {
  EXPECT_EQ(ZiHourPillarsOf(ZiHour::SameDay, 2050y / January / 23, 12), std::nullopt);
  EXPECT_EQ(ZiHourPillarsOf(ZiHour::NextDay, 2050y / January / 22, 23), std::nullopt);
  EXPECT_NE(ZiHourPillarsOf(ZiHour::Split, 2050y / January / 22, 23), std::nullopt);  // the lunar day stays
  EXPECT_EQ(ZiHourPillarsOf(ZiHour::SameDay, 2024y / March / 5, 24), std::nullopt);
  EXPECT_EQ(ZiHourPillarsOf(ZiHour::SameDay, 2024y / March / 5, -1), std::nullopt);
  EXPECT_EQ(ZiHourPillarsOf(ZiHour::SameDay, 2023y / February / 29, 12), std::nullopt);
}

}  // namespace
}  // namespace qelvora
