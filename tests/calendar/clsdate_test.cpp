#include "calendar/clsdate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <ostream>

#include "support/text.h"

namespace qelvora {

// The tests' way to the private tables and lookups of clsdate.
struct ClsdateTableProbe {
  static std::int32_t Entry(std::int32_t Y) { return clsdate::Entry(Y); }
  static std::int32_t YearDays(std::int32_t Y) { return clsdate::YearDays(Y); }
  static std::int32_t MonthDays(std::int32_t Y, std::int32_t m) { return clsdate::MonthDays(Y, m); }
  static std::int32_t LeapMonth(std::int32_t Y) { return clsdate::LeapMonth(Y); }
  static std::int32_t LeapDays(std::int32_t Y) { return clsdate::LeapDays(Y); }
  static bool BitTest(std::int32_t value, std::int32_t n) { return clsdate::BitTest(value, n); }
};

namespace {

using namespace std::chrono;
using Probe = ClsdateTableProbe;
using testing_support::Utf8;

struct LunarDate {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  bool leap = false;
  friend bool operator==(const LunarDate&, const LunarDate&) = default;
  friend std::ostream& operator<<(std::ostream& out, const LunarDate& d) {
    return out << d.year << "/" << (d.leap ? "leap " : "") << d.month << "/" << d.day;
  }
};

struct SolarDate {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
  friend bool operator==(const SolarDate&, const SolarDate&) = default;
  friend std::ostream& operator<<(std::ostream& out, const SolarDate& d) {
    return out << d.year << "-" << d.month << "-" << d.day;
  }
};

SolarDate SolarDateOf(year_month_day date) {
  return {static_cast<int>(date.year()), static_cast<std::int32_t>(unsigned{date.month()}),
          static_cast<std::int32_t>(unsigned{date.day()})};
}

LunarDate LunarOf(const clsdate& date) { return {date.lYear(), date.lMonth(), date.lDay(), date.IsLeap()}; }
SolarDate SolarOf(const clsdate& date) { return {date.sYear(), date.sMonth(), date.sDay()}; }

// The month of lunar date d's year that holds it: the leap month or regular month d.month.
std::int32_t LengthOfMonth(const LunarDate& d) {
  return d.leap ? Probe::LeapDays(d.year) : Probe::MonthDays(d.year, d.month);
}

// Day 1 of the month after d's: a leap month follows the regular month whose number it bears.
LunarDate FirstOfNextMonth(const LunarDate& d) {
  if (!d.leap && Probe::LeapMonth(d.year) == d.month) return {d.year, d.month, 1, true};
  if (d.month == 12) return {d.year + 1, 1, 1, false};
  return {d.year, d.month + 1, 1, false};
}

TEST(LunarYearTable, YearLengthsFollowTheMonthsOfEachEntry) {
  std::int32_t total = 0;
  for (std::int32_t Y = 1900; Y <= 2049; ++Y) {
    SCOPED_TRACE(Y);
    const std::int32_t entry = Probe::Entry(Y);
    EXPECT_EQ(entry & ~0x11FFFF, 0);  // only the month bits, the leap size and bit 20
    EXPECT_NE(entry & 0x100000, 0);
    EXPECT_LE(Probe::LeapMonth(Y), 11);
    std::int32_t months = Probe::LeapDays(Y);
    for (std::int32_t m = 1; m <= 12; ++m) months += Probe::MonthDays(Y, m);
    EXPECT_EQ(Probe::YearDays(Y), months);
    const std::int32_t shortest = Probe::LeapMonth(Y) == 0 ? 353 : 383;
    EXPECT_GE(Probe::YearDays(Y), shortest);
    EXPECT_LE(Probe::YearDays(Y), shortest + 2);
    total += Probe::YearDays(Y);
  }
  EXPECT_EQ(total, 54779);  // 1900-01-31 to 2050-01-22

  struct Case {
    std::int32_t year, year_days, leap_month, leap_days;
  };
  const Case cases[] = {
      {1900, 384, 8, 29}, {1901, 354, 0, 0},   {1906, 384, 4, 30}, {1925, 385, 4, 30},  // 385: the longest
      {1965, 353, 0, 0},  {2033, 384, 11, 29}, {2049, 355, 0, 0},                       // 353: the shortest
      {2050, 0, 0, 0},                                                                  // past the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(Probe::YearDays(c.year), c.year_days);
    EXPECT_EQ(Probe::LeapMonth(c.year), c.leap_month);
    EXPECT_EQ(Probe::LeapDays(c.year), c.leap_days);
  }
  const std::int32_t months_1900[] = {29, 30, 29, 29, 30, 29, 30, 30, 30, 30, 29, 30};
  for (std::int32_t m = 1; m <= 12; ++m) {
    EXPECT_EQ(Probe::MonthDays(1900, m), months_1900[m - 1]) << m;
    EXPECT_EQ(Probe::MonthDays(2050, m), 29) << m;
  }
}

TEST(LunarYearTable, BitTestReadsBitsZeroToThirtyOneOnly) {
  constexpr std::int32_t kSignBit = std::numeric_limits<std::int32_t>::min();
  EXPECT_TRUE(Probe::BitTest(kSignBit, 31));
  EXPECT_TRUE(Probe::BitTest(-1, 31));
  EXPECT_FALSE(Probe::BitTest(std::numeric_limits<std::int32_t>::max(), 31));
  EXPECT_TRUE(Probe::BitTest(1, 0));
  EXPECT_TRUE(Probe::BitTest(0x10000, 16));
  EXPECT_FALSE(Probe::BitTest(0x10000, 15));
  for (const std::int32_t n : {-1, 32, -32, std::numeric_limits<std::int32_t>::min()}) {
    EXPECT_FALSE(Probe::BitTest(-1, n)) << n;
  }
}

TEST(clsdate, ConvertsSolarToLunar) {
  struct Case {
    SolarDate solar;
    LunarDate lunar;
  };
  const Case cases[] = {
      {{1900, 1, 31}, {1900, 1, 1, false}},
      {{1912, 1, 1}, {1911, 11, 13, false}},
      {{1912, 2, 17}, {1911, 12, 30, false}},
      {{1912, 2, 18}, {1912, 1, 1, false}},
      {{2000, 2, 4}, {1999, 12, 29, false}},
      {{2000, 2, 5}, {2000, 1, 1, false}},
      {{2001, 5, 23}, {2001, 4, 1, true}},
      {{2001, 6, 20}, {2001, 4, 29, true}},
      {{2001, 6, 21}, {2001, 5, 1, false}},
      {{2023, 3, 22}, {2023, 2, 1, true}},
      {{2048, 12, 31}, {2048, 11, 27, false}},
      {{2050, 1, 22}, {2049, 12, 29, false}},
      // A leap month 11 runs over the Gregorian new year.
      {{2034, 1, 1}, {2033, 11, 11, true}},
      // Where a table of the lunar years is most easily wrong (README: where
      // the lunar table departs): months begun by a new moon minutes after
      // midnight, or late in the day, and the leap month of 2033, which
      // follows month 11, not month 7. Each stretch's first and last day, the
      // day its new moon begins a month, and the days just outside it.
      // New moon 1933-07-23 00:03.
      {{1933, 7, 21}, {1933, 5, 29, true}},
      {{1933, 7, 22}, {1933, 5, 30, true}},
      {{1933, 7, 23}, {1933, 6, 1, false}},
      {{1933, 8, 20}, {1933, 6, 29, false}},
      {{1933, 8, 21}, {1933, 7, 1, false}},
      // New moon 1954-11-25 20:30.
      {{1954, 11, 24}, {1954, 10, 29, false}},
      {{1954, 11, 25}, {1954, 11, 1, false}},
      {{1954, 12, 24}, {1954, 11, 30, false}},
      {{1954, 12, 25}, {1954, 12, 1, false}},
      // New moon 1956-12-02 16:12.
      {{1956, 12, 1}, {1956, 10, 29, false}},
      {{1956, 12, 2}, {1956, 11, 1, false}},
      {{1956, 12, 31}, {1956, 11, 30, false}},
      {{1957, 1, 1}, {1956, 12, 1, false}},
      // New moon 1978-09-03 00:09.
      {{1978, 9, 1}, {1978, 7, 29, false}},
      {{1978, 9, 2}, {1978, 7, 30, false}},
      {{1978, 9, 3}, {1978, 8, 1, false}},
      {{1978, 10, 1}, {1978, 8, 29, false}},
      {{1978, 10, 2}, {1978, 9, 1, false}},
      // New moons 1996-07-16 00:15 and 09-13 07:07.
      {{1996, 7, 14}, {1996, 5, 29, false}},
      {{1996, 7, 15}, {1996, 5, 30, false}},
      {{1996, 7, 16}, {1996, 6, 1, false}},
      {{1996, 8, 13}, {1996, 6, 29, false}},
      {{1996, 8, 14}, {1996, 7, 1, false}},
      {{1996, 9, 11}, {1996, 7, 29, false}},
      {{1996, 9, 12}, {1996, 7, 30, false}},
      {{1996, 9, 13}, {1996, 8, 1, false}},
      {{1996, 10, 11}, {1996, 8, 29, false}},
      {{1996, 10, 12}, {1996, 9, 1, false}},
      // The month begun 2033-08-25 has no major term but is no leap month:
      // 冬至 falls in month 11, and the first month after it without a major
      // term is the leap month.
      {{2033, 8, 24}, {2033, 7, 30, false}},
      {{2033, 8, 25}, {2033, 8, 1, false}},
      {{2033, 12, 21}, {2033, 11, 30, false}},
      {{2033, 12, 22}, {2033, 11, 1, true}},
      {{2034, 1, 19}, {2033, 11, 29, true}},
      {{2034, 1, 20}, {2033, 12, 1, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.solar);
    clsdate date;
    ASSERT_TRUE(date.sInitDate(c.solar.year, c.solar.month, c.solar.day).has_value());
    EXPECT_EQ(LunarOf(date), c.lunar);
    EXPECT_EQ(SolarOf(date), c.solar);  // as given
  }
}

TEST(clsdate, ConvertsLunarToSolar) {
  struct Case {
    LunarDate asked;  // leap is the LeapFlag
    SolarDate solar;
    bool is_leap;
  };
  const Case cases[] = {
      {{2001, 4, 1, true}, {2001, 5, 23}, true},    {{2001, 4, 1, false}, {2001, 4, 23}, false},
      {{2001, 5, 1, true}, {2001, 6, 21}, false},  // 2001's leap month follows month 4: dropped
      {{2023, 2, 1, true}, {2023, 3, 22}, true},    {{2023, 2, 1, false}, {2023, 2, 20}, false},
      {{1900, 1, 1, false}, {1900, 1, 31}, false},  {{2049, 12, 29, false}, {2050, 1, 22}, false},
      {{2033, 11, 1, true}, {2033, 12, 22}, true},  {{2033, 11, 11, true}, {2034, 1, 1}, true},
      {{2033, 11, 29, true}, {2034, 1, 19}, true},  {{2033, 11, 30, false}, {2033, 12, 21}, false},
      {{2033, 12, 1, false}, {2034, 1, 20}, false}, {{2033, 12, 1, true}, {2034, 1, 20}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.asked);
    clsdate date;
    ASSERT_TRUE(date.lInitDate(c.asked.year, c.asked.month, c.asked.day, c.asked.leap).has_value());
    EXPECT_EQ(SolarOf(date), c.solar);
    EXPECT_EQ(LunarOf(date), (LunarDate{c.asked.year, c.asked.month, c.asked.day, c.is_leap}));
  }
}

// A 64-bit FNV-1a over the lunar date of every day of the table.
struct Fingerprint {
  std::uint64_t value = 0xcbf29ce484222325;
  void Add(std::int32_t number) {
    value ^= static_cast<std::uint32_t>(number);
    value *= 0x100000001b3;
  }
};

TEST(clsdate, EveryDayRoundTripsAndFollowsTheDayBefore) {
  constexpr sys_days kFirst{1900y / 1 / 31};
  constexpr sys_days kLast{2050y / 1 / 22};
  Fingerprint fingerprint;
  LunarDate previous;
  for (sys_days d = kFirst; d <= kLast; d += days{1}) {
    const SolarDate solar = SolarDateOf(year_month_day{d});
    clsdate date;
    ASSERT_TRUE(date.sInitDate(solar.year, solar.month, solar.day).has_value()) << solar;
    const LunarDate lunar = LunarOf(date);
    if (d == kFirst) {
      ASSERT_EQ(lunar, (LunarDate{1900, 1, 1, false}));
    } else if (previous.day < LengthOfMonth(previous)) {
      ASSERT_EQ(lunar, (LunarDate{previous.year, previous.month, previous.day + 1, previous.leap})) << solar;
    } else {
      ASSERT_EQ(lunar, FirstOfNextMonth(previous)) << solar;
    }
    ASSERT_EQ(date.sWeekDay(), static_cast<int>(weekday{d}.c_encoding()) + 1) << solar;

    clsdate back;
    ASSERT_TRUE(back.lInitDate(lunar.year, lunar.month, lunar.day, lunar.leap).has_value()) << lunar;
    ASSERT_EQ(SolarOf(back), solar) << lunar;
    ASSERT_EQ(LunarOf(back), lunar);

    for (const std::int32_t part : {lunar.year, lunar.month, lunar.day, lunar.leap ? 1 : 0}) fingerprint.Add(part);
    previous = lunar;
  }
  EXPECT_EQ(previous, (LunarDate{2049, 12, 29, false}));
  // Taken from a plain month-by-month walk over the table once it agreed day
  // by day with the official calendar: a change to any month of any year
  // changes it.
  EXPECT_EQ(fingerprint.value, 10558445328047391452u);
}

TEST(clsdate, RefusesDatesOutsideItsDomainAndKeepsItsFields) {
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  struct SolarCase {
    std::int32_t year, month, day;
    DateError error;
  };
  const SolarCase solar_cases[] = {
      {1900, 1, 30, DateError::OutsideTable},  {2050, 1, 23, DateError::OutsideTable},
      {1899, 12, 31, DateError::OutsideTable}, {kMax, 1, 1, DateError::OutsideTable},
      {kMin, 1, 1, DateError::OutsideTable},   {2001, 2, 29, DateError::NoSuchDate},
      {2000, 2, 30, DateError::NoSuchDate},    {2001, 4, 31, DateError::NoSuchDate},
      {2000, 1, 0, DateError::NoSuchDate},     {2000, 1, -1, DateError::NoSuchDate},
      {2000, 1, 32, DateError::NoSuchDate},    {2000, 0, 1, DateError::NoSuchDate},
      {2000, 13, 1, DateError::NoSuchDate},    {2000, kMin, kMax, DateError::NoSuchDate},
  };
  for (const SolarCase& c : solar_cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    clsdate date;
    ASSERT_TRUE(date.sInitDate(2001, 5, 23).has_value());
    const DateResult result = date.sInitDate(c.year, c.month, c.day);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), c.error);
    EXPECT_EQ(SolarOf(date), (SolarDate{2001, 5, 23}));
    EXPECT_EQ(LunarOf(date), (LunarDate{2001, 4, 1, true}));
  }

