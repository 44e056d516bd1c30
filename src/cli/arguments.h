#pragma once

// The date, time and numbers of a reading as the command line and a batch
// line give them. Each reader returns the value, or the one line that says
// what is wrong with the text.

#include <chrono>
#include <string>
#include <string_view>

#include "common/result.h"
#include "worksheet/worksheet.h"

namespace qelvora {

struct TimeOfDay {
  int hour = 0;    // 0 to 23
  int minute = 0;  // 0 to 59
  int second = 0;  // 0 to 59
};

// YYYY-MM-DD, a day of the Gregorian calendar: "2024-02-30" is no date.
Result<std::chrono::year_month_day, std::string> ReadDate(std::string_view text);

// The hour, the minute and, if given, the second (else 0), each of one or
// two digits between colons: "14:07:09", "07:09" and "7:9" alike.
Result<TimeOfDay, std::string> ReadTime(std::string_view text);

// A trigram number as the worksheet's number box reads it: a number in the
// form the conversions accept ("5", "-3", "1.5", "1e3"), given to the box as
// typed. Whether it is one a cast takes is for the cast to say.
Result<std::u16string, std::string> ReadNumber(std::string_view text);

ClockReading ClockAt(std::chrono::year_month_day date, TimeOfDay time);

}  // namespace qelvora
