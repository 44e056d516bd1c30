#pragma once

// A clock's reading in China's standard time, for tests that set a worksheet's clock.

#include <chrono>

#include "moment/moment.h"

namespace qelvora::testing_support {

inline Moment ChinaClock(std::chrono::year_month_day date, int hour, int minute, int second) {
  using namespace std::chrono;
  return MomentFromWall(Zone(), local_days{date} + hours{hour} + minutes{minute} + seconds{second});
}

}  // namespace qelvora::testing_support
