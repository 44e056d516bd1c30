#pragma once

// clsdate, the calendar object: one day held twice, as a solar (Gregorian)
// date and as a lunar date, for the lunar years 1900 to 2049, which are the
// solar dates 1900-01-31 (lunar 1900, month 1, day 1) to 2050-01-22 (lunar
// 2049, month 12, day 29). Create it, set it from either side with sInitDate
// or lInitDate, then read its properties.
//
// The lunar calendar is read from a per-year table, not computed from
// astronomy. A lunar month has 29 or 30 days. A year has twelve regular
// months and at most one leap month, which follows a regular month and bears
// its number.

#include <array>
#include <bit>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "common/result.h"

namespace qelvora {

// Why sInitDate or lInitDate refused its arguments. The object then keeps
// every field it had before the call.
enum class DateError : std::uint8_t {
  NoSuchDate,    // the date does not exist: a month outside 1 to 12, a day below 1 or beyond its month
  OutsideTable,  // the date may exist, but not within the lunar years 1900 to 2049
};

// Nothing when every field was set, otherwise why none was.
using DateResult = Result<std::monostate, DateError>;

class clsdate {
 public:
  // The properties: all 0 and IsLeap false until an initialisation succeeds.
  bool IsLeap() const { return is_leap_; }          // the lunar date lies in the leap month following month lMonth
  std::int32_t lDay() const { return l_day_; }      // 1 to 30
  std::int32_t lMonth() const { return l_month_; }  // 1 to 12
  std::int32_t lYear() const { return l_year_; }    // 1900 to 2049
  std::int32_t sWeekDay() const;                    // Sunday = 1 to Saturday = 7
  std::int32_t sDay() const { return s_day_; }      // 1 to 31
  std::int32_t sMonth() const { return s_month_; }  // 1 to 12
  std::int32_t sYear() const { return s_year_; }    // 1900 to 2050

  // Whether Y-m-d is today. The calendar reads no clock: the caller gives
  // today's local date, as the worksheet's clock (Worksheet::Now) tells it.
  static bool IsToday(std::int32_t Y, std::int32_t m, std::int32_t d, std::chrono::year_month_day today);
  // The stem and branch of year num: 甲子 for 1864 and every 60th year before or after it.
  static std::u16string GanZhi(std::int32_t num);
  // The zodiac animal of year Y: 鼠 for 1900 and every 12th year before or after it.
  static std::u16string YearAttribute(std::int32_t Y);

  // Sets every field from the solar date Y-m-d, 1900-01-31 to 2050-01-22.
  DateResult sInitDate(std::int32_t Y, std::int32_t m, std::int32_t d);
  // Sets every field from day d of lunar month m (1 to 12) of lunar year Y
  // (1900 to 2049). LeapFlag asks for the leap month following month m; a
  // year whose leap month follows another month, or that has none, gives
  // regular month m instead. d runs from 1 to the length of that month.
  DateResult lInitDate(std::int32_t Y, std::int32_t m, std::int32_t d, bool LeapFlag);

 private:
  friend struct ClsdateTableProbe;  // the tests read the tables and lookups through it

