#pragma once

// The date and time messages, shared by the lunar conversion and the four pillars.

#include <string_view>

namespace qelvora {

inline constexpr std::u16string_view kPleaseInputTimeData = u"Please input Time Data";
inline constexpr std::u16string_view kPleaseCheckYearData = u"Please Check Year Data";
inline constexpr std::u16string_view kPleaseCheckMonthData = u"Please Check Month Data";
inline constexpr std::u16string_view kPleaseCheckDayData = u"Please Check Day Data";
inline constexpr std::u16string_view kPleaseCheckTimeData = u"Please Check Time Data";

}  // namespace qelvora
