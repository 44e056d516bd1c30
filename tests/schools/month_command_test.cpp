#include "schools/month_command.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "common/stems_branches.h"
#include "solar_terms/solar_terms.h"
#include "support/text.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using testing_support::Utf8;

// China's civil time is UTC+8.
sys_seconds InstantOf(local_seconds china_time) { return sys_seconds{china_time.time_since_epoch()} - hours{8}; }

std::string TimeText(sys_seconds instant) {
  const local_seconds china{(instant + hours{8}).time_since_epoch()};
  return InstantText(floor<minutes>(china)) + " +" + std::to_string((china - floor<minutes>(china)).count()) + "s";
}

// Every solar term from the last one of 1911 to the first of 2049.
std::vector<SolarTerm> TermsOf1912To2048() {
  std::vector<SolarTerm> terms{SolarTermsAround(InstantOf(local_days{1912y / January / 1}))->previous};
  while (year_month_day{floor<days>(terms.back().instant)}.year() < 2049y) {
    terms.push_back(SolarTermsAround(terms.back().Utc())->next);
  }
  return terms;
}

bool IsJie(const SolarTerm& term) { return term.index % 2 == 0; }

Branch NextBranch(Branch branch) { return *BranchOf(kBranches[static_cast<std::size_t>(branch.Number() % 12)]); }

std::string BranchText(std::optional<Branch> branch) {
  return branch ? Utf8(std::u16string_view(kBranches).substr(static_cast<std::size_t>(branch->Number() - 1), 1))
                : "none";
}

// 寅 from 立春, and each 節 after opens the next branch; 中氣 open nothing.
// Checked at every term of 1912 to 2048, a second and an hour on either side.
TEST(SolarMonth, EachJieOpensTheNextBranchFromYinAtLichun) {
  std::optional<Branch> month;  // known from the first 立春 on
  int jie_seen = 0;
  for (const SolarTerm& term : TermsOf1912To2048()) {
    if (term.Name() == u"立春") month = Branch(u'寅');
    else if (IsJie(term) && month) month = NextBranch(*month);
    if (!month) continue;
    const sys_seconds instant = InstantOf(term.instant);
    SCOPED_TRACE(Utf8(term.Name()) + " " + TimeText(instant));
    for (seconds offset : {seconds{0}, seconds{1}, seconds{3600}}) {
      EXPECT_EQ(BranchText(SolarMonthAt(instant + offset)), BranchText(month)) << "+" << offset.count() << " s";
    }
    for (seconds offset : {seconds{1}, seconds{3600}}) {
      const std::optional<Branch> earlier = SolarMonthAt(instant - offset);
      if (IsJie(term)) {
        EXPECT_TRUE(earlier && NextBranch(*earlier) == *month) << BranchText(earlier) << " -" << offset.count() << " s";
      } else {
        EXPECT_EQ(BranchText(earlier), BranchText(month)) << "a 中氣 opens no month";
      }
    }
    jie_seen += IsJie(term);
    if (HasFailure()) return;
  }
  EXPECT_EQ(jie_seen, 12 * (2048 - 1912 + 1));  // from 立春 of 1912 to 小寒 of 2049
}

// Every day of 1912 to 2048, at midnight and at noon China time: the month of
// the last 節 begun, and the month the solar pillars give.
TEST(SolarMonth, EveryDayHasTheMonthOfTheLastJieBegunAsTheSolarPillarsHaveIt) {
  const std::vector<SolarTerm> terms = TermsOf1912To2048();
  std::size_t next = 0;
  std::optional<Branch> month;
  for (sys_days day{1912y / January / 1}; day <= sys_days{2048y / December / 31} && !HasFailure(); day += days{1}) {
    for (hours hour : {hours{0}, hours{12}}) {
      const local_seconds moment{(day + hour).time_since_epoch()};
      for (; next < terms.size() && local_seconds{terms[next].instant} <= moment; ++next) {
        if (terms[next].Name() == u"立春") month = Branch(u'寅');
        else if (IsJie(terms[next]) && month) month = NextBranch(*month);
      }
      if (!month) continue;
      const std::optional<Branch> found = SolarMonthAt(InstantOf(moment));
      const std::optional<SolarPillarSet> pillars = SolarPillars(MomentFromWall(Zone(), moment));
      EXPECT_EQ(BranchText(found), BranchText(month)) << TimeText(InstantOf(moment));
      ASSERT_TRUE(pillars);
      EXPECT_EQ(pillars->month[1], month->Char()) << TimeText(InstantOf(moment));
    }
  }
}

