#pragma once

// The computer's clock as the user reads it, in local time.

#include <chrono>
#include <string>

#include "worksheet/worksheet.h"

namespace qelvora {

ClockReading LocalClockNow();
ClockReading LocalClockAt(std::chrono::system_clock::time_point instant);

// "2024-03-05 14:07:09", the way a journal keeps the moment of a recording.
std::string LocalClockText(const ClockReading& reading);

}  // namespace qelvora
