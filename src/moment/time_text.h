#pragma once

// Every text form of a date, a time and a moment that the programs write or
// read, each with one formatter and one parser. The formatters never fail;
// they write years 0 to 9999 as four digits (others with their sign and at
// least four digits, which no parser here reads back). The strict parsers
// accept exactly what their formatter writes, with any values in range; the
// lenient ones are for what a person types, and each says what it takes.
// A parser fails with Malformed when the text has not the form, and with
// OutOfRange when it has but names no such day, time or offset
// ("2024-02-30", "24:00", "+15:00").

#include <chrono>
#include <string>
#include <string_view>

#include "common/result.h"
#include "moment/moment.h"

namespace qelvora {

enum class TimeTextError {
  Malformed,   // not the form the parser reads
  OutOfRange,  // the form, but no such day, time of day or offset
};

// A wall time with the offset from UTC that a text gave it.
struct OffsetWallTime {
  WallTime wall;
  std::chrono::seconds offset{};  // wall time minus UTC
  Instant instant() const { return InstantAtOffset(wall, offset); }
  friend bool operator==(const OffsetWallTime&, const OffsetWallTime&) = default;
};

// "2024-03-05"
std::string DateText(std::chrono::year_month_day date);
Result<std::chrono::year_month_day, TimeTextError> ParseDate(std::string_view text);

// "2024-03-05 14:07:09": a clock's reading, as the journal keeps the moment of a recording.
std::string DateTimeText(WallTime wall);
Result<WallTime, TimeTextError> ParseDateTime(std::string_view text);

// "2024-03-05 14:07": the window's minutes; the seconds are dropped, not rounded.
std::string DateMinuteText(WallTime wall);
Result<WallTime, TimeTextError> ParseDateMinute(std::string_view text);

// "2024-03-05T14:07:09": a wall time in ISO 8601, with no offset.
std::string IsoWallText(WallTime wall);
Result<WallTime, TimeTextError> ParseIsoWall(std::string_view text);

// "+08:00", "-05:30": an offset from UTC, −23:59 to +23:59; an offset with
// seconds (a zone's local mean time of long ago) as "+08:05:43". The parser
// takes both.
std::string OffsetText(std::chrono::seconds offset);
Result<std::chrono::seconds, TimeTextError> ParseOffset(std::string_view text);

// "2024-03-05T14:07:09+08:00": ISO 8601 with the offset (RFC 3339).
std::string IsoText(WallTime wall, std::chrono::seconds offset);
std::string IsoText(const Moment& moment);
Result<OffsetWallTime, TimeTextError> ParseIso(std::string_view text);

// "2024-03-05T14:07+08:00": the same to the minute; the seconds are dropped, not rounded.
std::string IsoMinuteText(WallTime wall, std::chrono::seconds offset);
Result<OffsetWallTime, TimeTextError> ParseIsoMinute(std::string_view text);

// "2024-03-05T06:07:09.123Z": an instant on UTC's scale to the millisecond.
// The parser also takes it without the milliseconds: "2024-03-05T06:07:09Z".
std::string UtcText(std::chrono::sys_time<std::chrono::milliseconds> instant);
Result<std::chrono::sys_time<std::chrono::milliseconds>, TimeTextError> ParseUtc(std::string_view text);

// Lenient: a Gregorian date as four digits of the year, then "-", the month
// in one or two digits, "-", the day in one or two: "2024-03-05", "2024-3-5".
Result<std::chrono::year_month_day, TimeTextError> ParseLenientDate(std::string_view text);

// Lenient: a time of day as hours ":" minutes, optionally ":" seconds, each
// in one or two digits: "7:9" and "07:09" are 07:09:00, "14:7:9" is 14:07:09.
// Gives the time from midnight, 0 to 23:59:59.
Result<std::chrono::seconds, TimeTextError> ParseLenientTimeOfDay(std::string_view text);

}  // namespace qelvora
