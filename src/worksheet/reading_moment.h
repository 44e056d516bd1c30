#pragma once

// The moment of a reading, as its date and time fields give it: the one
// place that reads it, for the solar terms around it, the reading's JSON and
// the journal, which keeps it beside when the reading was recorded.

#include <optional>
#include <string>

#include "moment/moment.h"
#include "worksheet/worksheet.h"

namespace qelvora {

// The moment a clock of `zone` showing the fields names: the Gregorian date
// of Text13, Text14 and Text15, the hour of Text16 and the minute and second
// of Text18 ("7:9"; a minute alone is second 0), each a whole number as the
// worksheet reads numbers; none when one of them does not read as a date or
// a time of day. A wall time the zone skipped or showed twice reads as
// MomentFromWall reads it.
std::optional<Moment> MomentOf(const Worksheet& sheet, const Zone& zone);

// "2024-03-05 07:09:03", as moment/time_text.h's DateTimeText writes it.
std::u16string MomentText(WallTime wall);

}  // namespace qelvora
