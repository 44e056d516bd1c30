#pragma once

// The date, time and numbers of a reading as the command line and a batch
// line give them. Each reader returns the value, or the one line that says
// what is wrong with the text; the forms are moment/time_text.h's.

#include <chrono>
#include <string>
#include <string_view>

#include "common/result.h"
#include "moment/time_scales.h"

namespace qelvora {

// YYYY-MM-DD, a day of the Gregorian calendar: "2024-02-30" is no date.
Result<std::chrono::year_month_day, std::string> ReadDate(std::string_view text);

// The hour, the minute and, if given, the second (else 0), each of one or
// two digits between colons: "14:07:09", "07:09" and "7:9" alike. The time
// from midnight.
Result<std::chrono::seconds, std::string> ReadTime(std::string_view text);

// A trigram number as the worksheet's number box reads it: a number in the
// form the conversions accept ("5", "-3", "1.5", "1e3"), given to the box as
// typed. Whether it is one a cast takes is for the cast to say.
Result<std::u16string, std::string> ReadNumber(std::string_view text);

// The wall time of a date and a time of day.
WallTime WallOf(std::chrono::year_month_day date, std::chrono::seconds time_of_day);

}  // namespace qelvora