  struct LunarCase {
    LunarDate asked;
    DateError error;
  };
  const LunarCase lunar_cases[] = {
      {{1899, 12, 1, false}, DateError::OutsideTable}, {{2050, 1, 1, false}, DateError::OutsideTable},
      {{kMin, 1, 1, false}, DateError::OutsideTable},  {{2000, 0, 1, false}, DateError::NoSuchDate},
      {{2000, 13, 1, false}, DateError::NoSuchDate},   {{2000, 1, 0, false}, DateError::NoSuchDate},
      {{2001, 4, 30, true}, DateError::NoSuchDate},  // leap month 4 of 2001 has 29 days, month 4 has 30
      {{2001, 6, 30, true}, DateError::NoSuchDate},  // no leap month 6: regular month 6 has 29 days
      {{2033, 11, 30, true}, DateError::NoSuchDate},   {{2049, 12, 30, false}, DateError::NoSuchDate},
  };
  for (const LunarCase& c : lunar_cases) {
    SCOPED_TRACE(testing::Message() << c.asked);
    clsdate date;
    ASSERT_TRUE(date.sInitDate(2001, 5, 23).has_value());
    const DateResult result = date.lInitDate(c.asked.year, c.asked.month, c.asked.day, c.asked.leap);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), c.error);
    EXPECT_EQ(SolarOf(date), (SolarDate{2001, 5, 23}));
    EXPECT_EQ(LunarOf(date), (LunarDate{2001, 4, 1, true}));
  }
  clsdate date;
  EXPECT_TRUE(date.lInitDate(2001, 4, 30, false).has_value());
}

