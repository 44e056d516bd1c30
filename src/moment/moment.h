#pragma once

// A reading's moment: the date and time of day a clock showed, to the
// second, the zone that clock kept, and the instant they name together, as
// Hinnant's zoned_time pairs a zone with a time point. Every result of a
// reading is computed from one of these; its texts are in time_text.h.

#include <chrono>

#include "moment/time_scales.h"
#include "moment/zone.h"

namespace qelvora {

struct Moment {
  WallTime wall;  // as the clock showed it
  Zone zone;
  Instant instant;

  std::chrono::seconds Offset() const { return wall.time_since_epoch() - instant.time_since_epoch(); }
  friend bool operator==(const Moment&, const Moment&) = default;
};

// The moment of an instant in a zone: the wall time its clocks showed then.
Moment MomentAt(const Zone& zone, Instant instant);

// The moment a clock of the zone showing `wall` names. Where the zone's
// clocks skipped that wall time (set forward over it) or showed it twice
// (set back over it), the offset in force before the change reads it: 02:30
// on the night the clocks went from 02:00 to 03:00 is the instant they would
// have shown 03:30, and a repeated 01:30 is the first of the two. The wall
// time is kept as given; Lookup tells such a wall time apart.
Moment MomentFromWall(const Zone& zone, WallTime wall);

}  // namespace qelvora
