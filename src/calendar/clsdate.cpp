/*
 * Converts between solar and lunar dates by way of a day number, the count of days since
 * 1900-01-30. sInitDate looks up the lunar month that holds the number; lInitDate finds the month
 * first, adds the day and turns the sum into a solar date. Both finish their checks before the
 * first assignment, so a refused date leaves no field half changed.
 */
#include "calendar/clsdate.h"

#include <algorithm>

#include "common/stems_branches.h"

namespace qelvora {
namespace {

using namespace std::chrono;

constexpr sys_days kDayZero{1900y / January / 30};  // day number 0; lunar 1900 begins the day after

constexpr std::int32_t FloorMod(std::int64_t a, std::int32_t b) {
  // In C++ the result of % takes the sign of a: for 1863, GanZhi passes -1 and gets 59, the last
  // place of the cycle, not -1.
  const auto r = static_cast<std::int32_t>(a % b);
  return r < 0 ? r + b : r;
}

}  // namespace

std::int32_t clsdate::sWeekDay() const {
  // Year 0 means that no date was set; s_date_ would then still be 1970-01-01, a Thursday, and
  // read as 5.
  if (l_year_ == 0) return 0;
  return static_cast<std::int32_t>(weekday{s_date_}.c_encoding()) + 1;
}

bool clsdate::IsToday(std::int32_t Y, std::int32_t m, std::int32_t d, year_month_day today) {
  return static_cast<int>(today.year()) == Y && static_cast<std::int64_t>(unsigned{today.month()}) == m &&
         static_cast<std::int64_t>(unsigned{today.day()}) == d;
}

std::u16string clsdate::GanZhi(std::int32_t num) {
  const std::int32_t a = FloorMod(std::int64_t{num} - 1864, 60);
  return SixtyCyclePair(a);
}

std::u16string clsdate::YearAttribute(std::int32_t Y) {
  return {AnimalTable[static_cast<std::size_t>(FloorMod(std::int64_t{Y} - 1900, 12))]};
}

DateResult clsdate::sInitDate(std::int32_t Y, std::int32_t m, std::int32_t d) {
  if (m < 1 || m > 12 || d < 1 || d > 31) return Unexpected{DateError::NoSuchDate};
  if (Y < 1900 || Y > 2050) return Unexpected{DateError::OutsideTable};
  const year_month_day date{year{Y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
  if (!date.ok()) return Unexpected{DateError::NoSuchDate};
  const sys_days s_date{date};
  const auto day_number = static_cast<std::int32_t>((s_date - kDayZero).count());
  // The year check lets in all of 1900 and 2050; here 1900-01-30 (day 0) and 2050-01-23 (day
  // 54780) drop out.
  if (day_number < 1 || day_number > LastDayNumber) return Unexpected{DateError::OutsideTable};

  const LunarMonth& lunar = LunarMonthTable[MonthOfDayNumber(day_number)];
  s_year_ = Y;
  s_month_ = m;
  s_day_ = d;
  s_date_ = s_date;
  l_year_ = 1900 + lunar.year_offset;
  l_month_ = lunar.month;
  l_day_ = day_number - lunar.days_before;
  is_leap_ = lunar.leap;
  return std::monostate{};
}

DateResult clsdate::lInitDate(std::int32_t Y, std::int32_t m, std::int32_t d, bool LeapFlag) {
  if (Y < 1900 || Y > 2049) return Unexpected{DateError::OutsideTable};
  if (m < 1 || m > 12) return Unexpected{DateError::NoSuchDate};
  const std::int32_t leap_month = LeapMonth(Y);
  const bool leap = LeapFlag && m == leap_month;
  if (d < 1 || d > (leap ? LeapDays(Y) : MonthDays(Y, m))) return Unexpected{DateError::NoSuchDate};

  // A leap month comes right after the regular month whose number it bears.
  const std::size_t place = FirstMonthTable[static_cast<std::size_t>(Y - 1900)] + static_cast<std::size_t>(m - 1) +
                            (leap || (leap_month > 0 && m > leap_month) ? 1 : 0);
  // In 1900, whose leap month follows month 8, month 8 is at place 7, the leap month at 8 and
  // month 9 at 9.
  const std::int32_t day_number = LunarMonthTable[place].days_before + d;

  const sys_days s_date = kDayZero + days{day_number};
  const year_month_day date{s_date};
  s_year_ = static_cast<int>(date.year());
  s_month_ = static_cast<std::int32_t>(unsigned{date.month()});
  s_day_ = static_cast<std::int32_t>(unsigned{date.day()});
  s_date_ = s_date;
  l_year_ = Y;
  l_month_ = m;
  l_day_ = d;
  is_leap_ = leap;
  return std::monostate{};
}

std::size_t clsdate::MonthOfDayNumber(std::int32_t day_number) {
  // A lunar month begins within two days of the matching multiple of the
  // mean lunation, 29.530589 days, so the guess from it is the month or the
  // one after.
  constexpr auto guess = [](std::int32_t n) {
    // For the last days of the table the quotient is one past the last place, hence the min.
    return std::min(static_cast<std::size_t>(((n + 14) * std::int64_t{35508}) >> 20), MonthCount - 1);
  };
  // Tries every day number while compiling, so a table edit that breaks the guess does not build.
  static_assert([guess] {
    for (std::int32_t n = 1; n <= LastDayNumber; ++n) {
      const std::size_t g = guess(n);
      const std::size_t place = LunarMonthTable[g].days_before >= n ? g - 1 : g;
      const std::int32_t end = place + 1 < MonthCount ? LunarMonthTable[place + 1].days_before : LastDayNumber;
      if (LunarMonthTable[place].days_before >= n || end < n) return false;
    }
    return true;
  }());
  const std::size_t g = guess(day_number);
  // The comparison subtracts 1 when the guessed month starts too late: day 16 guesses place 1, but
  // 29 days come before that month, so the place is 0.
  return g - (LunarMonthTable[g].days_before >= day_number);
}

}  // namespace qelvora
