#pragma once

// A reading under the rules of the schools: its 月令 and the element that
// rules, found at the instant of its moment, and its 乾坤互卦.

#include <chrono>

#include "reading/reading.h"
#include "settings/rules.h"

namespace qelvora {

// The month the reading takes and how its ruler is found. cast.month is the
// worksheet's month, as LastCast gives it: it stays under lunar, and the 節
// month at the instant takes its place under solar (none outside the solar
// terms' years, 1900 to 2100, so no strength then).
struct RuledCast {
  CastInput cast;
  ReadingRules rules;
};
RuledCast RuledCastOf(const Rules& rules, CastInput cast, std::chrono::sys_seconds instant);

Reading ReadingUnder(const Rules& rules, const CastInput& cast, std::chrono::sys_seconds instant);

}  // namespace qelvora
