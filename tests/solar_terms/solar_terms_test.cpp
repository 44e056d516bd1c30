#include "solar_terms/solar_terms.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>

#include "worksheet/memory_worksheet.h"
#include "common/stems_branches.h"
#include "pillars/four_pillars.h"
#include "support/text.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using testing_support::Utf8;

constexpr ChinaTime At(year_month_day date, int hour, int minute, int second = 0) {
  return local_days{date} + hours{hour} + minutes{minute} + seconds{second};
}

// The instant China's clocks show as `china`, and the moment they show then.
Instant Utc(ChinaTime china) { return InstantAtOffset(china, kChinaOffset); }
Moment China(ChinaTime china) { return MomentFromWall(Zone(), china); }

// The position 0 to 59 of a pillar in the sixty-pair cycle.
int CyclePosition(std::u16string_view pillar) {
  for (int i = 0; i < 60; ++i) {
    if (SixtyCyclePair(i) == pillar) return i;
  }
  ADD_FAILURE() << Utf8(pillar) << " is no pair of the cycle";
  return -1;
}

TEST(SolarTermNames, AreDistinctAndPlaceTheEquinoxesAndSolsticesOnTheQuarters) {
  EXPECT_EQ(std::set(kSolarTermNames.begin(), kSolarTermNames.end()).size(), 24u);
  struct Case {
    std::u16string_view name;
    int longitude;
  };
  const Case cases[] = {{u"春分", 0}, {u"夏至", 90}, {u"秋分", 180}, {u"冬至", 270}, {u"小寒", 285}, {u"立春", 315}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    int index = 0;
    while (kSolarTermNames[static_cast<std::size_t>(index)] != c.name) ++index;
    EXPECT_EQ(SolarTermLongitude(index), c.longitude);
  }
}

// Published instants in Beijing time, to the minute. The equinoxes and
// solstices are the UT times of the US Naval Observatory's table of the
// Earth's seasons plus eight hours; the other terms are the Hong Kong
// Observatory's and the Purple Mountain Observatory's almanacs for 2024.
TEST(SolarTermsAround, FindsPublishedInstantsWithinOneMinute) {
  struct Case {
    std::u16string_view name;
    ChinaTime published;
  };
  const Case cases[] = {
      {u"春分", At(2000y / 3 / 20, 15, 35)}, {u"夏至", At(2000y / 6 / 21, 9, 48)},
      {u"秋分", At(2000y / 9 / 23, 1, 27)},  {u"冬至", At(2000y / 12 / 21, 21, 37)},
      {u"春分", At(2008y / 3 / 20, 13, 48)}, {u"夏至", At(2008y / 6 / 21, 7, 59)},
      {u"秋分", At(2008y / 9 / 22, 23, 44)}, {u"冬至", At(2008y / 12 / 21, 20, 4)},
      {u"春分", At(2020y / 3 / 20, 11, 50)}, {u"夏至", At(2020y / 6 / 21, 5, 44)},
      {u"秋分", At(2020y / 9 / 22, 21, 31)}, {u"冬至", At(2020y / 12 / 21, 18, 2)},
      {u"春分", At(2023y / 3 / 21, 5, 24)},  {u"夏至", At(2023y / 6 / 21, 22, 58)},
      {u"秋分", At(2023y / 9 / 23, 14, 50)}, {u"冬至", At(2023y / 12 / 22, 11, 27)},
      {u"小寒", At(2024y / 1 / 6, 4, 49)},   {u"大寒", At(2024y / 1 / 20, 22, 7)},
      {u"立春", At(2024y / 2 / 4, 16, 27)},  {u"雨水", At(2024y / 2 / 19, 12, 13)},
      {u"驚蟄", At(2024y / 3 / 5, 10, 23)},  {u"春分", At(2024y / 3 / 20, 11, 6)},
      {u"清明", At(2024y / 4 / 4, 15, 2)},   {u"穀雨", At(2024y / 4 / 19, 22, 0)},
      {u"立夏", At(2024y / 5 / 5, 8, 10)},   {u"小滿", At(2024y / 5 / 20, 20, 59)},
      {u"芒種", At(2024y / 6 / 5, 12, 10)},  {u"夏至", At(2024y / 6 / 21, 4, 51)},
      {u"小暑", At(2024y / 7 / 6, 22, 20)},  {u"大暑", At(2024y / 7 / 22, 15, 44)},
      {u"立秋", At(2024y / 8 / 7, 8, 9)},    {u"白露", At(2024y / 9 / 7, 11, 11)},
      {u"秋分", At(2024y / 9 / 22, 20, 44)}, {u"寒露", At(2024y / 10 / 8, 3, 0)},
      {u"霜降", At(2024y / 10 / 23, 6, 15)}, {u"立冬", At(2024y / 11 / 7, 6, 20)},
      {u"大雪", At(2024y / 12 / 6, 23, 17)}, {u"冬至", At(2024y / 12 / 21, 17, 21)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.name) + " " + InstantText(c.published));
    // From two minutes before the published minute, a term within a minute of it is the next one.
    const std::optional<TermsAround> around = SolarTermsAround(Utc(c.published - minutes{2}));
    ASSERT_TRUE(around.has_value());
    const SolarTerm& found = around->next;
    EXPECT_EQ(found.Name(), c.name);
    EXPECT_LE(abs(found.instant - c.published), minutes{1}) << InstantText(found.instant);
  }
}