  // One entry per lunar year, at Y - 1900, for 1900 to 2050 (2050 holds 0):
  //   bits 0-3   the regular month that the leap month follows; 0 for a year without one
  //   bits 4-15  regular month m at bit 16 - m (month 1 at bit 15): set 30 days, clear 29
  //   bit 16     the leap month: set 30 days, clear 29
  //   bit 20     set in every year, read by nothing
  static constexpr std::array<std::int32_t, 151> LunarYearTable{{
      // +0     +1        +2        +3        +4        +5        +6        +7        +8        +9
      0x104BD8, 0x104AE0, 0x10A570, 0x1054D5, 0x10D260, 0x10D950, 0x116554, 0x1056A0, 0x109AD0, 0x1055D2,  // 1900
      0x104AE0, 0x10A5B6, 0x10A4D0, 0x10D250, 0x11D255, 0x10B540, 0x10D6A0, 0x10ADA2, 0x1095B0, 0x114977,  // 1910
      0x104970, 0x10A4B0, 0x10B4B5, 0x106A50, 0x106D40, 0x11AB54, 0x102B60, 0x109570, 0x1052F2, 0x104970,  // 1920
      0x106566, 0x10D4A0, 0x10EA50, 0x116A95, 0x105AD0, 0x102B60, 0x1186E3, 0x1092E0, 0x11C8D7, 0x10C950,  // 1930
      0x10D4A0, 0x11D8A6, 0x10B550, 0x1056A0, 0x11A5B4, 0x1025D0, 0x1092D0, 0x10D2B2, 0x10A950, 0x10B557,  // 1940
      0x106CA0, 0x10B550, 0x115355, 0x104DA0, 0x10A5B0, 0x114573, 0x1052B0, 0x10A9A8, 0x10E950, 0x106AA0,  // 1950
      0x10AEA6, 0x10AB50, 0x104B60, 0x10AAE4, 0x10A570, 0x105260, 0x10F263, 0x10D950, 0x105B57, 0x1056A0,  // 1960
      0x1096D0, 0x104DD5, 0x104AD0, 0x10A4D0, 0x10D4D4, 0x10D250, 0x10D558, 0x10B540, 0x10B6A0, 0x1195A6,  // 1970
      0x1095B0, 0x1049B0, 0x10A974, 0x10A4B0, 0x10B27A, 0x106A50, 0x106D40, 0x10AF46, 0x10AB60, 0x109570,  // 1980
      0x104AF5, 0x104970, 0x1064B0, 0x1074A3, 0x10EA50, 0x106B58, 0x105AC0, 0x10AB60, 0x1096D5, 0x1092E0,  // 1990
      0x10C960, 0x10D954, 0x10D4A0, 0x10DA50, 0x107552, 0x1056A0, 0x10ABB7, 0x1025D0, 0x1092D0, 0x10CAB5,  // 2000
      0x10A950, 0x10B4A0, 0x10BAA4, 0x10AD50, 0x1055D9, 0x104BA0, 0x10A5B0, 0x115176, 0x1052B0, 0x10A930,  // 2010
      0x107954, 0x106AA0, 0x10AD50, 0x105B52, 0x104B60, 0x10A6E6, 0x10A4E0, 0x10D260, 0x10EA65, 0x10D530,  // 2020
      0x105AA0, 0x1076A3, 0x1096D0, 0x104AFB, 0x104AD0, 0x10A4D0, 0x11D0B6, 0x10D250, 0x10D520, 0x10DD45,  // 2030
      0x10B5A0, 0x1056D0, 0x1055B2, 0x1049B0, 0x10A577, 0x10A4B0, 0x10AA50, 0x11B255, 0x106D20, 0x10ADA0,  // 2040
      0,                                                                                                   // 2050
  }};

  // The days of each lunar year, at Y - 1900 (2050 holds 0): 348, one more for
  // each 30-day regular month, and the length of the leap month.
  static constexpr std::array<std::int32_t, 151> YearLengthTable = [] {
    std::array<std::int32_t, 151> lengths{};
    for (std::size_t i = 0; i + 1 < lengths.size(); ++i) {
      const std::int32_t entry = LunarYearTable[i];
      const std::int32_t leap_days = (entry & 0xF) == 0 ? 0 : (entry & 0x10000) != 0 ? 30 : 29;
      lengths[i] = 348 + std::popcount(static_cast<std::uint32_t>(entry & 0xFFF0)) + leap_days;
    }
    return lengths;
  }();

  // The animals of the twelve branches, indexed from 0 (鼠 for 子). The stems
  // and branches themselves are the shared ones (common/stems_branches.h).
  static constexpr std::array<char16_t, 12> AnimalTable{u'鼠', u'牛', u'虎', u'兔', u'龍', u'蛇',
                                                        u'馬', u'羊', u'猴', u'雞', u'狗', u'豬'};

  // Whether bit n (0 to 31) of value is set, bit 31 being the sign bit; false for any other n.
  static constexpr bool BitTest(std::int32_t value, std::int32_t n) {
    return n >= 0 && n <= 31 && ((static_cast<std::uint32_t>(value) >> n) & 1U) != 0;
  }
  // The table entry of lunar year Y; 0 outside 1900 to 2050, as for 2050.
  static constexpr std::int32_t Entry(std::int32_t Y) {
    return Y >= 1900 && Y <= 2050 ? LunarYearTable[static_cast<std::size_t>(Y - 1900)] : 0;
  }
  // The days of lunar year Y; 0 for 2050 and outside the table.
  static constexpr std::int32_t YearDays(std::int32_t Y) {
    return Y >= 1900 && Y <= 2050 ? YearLengthTable[static_cast<std::size_t>(Y - 1900)] : 0;
  }
  // The days of regular month m of lunar year Y, 29 or 30; 0 for m outside 1 to 12.
  static constexpr std::int32_t MonthDays(std::int32_t Y, std::int32_t m) {
    if (m < 1 || m > 12) return 0;
    return BitTest(Entry(Y), 16 - m) ? 30 : 29;
  }
  // The regular month (1 to 12) that the leap month of Y follows; 0 when Y has none.
  static constexpr std::int32_t LeapMonth(std::int32_t Y) { return Entry(Y) & 0xF; }
  // The days of the leap month of Y, 29 or 30; 0 when Y has none.
  static constexpr std::int32_t LeapDays(std::int32_t Y) {
    if (LeapMonth(Y) == 0) return 0;
    return BitTest(Entry(Y), 16) ? 30 : 29;
  }

