#include "schools/month_command.h"

#include <cstddef>

#include "reading/reading.h"
#include "solar_terms/solar_terms.h"

namespace qelvora {
namespace {

using namespace std::chrono;

constexpr bool JieInTermOrder() {
  for (std::size_t i = 0; i < kJieMonths.size(); ++i) {
    if (kJieMonths[i].jie != kSolarTermNames[2 * i]) return false;
  }
  return true;
}
static_assert(JieInTermOrder(), "row i holds the 節 of term index 2 i");

// The 立 that opens the month of a branch; none for a month no season opens with.
std::optional<SeasonOpening> OpeningOf(Branch month) {
  if (month == Branch(u'寅')) return SeasonOpening::Spring;
  if (month == Branch(u'巳')) return SeasonOpening::Summer;
  if (month == Branch(u'申')) return SeasonOpening::Autumn;
  if (month == Branch(u'亥')) return SeasonOpening::Winter;
  return std::nullopt;
}

}  // namespace

std::optional<Branch> SolarMonthAt(sys_seconds instant) {
  const std::optional<TermsAround> around = SolarTermsAround(instant);
  if (!around) return std::nullopt;
  const std::size_t jie = static_cast<std::size_t>(around->previous.index / 2);
  return BranchOf(kJieMonths[jie].branch);
}

std::optional<Branch> MonthCommandOf(MonthCommand rule, sys_seconds instant, std::u16string_view month_pillar) {
  return rule == MonthCommand::Solar ? SolarMonthAt(instant) : MonthBranchOf(month_pillar);
}

std::optional<SeasonOpening> EarthDaysAt(sys_seconds instant) {
  // 節 lie 29 days apart or more, so at most one begins within the 18 days:
  // there is one when the month 18 days on differs from this one.
  const std::optional<Branch> now = SolarMonthAt(instant);
  const std::optional<Branch> later = SolarMonthAt(instant + days{18});
  if (!now || !later || *now == *later) return std::nullopt;
  return OpeningOf(*later);
}

MonthRule MonthRuleAt(Earth rule, sys_seconds instant) {
  if (rule == Earth::WholeMonth) return {.earth = rule, .earth_days = std::nullopt};
  return {.earth = rule, .earth_days = EarthDaysAt(instant)};
}

}  // namespace qelvora