// Walks every term from the first moment of 1900 to the last of 2100.
TEST(SolarTermsAround, EveryTermFollowsTheOneBeforeAndCoversTheWholeRange) {
  constexpr ChinaTime kFirst = At(1900y / 1 / 1, 0, 0);
  constexpr ChinaTime kLast = At(2100y / 12 / 31, 23, 59, 59);
  std::optional<TermsAround> around = SolarTermsAround(Utc(kFirst));
  ASSERT_TRUE(around.has_value());
  EXPECT_EQ(around->previous.Name(), u"冬至");
  EXPECT_EQ(year_month_day{floor<days>(around->previous.instant)}, 1899y / 12 / 22);
  int terms_in_range = 0;
  while (around && around->next.instant <= kLast) {
    const SolarTerm term = around->next;
    SCOPED_TRACE(Utf8(term.Name()) + " " + InstantSecondsText(term.instant));
    ASSERT_LT(terms_in_range, 24 * 201) << "the walk does not end";
    ++terms_in_range;
    EXPECT_EQ(term.index, (around->previous.index + 1) % 24);
    EXPECT_GE(term.instant - around->previous.instant, days{14});
    EXPECT_LE(term.instant - around->previous.instant, days{16});

    // The second before a term still belongs to the one before it; from its own second on, it is the previous one.
    const std::optional<TermsAround> at_term = SolarTermsAround(Utc(term.instant));
    ASSERT_TRUE(at_term.has_value());
    EXPECT_EQ(at_term->previous, term);
    EXPECT_EQ(SolarTermsAround(Utc(term.instant - seconds{1}))->next, term);
    around = at_term;
  }
  EXPECT_EQ(terms_in_range, 24 * 201);
  ASSERT_TRUE(around.has_value());
  EXPECT_EQ(around->next.Name(), u"小寒");
  EXPECT_EQ(SolarTermsAround(Utc(kLast))->next.instant, around->next.instant);
  EXPECT_EQ(year_month_day{floor<days>(around->next.instant)}.year(), 2101y);
}

TEST(SolarTermsAround, NoTermsOutside1900To2100) {
  EXPECT_FALSE(SolarTermsAround(Utc(At(1899y / 12 / 31, 23, 59, 59))).has_value());
  EXPECT_FALSE(SolarTermsAround(sys_days{1899y / 12 / 31} + hours{15} + minutes{59} + seconds{59}).has_value());
  EXPECT_TRUE(SolarTermsAround(sys_days{1899y / 12 / 31} + hours{16}).has_value());
  EXPECT_FALSE(SolarTermsAround(Utc(At(2101y / 1 / 1, 0, 0))).has_value());
  EXPECT_FALSE(SolarTermsAround(Utc(At(1000y / 6 / 1, 12, 0))).has_value());
  EXPECT_FALSE(SolarTermsAround(Utc(At(9999y / 6 / 1, 12, 0))).has_value());
  EXPECT_FALSE(SolarPillars(China(At(2101y / 6 / 1, 12, 0))).has_value());
}

