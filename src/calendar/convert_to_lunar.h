#pragma once

// The calendar room: the 轉換陰曆時間 command, which reads the lunar date of
// the Gregorian one through clsdate (clsdate.h, the lunar calendar of 1900 to
// 2049 from its table), and the lunar date as a reader writes it.

#include <string>
#include <string_view>

#include "worksheet/worksheet.h"

namespace qelvora {

// What stands before the number of a leap month in Text11: leap month 4 is "    4".
inline constexpr std::u16string_view kLeapMonthMark = u"    ";
// What marks a leap month where the date is shown to a reader: 閏4 (the leap
// month after month 4).
inline constexpr std::u16string_view kLeapMonthWord = u"閏";

// The month of Text11 as a reader writes it: "閏4" for "    4", any other text as it is.
std::u16string LunarMonthShown(std::u16string_view month_field);

// The lunar date of Text10, Text11 and Text12 as a reader writes it:
// "2023年閏2月20日"; empty while any of the three is.
std::u16string LunarDateShown(const Worksheet& sheet);
std::u16string LunarDateShown(std::u16string_view year, std::u16string_view month_field, std::u16string_view day);

// 轉換陰曆時間: converts the Gregorian date in Text13 to Text15 to the lunar
// date in Text10 (year), Text11 (month) and Text12 (day). It first checks that
// Text13 to Text16 and Text18 are filled, then the year (a whole 1912 to
// 2048), the month (a whole 1 to 12), the hour (0 to 24) and the day (a whole
// 1 to the month's last day), and at the first that fails shows its message
// and changes no field.
void ConvertToLunar(Worksheet& sheet);

}  // namespace qelvora
