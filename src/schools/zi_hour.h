#pragma once

// The 子 hour under the rules. The 子 hour runs from 23:00 to 00:59; its first
// half, 23:00 to 23:59, lies on one civil date and the branch's other half on
// the next, and schools count it differently:
//
//   rule       day pillar, lunar date     the 子 hour's stem follows
//   same-day   the civil date             the civil date's day stem: the worksheet's rule
//   next-day   the next date              the next date's day stem
//   split      the civil date             the next date's day stem (夜子時)
//
// Every other hour, 00:00 to 22:59, counts the civil date under all three.
// The lunar date is the one 時間取卦 takes its year branch, month and day
// from, and the worksheet's year and month pillars follow from it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "settings/rules.h"

namespace qelvora {

// The civil days a date and whole hour 0 to 23 count under a 子時 rule.
struct ZiHourDays {
  std::chrono::year_month_day pillar_day;     // its day pillar and its lunar date
  std::chrono::year_month_day hour_stem_day;  // the day whose stem the hour pillar's stem follows
  friend constexpr bool operator==(const ZiHourDays&, const ZiHourDays&) = default;
};

ZiHourDays ZiHourDaysOf(ZiHour rule, std::chrono::year_month_day date, int hour);

struct LunarDate {
  int year = 0;   // 1900 to 2049
  int month = 0;  // 1 to 12; a leap month bears the number of the month it follows
  int day = 0;    // 1 to 30
  bool leap = false;
  friend constexpr bool operator==(const LunarDate&, const LunarDate&) = default;
};

// What a date and hour give under a 子時 rule: the four pillars as 轉換干支
// finds them for the days counted, and the lunar date of the pillar day.
struct ZiHourPillars {
  std::u16string year;
  std::u16string month;
  std::u16string day;
  std::u16string hour;
  LunarDate lunar;
  friend bool operator==(const ZiHourPillars&, const ZiHourPillars&) = default;
};

// None when a day counted lies outside the lunar table (1900-01-31 to
// 2050-01-22) or the day count (to 2100-02-28), or the hour outside 0 to 23.
std::optional<ZiHourPillars> ZiHourPillarsOf(ZiHour rule, std::chrono::year_month_day date, int hour);

}  // namespace qelvora
