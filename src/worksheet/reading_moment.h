#pragma once

// The moment of a reading, as its date and time fields give it: the one
// place that reads it, for the solar terms around it, the reading's JSON and
// the journal, which keeps it beside when the reading was recorded.

#include <chrono>
#include <optional>
#include <string>

#include "moment/time_scales.h"
#include "worksheet/worksheet.h"

namespace qelvora {

// A reading's civil date and time, to the second, as its clock showed it.
using ReadingMoment = WallTime;

// The Gregorian date of Text13, Text14 and Text15, the hour of Text16 and
// the minute and second of Text18 ("7:9"; a minute alone is second 0), each
// a whole number as the worksheet reads numbers; none when one of them does
// not read as a date or a time of day.
std::optional<ReadingMoment> MomentOf(const Worksheet& sheet);

// "2024-03-05 07:09:03", as moment/time_text.h's DateTimeText writes it.
std::u16string MomentText(ReadingMoment moment);

}  // namespace qelvora
