// A reading under the rules: the worksheet's own rules give the worksheet
// RunReading gives; each other rule against its definition.

#include "session/ruled_reading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/conversions.h"
#include "moment/time_text.h"
#include "schools/month_command.h"
#include "schools/zi_hour.h"
#include "support/moments.h"
#include "support/text.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using testing_support::Utf8;
using Numbers = std::optional<std::array<std::u16string, 2>>;

WallTime Wall(year_month_day date, int hour, int minute) { return local_days{date} + hours{hour} + minutes{minute}; }

Rules With(void (*change)(Rules&)) {
  Rules rules = WorksheetRules();
  change(rules);
  return rules;
}

RuledReading Ruled(const Rules& rules, WallTime entered, Numbers numbers = std::nullopt) {
  Result<RuledReading, Stop> ruled = RunRuledReading(rules, {entered, std::move(numbers)});
  if (!ruled) throw std::runtime_error(Utf8(ruled.error().message));
  return std::move(ruled).value();
}

HeadlessReading Plain(WallTime wall, Numbers numbers = std::nullopt) {
  Result<HeadlessReading, Stop> reading = RunReading({MomentFromWall(Zone(), wall), std::move(numbers)});
  if (!reading) throw std::runtime_error(Utf8(reading.error().message));
  return std::move(reading).value();
}

// Every hour of days in each season, a leap month and the 子 hour among
// them, by both casts: the same fields and variables as RunReading, and the
// reading by the lunar month.
TEST(RuledReading, TheWorksheetsRulesGiveTheWorksheetsReading) {
  Rules worksheet = WorksheetRules();
  const year_month_day days[] = {2024y / February / 4, 2023y / April / 10, 2033y / December / 22, 1986y / July / 1};
  for (const year_month_day& day : days) {
    for (int hour = 0; hour < 24; ++hour) {
      for (const Numbers& numbers : {Numbers{}, Numbers{std::array<std::u16string, 2>{u"5", u"1.5"}}}) {
        const WallTime wall = Wall(day, hour, 30);
        SCOPED_TRACE(DateTimeText(wall) + (numbers ? " numbers" : " time"));
        const RuledReading ruled = Ruled(worksheet, wall, numbers);
        const HeadlessReading plain = Plain(wall, numbers);
        EXPECT_EQ(ruled.sheet.Texts(), plain.sheet.Texts());
        EXPECT_EQ(ruled.sheet.Vars(), plain.sheet.Vars());
        EXPECT_EQ(ruled.under.reading, plain.reading);
        EXPECT_EQ(ruled.under.moments.used, ruled.under.moments.entered);
      }
    }
  }
}

// Every day of 1912 to 2048 at 23:30 and 22:30: the pillars and lunar date
// are the rule's, 時間取卦 casts from the lunar day counted, and 空亡 follows
// the day pillar counted.
TEST(RuledReading, TheZiHourRuleCountsItsDayEveryDayOfTheCalendar) {
  for (const ZiHour rule : {ZiHour::NextDay, ZiHour::Split}) {
    Rules rules = WorksheetRules();
    rules.zi_hour = rule;
    int differs = 0;
    for (sys_days day = sys_days{1912y / January / 1}; day < sys_days{2048y / December / 31}; day += days{1}) {
      const year_month_day date{day};
      for (const int hour : {22, 23}) {
        const WallTime wall = Wall(date, hour, 30);
        SCOPED_TRACE(DateTimeText(wall) + (rule == ZiHour::NextDay ? " next-day" : " split"));
        const RuledReading ruled = Ruled(rules, wall);
        const std::optional<ZiHourPillars> pillars = ZiHourPillarsOf(rule, date, hour);
        ASSERT_TRUE(pillars);
        const MemoryWorksheet& sheet = ruled.sheet;
        ASSERT_EQ(sheet.Text(Field::Text1), pillars->year);
        ASSERT_EQ(sheet.Text(Field::Text2), pillars->month);
        ASSERT_EQ(sheet.Text(Field::Text3), pillars->day);
        ASSERT_EQ(sheet.Text(Field::Text17), pillars->hour);
        ASSERT_EQ(sheet.Text(Field::Text12), NumberToText(pillars->lunar.day));
        ASSERT_EQ(sheet.Text(Field::Text15), NumberToText(static_cast<unsigned>(date.day())));  // the clock's date stays

        const HeadlessReading by_day_counted = Plain(rule == ZiHour::NextDay && hour == 23 ? wall + days{1} : wall);
        ASSERT_EQ(sheet.Text(Field::Text19), by_day_counted.sheet.Text(Field::Text19));
        ASSERT_EQ(ruled.under.reading.primary, by_day_counted.reading.primary);
        ASSERT_EQ(ruled.under.reading.moving_line, by_day_counted.reading.moving_line);
        if (sheet.Texts() != Plain(wall).sheet.Texts()) ++differs;
      }
    }
    // The rule changes the worksheet at 23:xx on every day and never at 22:xx.
    EXPECT_EQ(differs, (sys_days{2048y / December / 31} - sys_days{1912y / January / 1}).count());
  }
}

