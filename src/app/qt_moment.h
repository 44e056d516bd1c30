#pragma once

// Qt's date and time as the core's moment: the one place where a QDateTime
// of the windows' clocks becomes a Moment.

#include <QDateTime>

#include "moment/moment.h"

namespace qelvora {

// The wall time the date-time shows, to the second (its milliseconds
// dropped), in a zone of its offset from UTC, and its instant.
Moment MomentOf(const QDateTime& time);

}  // namespace qelvora