TEST(InstantText, IsIsoWithChinasOffsetToTheNearestMinuteOrToTheSecond) {
  struct Case {
    ChinaTime instant;
    const char* minute_text;
    const char* second_text;
  };
  const Case cases[] = {
      {At(2024y / 2 / 4, 16, 27, 3), "2024-02-04T16:27+08:00", "2024-02-04T16:27:03+08:00"},
      {At(2024y / 3 / 5, 10, 22, 41), "2024-03-05T10:23+08:00", "2024-03-05T10:22:41+08:00"},
      {At(1900y / 1 / 6, 0, 5, 29), "1900-01-06T00:05+08:00", "1900-01-06T00:05:29+08:00"},
      {At(1900y / 1 / 6, 0, 5, 30), "1900-01-06T00:06+08:00", "1900-01-06T00:05:30+08:00"},
      {At(2100y / 12 / 31, 23, 59, 30), "2101-01-01T00:00+08:00", "2100-12-31T23:59:30+08:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second_text);
    EXPECT_EQ(InstantText(c.instant), c.minute_text);
    EXPECT_EQ(InstantSecondsText(c.instant), c.second_text);
  }
}

// 2024: 小寒 at 04:49:18 on 6 January, 立春 16:27:03 on 4 February, 雨水
// 12:13:05 on 19 February, 驚蟄 10:22:41 on 5 March, 大雪 23:16:57 on 6 December.
TEST(SolarPillars, YearTurnsAtBeginningOfSpringAndMonthAtEachSectionalTerm) {
  struct Case {
    ChinaTime moment;
    std::u16string_view year, month;
  };
  const Case cases[] = {
      {At(2024y / 1 / 6, 4, 49, 17), u"癸卯", u"甲子"},   {At(2024y / 1 / 6, 4, 49, 18), u"癸卯", u"乙丑"},
      {At(2024y / 2 / 4, 16, 27, 2), u"癸卯", u"乙丑"},   {At(2024y / 2 / 4, 16, 27, 3), u"甲辰", u"丙寅"},
      {At(2024y / 2 / 19, 12, 13, 4), u"甲辰", u"丙寅"},  {At(2024y / 2 / 19, 12, 13, 5), u"甲辰", u"丙寅"},  // 雨水 is a 中氣
      {At(2024y / 3 / 5, 10, 22, 40), u"甲辰", u"丙寅"},  {At(2024y / 3 / 5, 10, 22, 41), u"甲辰", u"丁卯"},
      {At(2024y / 12 / 6, 23, 16, 56), u"甲辰", u"乙亥"}, {At(2024y / 12 / 6, 23, 16, 57), u"甲辰", u"丙子"},
      {At(2024y / 12 / 31, 23, 59, 59), u"甲辰", u"丙子"},
      {At(1984y / 3 / 1, 12, 0), u"甲子", u"丙寅"},   {At(1900y / 1 / 1, 0, 0), u"己亥", u"丙子"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(InstantSecondsText(c.moment));
    const std::optional<SolarPillarSet> pillars = SolarPillars(China(c.moment));
    ASSERT_TRUE(pillars.has_value());
    EXPECT_EQ(pillars->year, c.year);
    EXPECT_EQ(pillars->month, c.month);
  }
}

// Over the whole table: the month pillar steps once through the sixty-pair
// cycle at each 節 and holds at each 中氣; the year pillar steps at 立春 only.
TEST(SolarPillars, StepThroughTheSixtyCycleAtTheirTermsOnly) {
  std::optional<TermsAround> around = SolarTermsAround(Utc(At(1900y / 1 / 1, 0, 0)));
  for (int terms = 0; around && SolarTermsAround(Utc(around->next.instant)); ++terms) {
    const SolarTerm term = around->next;
    SCOPED_TRACE(Utf8(term.Name()) + " " + InstantSecondsText(term.instant));
    ASSERT_LT(terms, 24 * 201) << "the walk does not end";
    const std::optional<SolarPillarSet> before = SolarPillars(China(term.instant - seconds{1}));
    const std::optional<SolarPillarSet> after = SolarPillars(China(term.instant));
    ASSERT_TRUE(before && after);
    const bool opens_month = term.index % 2 == 0;
    EXPECT_EQ((CyclePosition(after->month) - CyclePosition(before->month) + 60) % 60, opens_month ? 1 : 0);
    const bool opens_year = term.index == kBeginningOfSpringIndex;
    EXPECT_EQ((CyclePosition(after->year) - CyclePosition(before->year) + 60) % 60, opens_year ? 1 : 0);
    around = SolarTermsAround(Utc(term.instant));
  }
}

std::u16string Digits(int number) {
  const std::string digits = std::to_string(number);
  return {digits.begin(), digits.end()};
}

// The worksheet's pillars for a Gregorian date and hour, through its command.
std::pair<std::u16string, std::u16string> WorksheetDayAndHour(year_month_day date, int hour) {
  MemoryWorksheet sheet;
  sheet.SetText(Field::Text10, u"2000");
  sheet.SetText(Field::Text11, u"1");
  sheet.SetText(Field::Text13, Digits(static_cast<int>(date.year())));
  sheet.SetText(Field::Text14, Digits(static_cast<int>(static_cast<unsigned>(date.month()))));
  sheet.SetText(Field::Text15, Digits(static_cast<int>(static_cast<unsigned>(date.day()))));
  sheet.SetText(Field::Text16, Digits(hour));
  ComputeFourPillars(sheet);
  return {sheet.Text(Field::Text3), sheet.Text(Field::Text17)};
}

TEST(SolarPillars, DayAndHourAreTheWorksheets) {
  const std::optional<SolarPillarSet> spring = SolarPillars(China(At(2024y / 2 / 4, 16, 27, 3)));
  ASSERT_TRUE(spring.has_value());
  EXPECT_EQ(spring->day, u"戊戌");
  EXPECT_EQ(spring->hour, u"庚申");

  // Every 97 minutes, so that all hours and both sides of midnight come round, over the worksheet's dates.
  for (ChinaTime moment = At(1900y / 1 / 1, 0, 0); moment < At(2100y / 3 / 1, 0, 0); moment += minutes{97 * 1013}) {
    SCOPED_TRACE(InstantText(moment));
    const local_days day = floor<days>(moment);
    const auto [worksheet_day, worksheet_hour] =
        WorksheetDayAndHour(year_month_day{day}, static_cast<int>(floor<hours>(moment - day).count()));
    const std::optional<SolarPillarSet> pillars = SolarPillars(China(moment));
    ASSERT_TRUE(pillars.has_value());
    EXPECT_EQ(pillars->day, worksheet_day);
    EXPECT_EQ(pillars->hour, worksheet_hour);
  }

  // The 子 hour from 23 o'clock still takes its stem from the day that is ending.
  EXPECT_EQ(SolarPillars(China(At(2024y / 2 / 4, 23, 30)))->hour, u"壬子");
  EXPECT_EQ(SolarPillars(China(At(2024y / 2 / 5, 0, 30)))->hour, u"甲子");
}

TEST(SolarPillars, NoDayOrHourPillarWhereTheDayCountStops) {
  const std::optional<SolarPillarSet> last_counted = SolarPillars(China(At(2100y / 2 / 28, 12, 0)));
  ASSERT_TRUE(last_counted.has_value());
  EXPECT_FALSE(last_counted->day.empty());
  const std::optional<SolarPillarSet> pillars = SolarPillars(China(At(2100y / 6 / 1, 12, 0)));
  ASSERT_TRUE(pillars.has_value());
  EXPECT_EQ(pillars->year, u"庚申");
  EXPECT_EQ(pillars->month, u"辛巳");  // before 芒種
  EXPECT_EQ(pillars->day, u"");
  EXPECT_EQ(pillars->hour, u"");
}

}  // namespace
}  // namespace qelvora
