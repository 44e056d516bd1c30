#pragma once

// The fixed texts of the printed page. Those it shares with the companion
// window are at home elsewhere: the solar terms' in solar_term_texts.h, the
// pillars' as the roles of their fields (worksheet.h), the lunar date's and
// the note's among the names of a reading's parts (reading_captions.h).

#include <array>
#include <string_view>

#include "solar_terms/solar_term_texts.h"
#include "worksheet/reading_captions.h"

namespace qelvora {

inline constexpr std::u16string_view kGregorianCaption = u"西曆";
inline constexpr std::u16string_view kPillarsCaption = u"四柱";
inline constexpr std::u16string_view kVoidCaption = u"空亡";
inline constexpr std::u16string_view kCastCaption = u"起卦";
inline constexpr std::u16string_view kLowerNumber = u"下卦數";
inline constexpr std::u16string_view kUpperNumber = u"上卦數";
inline constexpr std::u16string_view kOutOfDateNotice = u"部分結果與目前的輸入不符";

inline constexpr std::u16string_view kTextsCaption = u"經文";
inline constexpr std::u16string_view kJudgementLabel = u"卦辭";
inline constexpr std::u16string_view kTuanLabel = u"彖曰";
inline constexpr std::u16string_view kImageLabel = u"象曰";
inline constexpr std::u16string_view kLineTextLabel = u"爻辭";
// Where the second page ends before the note does.
inline constexpr std::u16string_view kElided = u"（以下從略）";

// The lunar date in words. A leap month bears the number of the month it follows.
inline constexpr std::u16string_view kLeapWord = u"閏";
inline constexpr std::u16string_view kYearWord = u"年";
// By month, 1 to 12.
inline constexpr std::array<std::u16string_view, 12> kLunarMonthNames{
    u"正月", u"二月", u"三月", u"四月", u"五月", u"六月", u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};
// By day, 1 to 30.
inline constexpr std::array<std::u16string_view, 30> kLunarDayNames{
    u"初一", u"初二", u"初三", u"初四", u"初五", u"初六", u"初七", u"初八", u"初九", u"初十",
    u"十一", u"十二", u"十三", u"十四", u"十五", u"十六", u"十七", u"十八", u"十九", u"二十",
    u"廿一", u"廿二", u"廿三", u"廿四", u"廿五", u"廿六", u"廿七", u"廿八", u"廿九", u"三十"};

}  // namespace qelvora
