#include "schools/zi_hour.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ostream>
#include <string>

#include "calendar/convert_to_lunar.h"
#include "common/conversions.h"
#include "common/stems_branches.h"
#include "pillars/four_pillars.h"
#include "worksheet/memory_worksheet.h"
#include "support/text.h"

namespace qelvora {

void PrintTo(const ZiHourPillars& pillars, std::ostream* out) {
  *out << testing_support::Utf8(pillars.year + u" " + pillars.month + u" " + pillars.day + u" " + pillars.hour)
       << " lunar " << pillars.lunar.year << "-" << (pillars.lunar.leap ? "leap " : "") << pillars.lunar.month << "-"
       << pillars.lunar.day;
}

namespace {

using namespace std::chrono;
using testing_support::Utf8;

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

// The worksheet's hour pillar of each day stem (甲 to 癸) and hour, read from
// ten days in a row that begin with a 甲 day: 轉換干支 finds an hour pillar from
// the day stem and the hour alone.
std::array<std::array<std::u16string, 24>, 10> WorksheetHourPillars(MemoryWorksheet& sheet) {
  sys_days day{1912y / January / 1};
  while (WorksheetPillars(sheet, year_month_day{day}, 0).day[0] != u'甲') day += days{1};
  std::array<std::array<std::u16string, 24>, 10> by_stem;
  for (std::size_t stem = 0; stem < 10; ++stem, day += days{1}) {
    for (int hour = 0; hour < 24; ++hour) {
      by_stem[stem][static_cast<std::size_t>(hour)] = WorksheetPillars(sheet, year_month_day{day}, hour).hour;
    }
  }
  return by_stem;
}

// Every day and hour of 1912 to 2048 (the worksheet's years, so to the day
// before the last, whose next day it refuses): the pillars and lunar date of
// each rule are the worksheet's own for the day the rule counts, and the hour
// pillar the worksheet gives that hour on a day of the stem the rule takes.
TEST(ZiHour, EachRuleGivesTheWorksheetsPillarsOfTheDayItCounts) {
  MemoryWorksheet sheet;
  const std::array<std::array<std::u16string, 24>, 10> hour_pillars = WorksheetHourPillars(sheet);
  const auto at_hour = [&](ZiHourPillars day, int hour) {
    day.hour = hour_pillars[kStems.find(day.day[0])][static_cast<std::size_t>(hour)];
    return day;
  };
  const sys_days first{1912y / January / 1}, last{2048y / December / 31};
  ZiHourPillars today = WorksheetPillars(sheet, year_month_day{first}, 0);
  for (sys_days day = first; day < last && !HasFailure(); day += days{1}) {
    const year_month_day date{day};
    const ZiHourPillars tomorrow = WorksheetPillars(sheet, year_month_day{day + days{1}}, 0);
    for (int hour = 0; hour < 24; ++hour) {
      SCOPED_TRACE(DateText(date) + " " + std::to_string(hour) + ":00");
      const ZiHourPillars same = at_hour(today, hour);
      ZiHourPillars split = same;
      split.hour = at_hour(tomorrow, hour).hour;
      EXPECT_EQ(ZiHourPillarsOf(ZiHour::SameDay, date, hour), same);
      EXPECT_EQ(ZiHourPillarsOf(ZiHour::NextDay, date, hour), hour == 23 ? at_hour(tomorrow, hour) : same);
      EXPECT_EQ(ZiHourPillarsOf(ZiHour::Split, date, hour), hour == 23 ? split : same);
    }
    today = tomorrow;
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