  // Every lunar month from 1900 to 2049 in its order, a leap month right
  // after the regular month whose number it bears. Day numbers count the days
  // since 1900-01-30, so the first day of lunar 1900 is day 1.
  struct LunarMonth {
    std::uint16_t days_before = 0;  // the day number of the day before its first day
    std::uint8_t year_offset = 0;   // its lunar year - 1900
    std::uint8_t month = 0;         // 1 to 12
    bool leap = false;
  };
  static constexpr std::size_t MonthCount = [] {
    std::size_t count = 0;
    for (std::size_t i = 0; i < 150; ++i) count += (LunarYearTable[i] & 0xF) == 0 ? 12 : 13;
    return count;
  }();
  static const std::array<LunarMonth, MonthCount> LunarMonthTable;  // built from the lookups, below
  // The place in LunarMonthTable of month 1 of each lunar year, at Y - 1900.
  static const std::array<std::uint16_t, 150> FirstMonthTable;
  // The day number of 2050-01-22, the last day of lunar 2049.
  static constexpr std::int32_t LastDayNumber = 54779;
  // The place in LunarMonthTable of the month holding a day number, 1 to LastDayNumber.
  static std::size_t MonthOfDayNumber(std::int32_t day_number);
  friend constexpr bool MonthTablesHoldEveryYear();  // the compile-time proof beside the tables, below

  std::int32_t s_year_ = 0;
  std::int32_t s_month_ = 0;
  std::int32_t s_day_ = 0;
  std::int32_t l_year_ = 0;
  std::int32_t l_month_ = 0;
  std::int32_t l_day_ = 0;
  bool is_leap_ = false;
  std::chrono::sys_days s_date_{};
};

inline constexpr std::array<clsdate::LunarMonth, clsdate::MonthCount> clsdate::LunarMonthTable = [] {
  std::array<LunarMonth, MonthCount> months{};
  std::size_t next = 0;
  std::int32_t days_before = 0;
  const auto add = [&](std::int32_t Y, std::int32_t m, bool leap, std::int32_t length) {
    months[next++] = {static_cast<std::uint16_t>(days_before), static_cast<std::uint8_t>(Y - 1900),
                      static_cast<std::uint8_t>(m), leap};
    days_before += length;
  };
  for (std::int32_t Y = 1900; Y <= 2049; ++Y) {
    for (std::int32_t m = 1; m <= 12; ++m) {
      add(Y, m, false, MonthDays(Y, m));
      if (m == LeapMonth(Y)) add(Y, m, true, LeapDays(Y));
    }
  }
  return months;
}();

inline constexpr std::array<std::uint16_t, 150> clsdate::FirstMonthTable = [] {
  std::array<std::uint16_t, 150> firsts{};
  for (std::int32_t Y = 1901; Y <= 2049; ++Y) {
    const std::size_t i = static_cast<std::size_t>(Y - 1900);
    firsts[i] = static_cast<std::uint16_t>(firsts[i - 1] + (LeapMonth(Y - 1) == 0 ? 12 : 13));
  }
  return firsts;
}();

// The proof of the two month tables: month 1 of every lunar year begins where
// the lengths of the years before it add up to, and the years from 1900 to
// 2049 fill the day numbers 1 to LastDayNumber. lInitDate relies on it to
// find a lunar month by counting from month 1 of its year.
constexpr bool MonthTablesHoldEveryYear() {
  std::int32_t days_before = 0;
  for (std::int32_t Y = 1900; Y <= 2049; ++Y) {
    const std::size_t first = clsdate::FirstMonthTable[static_cast<std::size_t>(Y - 1900)];
    const clsdate::LunarMonth& month = clsdate::LunarMonthTable[first];
    if (month.days_before != days_before || month.year_offset != Y - 1900 || month.month != 1 || month.leap) {
      return false;
    }
    days_before += clsdate::YearDays(Y);
  }
  return days_before == clsdate::LastDayNumber;
}
static_assert(MonthTablesHoldEveryYear(), "the months of every year add up to its length");

}  // namespace qelvora