TEST(SolarMonth, NoneOutsideTheSolarTermsYears) {
  EXPECT_EQ(SolarMonthAt(InstantOf(local_days{1900y / January / 1} - seconds{1})), std::nullopt);
  EXPECT_EQ(SolarMonthAt(InstantOf(local_days{1900y / January / 1})), Branch(u'子'));  // 大雪 of 1899 has begun
  EXPECT_EQ(SolarMonthAt(InstantOf(local_days{2101y / January / 1})), std::nullopt);
}

TEST(MonthCommand, SolarTakesTheJieMonthAndLunarTheMonthPillar) {
  // 2024-02-05 noon: lunar month 12 of 2023 (乙丑), a day after 立春.
  const sys_seconds instant = InstantOf(local_days{2024y / February / 5} + hours{12});
  EXPECT_EQ(MonthCommandOf(MonthCommand::Solar, instant, u"乙丑"), Branch(u'寅'));
  EXPECT_EQ(MonthCommandOf(MonthCommand::Lunar, instant, u"乙丑"), Branch(u'丑'));
  EXPECT_EQ(MonthCommandOf(MonthCommand::Solar, instant, u""), Branch(u'寅'));
  EXPECT_EQ(MonthCommandOf(MonthCommand::Lunar, instant, u""), std::nullopt);
}

// The 四立 and the seasons they open, by name.
const std::map<std::u16string_view, SeasonOpening> kOpenings{
    {u"立春", SeasonOpening::Spring},
    {u"立夏", SeasonOpening::Summer},
    {u"立秋", SeasonOpening::Autumn},
    {u"立冬", SeasonOpening::Winter},
};

// 土旺用事: from 18 × 24 hours before each 立 up to the 立 itself, checked at
// both ends of every such stretch of 1912 to 2048.
TEST(EarthDays, TheEighteenDaysBeforeEachLiBelongToIt) {
  int openings_seen = 0;
  for (const SolarTerm& term : TermsOf1912To2048()) {
    const auto opening = kOpenings.find(term.Name());
    if (opening == kOpenings.end()) continue;
    ++openings_seen;
    const sys_seconds li = InstantOf(term.instant);
    SCOPED_TRACE(Utf8(term.Name()) + " " + TimeText(li));
    EXPECT_EQ(EarthDaysAt(li - days{18} - seconds{1}), std::nullopt);
    EXPECT_EQ(EarthDaysAt(li - days{18}), opening->second);
    EXPECT_EQ(EarthDaysAt(li - seconds{1}), opening->second);
    EXPECT_EQ(EarthDaysAt(li), std::nullopt);
  }
  EXPECT_EQ(openings_seen, 4 * (2048 - 1912 + 1));
}

// Every noon of 1912 to 2048: 18 earth days before each 立 make 72 a year,
// all in the months that end a season, and whole months have none.
TEST(EarthDays, EveryYearHasSeventyTwoEarthDaysInTheMonthsThatEndASeason) {
  for (int year = 1912; year <= 2048; ++year) {
    int earth_days = 0;
    for (sys_days day{std::chrono::year{year} / January / 1}; day < sys_days{std::chrono::year{year + 1} / January / 1};
         day += days{1}) {
      const sys_seconds noon = InstantOf(local_seconds{(day + hours{12}).time_since_epoch()});
      const MonthRule rule = MonthRuleAt(Earth::EighteenDays, noon);
      EXPECT_EQ(rule.earth_days, EarthDaysAt(noon));
      EXPECT_EQ(MonthRuleAt(Earth::WholeMonth, noon).earth_days, std::nullopt);
      if (!rule.earth_days) continue;
      ++earth_days;
      EXPECT_EQ(RulerOf(*SolarMonthAt(noon)), Element::Earth) << TimeText(noon);
    }
    EXPECT_EQ(earth_days, 72) << year;
  }
}

}  // namespace
}  // namespace qelvora
