#pragma once

// 月令 under the rules: the branch of the month that rules a reading, by the
// solar terms (the 節 month, 月建) or by the worksheet's lunar month pillar,
// and under 土旺用事 the eighteen days before each 立 that 土 rules. The
// solar terms are instants, so a moment is given as one: an instant of the
// clock, whatever the zone its wall time was read in.

#include <array>
#include <chrono>
#include <optional>
#include <string_view>

#include "reading/five_elements.h"
#include "settings/rules.h"

namespace qelvora {

struct JieMonth {
  std::u16string_view jie;  // the 節 that opens the month
  char16_t branch;          // the month's branch
};

// The month each 節 opens, in the order of the Gregorian year: row i holds the
// solar term of index 2 i in kSolarTermNames.
inline constexpr std::array<JieMonth, 12> kJieMonths{{
    {u"小寒", u'丑'},
    {u"立春", u'寅'},
    {u"驚蟄", u'卯'},
    {u"清明", u'辰'},
    {u"立夏", u'巳'},
    {u"芒種", u'午'},
    {u"小暑", u'未'},
    {u"立秋", u'申'},
    {u"白露", u'酉'},
    {u"寒露", u'戌'},
    {u"立冬", u'亥'},
    {u"大雪", u'子'},
}};

// The 節 month at an instant: the branch of the month opened by the last 節
// that has begun (a 節 whose instant is the moment itself has begun). None
// outside the solar terms' years, 1900 to 2100 in China's time.
std::optional<Branch> SolarMonthAt(std::chrono::sys_seconds instant);

// The branch 月令 takes under the rule: the 節 month at the instant, or the
// branch of the worksheet's month pillar (Text2, such as "丙寅"). None when
// that is not known.
std::optional<Branch> MonthCommandOf(MonthCommand rule, std::chrono::sys_seconds instant,
                                     std::u16string_view month_pillar);

// The 立 whose eighteen days hold the instant: 立春, 立夏, 立秋 or 立冬 begins
// after it, 18 × 24 hours later at most. None on any other day, and outside
// the solar terms' years.
std::optional<SeasonOpening> EarthDaysAt(std::chrono::sys_seconds instant);

// The month rule at an instant under the earth rule, for ReadingOf.
MonthRule MonthRuleAt(Earth rule, std::chrono::sys_seconds instant);

}  // namespace qelvora
