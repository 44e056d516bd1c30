#include "app/qt_moment.h"

#include <chrono>

namespace qelvora {

Moment MomentOf(const QDateTime& time) {
  using namespace std::chrono;
  const QDate date = time.date();
  const QTime clock = time.time();
  const WallTime wall = local_days{year{date.year()} / month{static_cast<unsigned>(date.month())} /
                                   day{static_cast<unsigned>(date.day())}} +
                        hours{clock.hour()} + minutes{clock.minute()} + seconds{clock.second()};
  const Instant instant{seconds{time.toSecsSinceEpoch()}};
  return {wall, Zone::Fixed(wall.time_since_epoch() - instant.time_since_epoch()), instant};
}

}  // namespace qelvora
