/*
 * Builds moments from an instant or a wall time, leaving the rules to Zone.
 */
#include "moment/moment.h"

namespace qelvora {

Moment MomentAt(const Zone& zone, Instant instant) { return {zone.WallAt(instant), zone, instant}; }

Moment MomentFromWall(const Zone& zone, WallTime wall) {
  return {wall, zone, zone.Lookup(wall).with_offset_before};
}

}  // namespace qelvora
