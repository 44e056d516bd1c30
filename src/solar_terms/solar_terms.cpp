#include "solar_terms/solar_terms.h"

#include <algorithm>
#include <cstdint>

#include "moment/time_text.h"
#include "pillars/four_pillars.h"
#include "solar_terms/solar_term_table.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using solar_term_table::kYears;

constexpr bool YearsFollowOneAnother() {
  for (std::size_t i = 0; i < kYears.size(); ++i) {
    if (kYears[i].year != kFirstSolarTermYear + static_cast<int>(i)) return false;
    if (!std::is_sorted(kYears[i].seconds.begin(), kYears[i].seconds.end())) return false;
  }
  return kYears.back().year == kLastSolarTermYear;
}
static_assert(YearsFollowOneAnother());

ChinaTime NewYear(int year_no) { return local_days{year{year_no} / January / 1}; }

// Term index of year_no from 1899 to 2101, where the table holds it.
SolarTerm Term(int year_no, int index) {
  std::int32_t seconds_into_year;
  if (year_no < kFirstSolarTermYear) {
    seconds_into_year = solar_term_table::kWinterSolsticeOf1899;
  } else if (year_no > kLastSolarTermYear) {
    seconds_into_year = solar_term_table::kLesserColdOf2101;
  } else {
    seconds_into_year = kYears[static_cast<std::size_t>(year_no - kFirstSolarTermYear)].seconds[static_cast<std::size_t>(index)];
  }
  return {index, NewYear(year_no) + seconds{seconds_into_year}};
}

// A term's instant to the nearest minute (half a minute rounds up): 16:27 for 16:27:30.
ChinaTime NearestMinute(ChinaTime instant) { return floor<minutes>(instant + seconds{30}); }

// The terms around a moment of China's time.
std::optional<TermsAround> TermsAroundChinaTime(ChinaTime moment) {
  const year_month_day date{floor<days>(moment)};
  const int year_no = static_cast<int>(date.year());
  if (year_no < kFirstSolarTermYear || year_no > kLastSolarTermYear) return std::nullopt;

  const auto& seconds_of_year = kYears[static_cast<std::size_t>(year_no - kFirstSolarTermYear)].seconds;
  const auto second_of_year = static_cast<std::int32_t>((moment - NewYear(year_no)).count());
  const auto next = std::upper_bound(seconds_of_year.begin(), seconds_of_year.end(), second_of_year);
  const int next_index = static_cast<int>(next - seconds_of_year.begin());
  return TermsAround{
      .previous = next_index == 0 ? Term(year_no - 1, 23) : Term(year_no, next_index - 1),
      .next = next_index == 24 ? Term(year_no + 1, 0) : Term(year_no, next_index),
  };
}

}  // namespace

std::optional<TermsAround> SolarTermsAround(Instant instant) {
  return TermsAroundChinaTime(WallAtOffset(instant, kChinaOffset));
}

std::string InstantText(ChinaTime instant) { return IsoMinuteText(NearestMinute(instant), kChinaOffset); }

std::string InstantSecondsText(ChinaTime instant) { return IsoText(instant, kChinaOffset); }

std::string InstantMinuteText(ChinaTime instant) { return DateMinuteText(NearestMinute(instant)); }

std::optional<SolarPillarSet> SolarPillars(const Moment& moment) {
  const std::optional<TermsAround> around = SolarTermsAround(moment.instant);
  if (!around) return std::nullopt;
  return SolarPillars(moment, *around);
}

SolarPillarSet SolarPillars(const Moment& moment, const TermsAround& around) {
  // A month opens at its 節, the even term index: 立春 opens month 1 (寅),
  // 驚蟄 month 2, and so on to 小寒, which opens month 12 (丑).
  const int opening_index = around.previous.index - around.previous.index % 2;
  const int month = (opening_index / 2 + 11) % 12 + 1;

  // The year opens at 立春, so January and early February belong to the year before.
  // Its Gregorian year is China's, where the terms are tabulated.
  const ChinaTime china = WallAtOffset(moment.instant, kChinaOffset);
  const int calendar_year = static_cast<int>(year_month_day{floor<days>(china)}.year());
  const bool before_spring = moment.instant < Term(calendar_year, kBeginningOfSpringIndex).Utc();
  const local_days day = floor<days>(moment.wall);
  const year_month_day date{day};
  const auto year_no = static_cast<std::int16_t>(calendar_year - (before_spring ? 1 : 0));

  SolarPillarSet pillars;
  pillars.year = YearPillar(year_no);
  pillars.month = MonthPillar(pillars.year[0], month).value();
  pillars.day = DayPillar(date).value_or(u"");
  if (!pillars.day.empty()) {
    const int hour = static_cast<int>(floor<hours>(moment.wall - day).count());
    pillars.hour = HourPillar(pillars.day[0], hour).value_or(u"");
  }
  return pillars;
}

}  // namespace qelvora
