#pragma once

// The computer's own clock as its user reads it: the instant, and the wall
// time of the system's zone (TZ or /etc/localtime on Linux, the zone set in
// Windows), held with the offset the system gave for that instant.

#include "moment/moment.h"

namespace qelvora {

// The moment the system's clock shows at an instant.
Moment SystemClockMoment(Instant instant);

// The same for now.
Moment SystemClockNow();

}  // namespace qelvora
