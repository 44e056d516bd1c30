#include "schools/zi_hour.h"

#include "calendar/clsdate.h"
#include "pillars/four_pillars.h"

namespace qelvora {

using namespace std::chrono;

ZiHourDays ZiHourDaysOf(ZiHour rule, year_month_day date, int hour) {
  if (hour != 23 || rule == ZiHour::SameDay) return {date, date};
  const year_month_day next{sys_days{date} + days{1}};
  if (rule == ZiHour::NextDay) return {next, next};
  return {date, next};
}

std::optional<ZiHourPillars> ZiHourPillarsOf(ZiHour rule, year_month_day date, int hour) {
  if (hour < 0 || hour > 23 || !date.ok()) return std::nullopt;
  const ZiHourDays counted = ZiHourDaysOf(rule, date, hour);
  const year_month_day& civil = counted.pillar_day;
  clsdate lunar;
  if (!lunar.sInitDate(static_cast<int>(civil.year()), static_cast<int>(unsigned{civil.month()}),
                       static_cast<int>(unsigned{civil.day()}))) {
    return std::nullopt;
  }
  const std::optional<std::u16string> day = DayPillar(civil);
  const std::optional<std::u16string> stem_day = DayPillar(counted.hour_stem_day);
  if (!day || !stem_day) return std::nullopt;

  ZiHourPillars pillars;
  pillars.year = YearPillar(static_cast<std::int16_t>(lunar.lYear()));
  pillars.month = MonthPillar(pillars.year[0], lunar.lMonth()).value();
  pillars.day = *day;
  pillars.hour = HourPillar((*stem_day)[0], hour).value();
  pillars.lunar = {lunar.lYear(), lunar.lMonth(), lunar.lDay(), lunar.IsLeap()};
  return pillars;
}

}  // namespace qelvora
