#pragma once

// The two scales every moment of the programs is told on, to the second, as
// the standard library names them: an instant (sys_seconds, UTC, leap
// seconds not counted) and a wall time (local_seconds: a date and a time of
// day as a clock shows it, in no zone until one is given).

#include <chrono>

namespace qelvora {

using Instant = std::chrono::sys_seconds;
using WallTime = std::chrono::local_seconds;

// The wall time `offset` ahead of UTC at an instant, and back.
constexpr WallTime WallAtOffset(Instant instant, std::chrono::seconds offset) {
  return WallTime{instant.time_since_epoch() + offset};
}
constexpr Instant InstantAtOffset(WallTime wall, std::chrono::seconds offset) {
  return Instant{wall.time_since_epoch() - offset};
}

}  // namespace qelvora
