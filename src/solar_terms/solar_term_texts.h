#pragma once

// The words in which the companion window and the printed page speak of the
// solar terms around a reading's moment.

#include <string_view>

namespace qelvora {

inline constexpr std::u16string_view kSolarTermsCaption = u"節氣";
inline constexpr std::u16string_view kPreviousTerm = u"前一節氣";
inline constexpr std::u16string_view kNextTerm = u"後一節氣";
// After a term's instant, which is China's standard time whatever the reading's zone.
inline constexpr std::u16string_view kChinaTime = u"（中國時間，UTC+8）";
inline constexpr std::u16string_view kOutsideSolarTermYears = u"1900 至 2100 年以外，沒有節氣可查";
inline constexpr std::u16string_view kNoMoment = u"西曆日期或時間不明，無法查節氣";

}  // namespace qelvora
