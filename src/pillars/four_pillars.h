#pragma once

// The four pillars of a moment (year, month, day and hour, each a stem and a
// branch) and the day's void branches: the 轉換干支 command, and the pillars
// one by one for what counts them otherwise, such as the solar terms. The
// tables they read are in pillar_tables.h.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "worksheet/worksheet.h"

namespace qelvora {

// 轉換干支: the year, month, day and hour pillars and the void branches of the day.
void ComputeFourPillars(Worksheet& sheet);

// The pillars one by one, as 轉換干支 finds them, for a count of years or
// months other than the worksheet's lunar one. Each is a stem and a branch.

// The year pillar of year number -6 to 32759.
std::u16string YearPillar(std::int16_t year_no);

// The month pillar of month 1 (寅) to 12 (丑) of a year whose stem is
// year_stem; none for another month or a character that is no stem.
std::optional<std::u16string> MonthPillar(char16_t year_stem, int month);

// The day pillar by the worksheet's day count, for a date from 1 January 1900
// to 28 February 2100; none for another date.
std::optional<std::u16string> DayPillar(std::chrono::year_month_day date);

// The hour pillar of whole hour 0 to 23 on a day whose stem is day_stem; none
// for another hour or a character that is no stem.
std::optional<std::u16string> HourPillar(char16_t day_stem, int hour);

}  // namespace qelvora