// Standard time against the time-zone database's own count: noon by the clock
// fell in summer time on 3,262 days of 1900 to 2030 in Asia/Shanghai (896 of
// them in 1986 to 1991, +09:00) and on 3,241 in Asia/Taipei; on each, standard
// time is the clock less the summer hour, and on every other day it is the clock.
TEST(RuledReading, StandardTimeTakesDaylightSavingOutOnEverySummerDay) {
  struct Case {
    const char* zone;
    int summer_days;
  };
  for (const Case& c : {Case{"Asia/Shanghai", 3262}, Case{"Asia/Taipei", 3241}}) {
    SCOPED_TRACE(c.zone);
    Rules rules = WorksheetRules();
    rules.zone = c.zone;
    rules.time_basis = TimeBasis::Standard;
    int summer_days = 0;
    for (sys_days day = sys_days{1900y / January / 1}; day <= sys_days{2030y / December / 31}; day += days{1}) {
      const WallTime noon = Wall(year_month_day{day}, 12, 0);
      const Result<ReadingMoments, Stop> moments = MomentsUnder(rules, noon);
      ASSERT_TRUE(moments);
      ASSERT_EQ(moments->used.instant, moments->entered.instant);
      if (moments->used.wall == noon) continue;
      ASSERT_EQ(moments->used.wall, noon - hours{1}) << DateTimeText(noon);
      ++summer_days;
    }
    EXPECT_EQ(summer_days, c.summer_days);
  }

  // The worksheet is clicked through at the standard time: noon in the summer of 1988 is the 11th hour.
  Rules shanghai = WorksheetRules();
  shanghai.zone = "Asia/Shanghai";
  shanghai.time_basis = TimeBasis::Standard;
  EXPECT_EQ(Ruled(shanghai, Wall(1988y / June / 1, 12, 0)).sheet.Text(Field::Text16), u"11");
  shanghai.time_basis = TimeBasis::Clock;
  EXPECT_EQ(Ruled(shanghai, Wall(1988y / June / 1, 12, 0)).sheet.Text(Field::Text16), u"12");
}

TEST(RuledReading, TrueSolarTimeIsTheSundialsAtTheLongitude) {
  Rules rules = WorksheetRules();
  rules.time_basis = TimeBasis::Solar;
  const Result<RuledReading, Stop> without = RunRuledReading(rules, {Wall(2024y / March / 5, 12, 0), std::nullopt});
  ASSERT_FALSE(without);
  EXPECT_EQ(without.error().message, kSolarTimeNeedsLongitude);

  // Noon in China at 87.6° E is about 09:39 by the sun: the 巳 hour, not 午.
  rules.longitude = 87.6;
  const RuledReading ruled = Ruled(rules, Wall(2024y / March / 5, 12, 0));
  const WallTime solar = ruled.under.moments.used.wall;
  EXPECT_GE(solar, Wall(2024y / March / 5, 9, 38));
  EXPECT_LT(solar, Wall(2024y / March / 5, 9, 41));
  EXPECT_EQ(ruled.under.moments.solar, solar);
  EXPECT_EQ(ruled.sheet.Text(Field::Text16), u"9");
  EXPECT_EQ(ruled.sheet.Text(Field::Text17).substr(1), u"巳");
}

TEST(RuledReading, TypedNumbersArePlacedByTheNumberOrder) {
  const WallTime wall = Wall(2024y / March / 5, 14, 7);
  const std::array<std::u16string, 2> typed{u"5", u"3"};
  const RuledReading upper_first = Ruled(With([](Rules& r) { r.number_order = NumberOrder::UpperFirst; }), wall, typed);
  EXPECT_EQ(upper_first.sheet.Text(Combo1(1)), u"5");
  EXPECT_EQ(upper_first.sheet.Text(Combo1(0)), u"3");
  EXPECT_EQ(upper_first.typed, typed);
  EXPECT_EQ(upper_first.under.reading.primary, Plain(wall, std::array<std::u16string, 2>{u"3", u"5"}).reading.primary);
  const RuledReading lower_first = Ruled(WorksheetRules(), wall, typed);
  EXPECT_EQ(lower_first.under.reading.primary, Plain(wall, typed).reading.primary);
}

TEST(RuledReading, MonthCommandAndZoneFollowTheRules) {
  // 2024-02-05 lies after 立春 (02-04 16:27) in month 12 of the lunar year.
  const WallTime wall = Wall(2024y / February / 5, 12, 0);
  const RuledReading solar = Ruled(With([](Rules& r) { r.month_command = MonthCommand::Solar; }), wall);
  EXPECT_EQ(solar.under.month_command, BranchOf(u'寅'));
  EXPECT_EQ(solar.under.reading.month, BranchOf(u'寅'));
  const RuledReading lunar = Ruled(WorksheetRules(), wall);
  EXPECT_EQ(lunar.under.month_command, BranchOf(u'丑'));

  // A zone west of China: the same wall time is a later instant, so 立春 at
  // 16:27 in China has begun by 10:00 in London.
  Rules london = With([](Rules& r) {
    r.zone = "Europe/London";
    r.month_command = MonthCommand::Solar;
  });
  const RuledReading west = Ruled(london, Wall(2024y / February / 4, 10, 0));
  EXPECT_EQ(west.under.moments.entered.instant, sys_days{2024y / February / 4} + hours{10});
  EXPECT_EQ(west.under.month_command, BranchOf(u'寅'));
  Rules china = london;
  china.zone = std::string(kChinaStandardZone);
  EXPECT_EQ(Ruled(china, Wall(2024y / February / 4, 10, 0)).under.month_command, BranchOf(u'丑'));

  london.zone = "Nowhere/Atlantis";
  const Result<RuledReading, Stop> unknown = RunRuledReading(london, {wall, std::nullopt});
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().message, std::u16string(kUnknownZone) + u"Nowhere/Atlantis");
}

}  // namespace
}  // namespace qelvora
