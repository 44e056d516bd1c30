#pragma once

// The words of the rules: each choice as the settings file and the command
// line spell it, as the line of rules shows it, and in a phrase for a settings
// dialog; each rule with its label and a sentence on what it changes. A rule's
// choices are rows in the order of its enum, the default first.

#include <array>
#include <string_view>

#include "settings/rules.h"

namespace qelvora::rule_words {

inline constexpr std::array<ChoiceWords, 2> kMonthCommand{{
    {"solar", u"節氣", u"節氣月（月建）：寅月自立春起，卯月自驚蟄起，……丑月自小寒起"},
    {"lunar", u"陰曆", u"陰曆月：工作表的月柱"},
}};
inline constexpr std::array<ChoiceWords, 2> kEarth{{
    {"whole-month", u"四季月", u"辰、戌、丑、未四個月整月屬土"},
    {"eighteen-days", u"十八日", u"土旺用事：立春、立夏、立秋、立冬前十八日屬土，其餘日子各從其季"},
}};
inline constexpr std::array<ChoiceWords, 3> kZiHour{{
    {"same-day", u"同日", u"二十三時起仍屬當日：日柱、陰曆日與子時天干皆從當日"},
    {"next-day", u"次日", u"二十三時起即為次日：日柱、時間取卦的陰曆日與子時天干皆從次日"},
    {"split", u"夜子", u"夜子時：日柱與陰曆日仍從當日，子時天干從次日"},
}};
inline constexpr std::array<ChoiceWords, 2> kQianKun{{
    {"lines", u"依爻", u"依爻取互：二至四爻為下卦，三至五爻為上卦；乾、坤之互卦即其本卦"},
    {"changed", u"互其變卦", u"乾坤無互，互其變卦：乾為天、坤為地取其變卦之互卦"},
}};
inline constexpr std::array<ChoiceWords, 3> kTimeBasis{{
    {"clock", u"鐘錶", u"依所輸入的時間"},
    {"standard", u"標準時", u"時區的標準時間：扣除夏令時間"},
    {"solar", u"真太陽時", u"所在經度的真太陽時：地方平時加均時差"},
}};
inline constexpr std::array<ChoiceWords, 2> kNumberOrder{{
    {"upper-first", u"先上", u"先得為上卦：先給的數為上卦"},
    {"lower-first", u"先下", u"先給的數為下卦，如工作表兩個方框由左至右"},
}};
inline constexpr std::array<ChoiceWords, 2> kStrokes{{
    {"written", u"今寫", u"今日寫法的筆畫：Unihan 的 kTotalStrokes，兩說並存者取繁體"},
    {"kangxi", u"康熙", u"康熙字典的筆畫：部首以原形計，如氵作水四畫、艹作艸六畫"},
}};

// In the order of RuleKey.
inline constexpr std::array<RuleWords, kRuleCount> kRules{{
    {RuleKey::MonthCommand, "month_command", "--month-command", u"月令",
     u"月令的地支與當令的五行，因而體、用的旺相休囚死", kMonthCommand, {}},
    {RuleKey::Earth, "earth", "--earth", u"土旺", u"何時由土當令，因而體、用的旺相休囚死", kEarth, {}},
    {RuleKey::ZiHour, "zi_hour", "--zi-hour", u"子時",
     u"二十三時至二十四時的日柱、時柱與時間取卦所用的陰曆日，因而所起之卦", kZiHour, {}},
    {RuleKey::QianKun, "qian_kun", "--qian-kun", u"乾坤互卦", u"乾為天、坤為地的互卦及其與體卦的生剋", kQianKun,
     {}},
    {RuleKey::TimeBasis, "time_basis", "--time-basis", u"時間", u"一切結果所依的時刻", kTimeBasis, {}},
    {RuleKey::Zone, "zone", "--zone", u"時區", u"所輸入時間所屬的時區；節氣與其時刻相比", {},
     u"+08:00（中國標準時間）或 IANA 時區名稱，如 Asia/Taipei"},
    {RuleKey::Longitude, "longitude", "--longitude", u"經度", u"真太陽時所用的經度", {},
     u"東經度數，西經為負，如 121.5"},
    {RuleKey::NumberOrder, "number_order", "--number-order", u"數序",
     u"命令列所給兩數何者為上卦；工作表的兩個方框不變", kNumberOrder, {}},
    {RuleKey::Strokes, "strokes", "--strokes", u"筆畫", u"字占所數每個字的筆畫，因而所起之卦", kStrokes, {}},
}};

inline constexpr std::u16string_view kRulesLineOpen = u"依：";
inline constexpr std::u16string_view kRulesLineSeparator = u" · ";
inline constexpr std::u16string_view kLongitudeEast = u"東經 ";
inline constexpr std::u16string_view kLongitudeWest = u"西經 ";
inline constexpr std::u16string_view kDegrees = u"°";

// A refused value: 「sola」不是 month_command 的選項；可選：solar、lunar, or
// 「east」不是 longitude 的值；須為東經度數，西經為負，如 121.5
inline constexpr std::u16string_view kValueOpen = u"「";
inline constexpr std::u16string_view kIsNot = u"」不是 ";
inline constexpr std::u16string_view kChoicesAre = u" 的選項；可選：";
inline constexpr std::u16string_view kChoiceSeparator = u"、";
inline constexpr std::u16string_view kValueShouldBe = u" 的值；須為";

}  // namespace qelvora::rule_words
