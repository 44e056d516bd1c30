/*
 * Asks the C library for the local time at an instant and gets the offset by subtracting the
 * instant from it.
 */
#include "moment/system_clock.h"

#include <ctime>

namespace qelvora {

using namespace std::chrono;

Moment SystemClockMoment(Instant instant) {
  const std::time_t time = system_clock::to_time_t(instant);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &time);
#else
  localtime_r(&time, &local);
#endif
  // tm counts years from 1900 and months from 0: March 2024 arrives as 124 and 2.
  const year_month_day date = year{local.tm_year + 1900} / month{static_cast<unsigned>(local.tm_mon + 1)} /
                              day{static_cast<unsigned>(local.tm_mday)};
  const WallTime wall = local_days{date} + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
  return {wall, Zone::Fixed(wall.time_since_epoch() - instant.time_since_epoch()), instant};
}

Moment SystemClockNow() { return SystemClockMoment(floor<seconds>(system_clock::now())); }

}  // namespace qelvora