TEST(clsdate, NewObjectHoldsZeros) {
  const clsdate date;
  EXPECT_EQ(LunarOf(date), LunarDate{});
  EXPECT_EQ(date.sYear() | date.sMonth() | date.sDay(), 0);
  EXPECT_EQ(date.sWeekDay(), 0);
}

TEST(clsdate, NamesYearsAndWeekdays) {
  struct YearCase {
    std::int32_t year;
    std::u16string_view gan_zhi, animal;
  };
  const YearCase year_cases[] = {
      {1864, u"甲子", u"鼠"}, {1924, u"甲子", u"鼠"}, {1984, u"甲子", u"鼠"}, {1923, u"癸亥", u"豬"},
      {1900, u"庚子", u"鼠"}, {1911, u"辛亥", u"豬"}, {1912, u"壬子", u"鼠"}, {2000, u"庚辰", u"龍"},
      {2024, u"甲辰", u"龍"}, {2025, u"乙巳", u"蛇"}, {1863, u"癸亥", u"豬"},  // the cycles run on backwards
      {1, u"辛酉", u"雞"},
  };
  for (const YearCase& c : year_cases) {
    SCOPED_TRACE(c.year);
    EXPECT_EQ(Utf8(clsdate::GanZhi(c.year)), Utf8(c.gan_zhi));
    EXPECT_EQ(Utf8(clsdate::YearAttribute(c.year)), Utf8(c.animal));
  }
  EXPECT_EQ(clsdate::GanZhi(std::numeric_limits<std::int32_t>::min()).size(), 2u);
  EXPECT_EQ(clsdate::YearAttribute(std::numeric_limits<std::int32_t>::min()).size(), 1u);

  struct WeekdayCase {
    SolarDate solar;
    std::int32_t weekday;  // Sunday = 1
  };
  const WeekdayCase weekday_cases[] = {
      {{2001, 5, 23}, 4}, {{1900, 1, 31}, 4}, {{2000, 2, 5}, 7}, {{2034, 1, 1}, 1}, {{2050, 1, 22}, 7},
  };
  for (const WeekdayCase& c : weekday_cases) {
    SCOPED_TRACE(testing::Message() << c.solar);
    clsdate date;
    ASSERT_TRUE(date.sInitDate(c.solar.year, c.solar.month, c.solar.day).has_value());
    EXPECT_EQ(date.sWeekDay(), c.weekday);
  }
  clsdate last;
  ASSERT_TRUE(last.lInitDate(2049, 12, 29, false).has_value());
  EXPECT_EQ(last.sWeekDay(), 7);
}

TEST(clsdate, IsTodayComparesWithTheCallersDate) {
  constexpr year_month_day kToday = 2024y / 2 / 29;
  EXPECT_TRUE(clsdate::IsToday(2024, 2, 29, kToday));
  EXPECT_FALSE(clsdate::IsToday(2023, 2, 29, kToday));
  EXPECT_FALSE(clsdate::IsToday(2024, 3, 29, kToday));
  EXPECT_FALSE(clsdate::IsToday(2024, 2, 28, kToday));
  EXPECT_FALSE(clsdate::IsToday(2024, 2, 29 + 256, kToday));
}

}  // namespace
}  // namespace qelvora
