#include "solar_terms/solar_terms.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "pillars/four_pillars.h"
#include "solar_terms/solar_term_table.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using solar_term_table::kYears;

constexpr bool YearsFollowOneAnother() {
  for (std::size_t i = 0; i < kYears.size(); ++i) {
    if (kYears[i].year != kFirstSolarTermYear + static_cast<int>(i)) return false;
    if (!std::is_sorted(kYears[i].minutes.begin(), kYears[i].minutes.end())) return false;
  }
  return kYears.back().year == kLastSolarTermYear;
}
static_assert(YearsFollowOneAnother());

ChinaTime NewYear(int year_no) { return local_days{year{year_no} / January / 1}; }

// Term index of year_no from 1899 to 2101, where the table holds it.
SolarTerm Term(int year_no, int index) {
  std::int32_t minutes_into_year;
  if (year_no < kFirstSolarTermYear) {
    minutes_into_year = solar_term_table::kWinterSolsticeOf1899;
  } else if (year_no > kLastSolarTermYear) {
    minutes_into_year = solar_term_table::kLesserColdOf2101;
  } else {
    minutes_into_year = kYears[static_cast<std::size_t>(year_no - kFirstSolarTermYear)].minutes[static_cast<std::size_t>(index)];
  }
  return {index, NewYear(year_no) + minutes{minutes_into_year}};
}

}  // namespace

std::optional<TermsAround> SolarTermsAround(ChinaTime moment) {
  const year_month_day date{floor<days>(moment)};
  const int year_no = static_cast<int>(date.year());
  if (year_no < kFirstSolarTermYear || year_no > kLastSolarTermYear) return std::nullopt;

  const auto& minutes_of_year = kYears[static_cast<std::size_t>(year_no - kFirstSolarTermYear)].minutes;
  const auto minute_of_year = static_cast<std::int32_t>((moment - NewYear(year_no)).count());
  const auto next = std::upper_bound(minutes_of_year.begin(), minutes_of_year.end(), minute_of_year);
  const int next_index = static_cast<int>(next - minutes_of_year.begin());
  return TermsAround{
      .previous = next_index == 0 ? Term(year_no - 1, 23) : Term(year_no, next_index - 1),
      .next = next_index == 24 ? Term(year_no + 1, 0) : Term(year_no, next_index),
  };
}

std::string InstantText(ChinaTime instant) {
  const local_days day = floor<days>(instant);
  const year_month_day date{day};
  const hh_mm_ss time{instant - day};
  const int year = static_cast<int>(date.year());
  const auto hour = static_cast<unsigned>(time.hours().count());
  const auto minute = static_cast<unsigned>(time.minutes().count());
  if (year < 0 || year > 9999) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02u:%02u+08:00", year, static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), hour, minute);
    return text;
  }
  // The digits put into their places rather than through snprintf, which
  // cost a batch of readings more than all the rest of their solar terms.
  std::string text = "0000-00-00T00:00+08:00";
  const auto put = [&text](std::size_t end, unsigned value) {
    for (std::size_t i = end; value > 0; value /= 10) text[--i] = static_cast<char>('0' + value % 10);
  };
  put(4, static_cast<unsigned>(year));
  put(7, static_cast<unsigned>(date.month()));
  put(10, static_cast<unsigned>(date.day()));
  put(13, hour);
  put(16, minute);
  return text;
}

std::optional<SolarPillarSet> SolarPillars(ChinaTime moment) {
  const std::optional<TermsAround> around = SolarTermsAround(moment);
  if (!around) return std::nullopt;
  return SolarPillars(moment, *around);
}

SolarPillarSet SolarPillars(ChinaTime moment, const TermsAround& around) {
  // A month opens at its 節, the even term index: 立春 opens month 1 (寅),
  // 驚蟄 month 2, and so on to 小寒, which opens month 12 (丑).
  const int opening_index = around.previous.index - around.previous.index % 2;
  const int month = (opening_index / 2 + 11) % 12 + 1;

  // The year opens at 立春, so January and early February belong to the year before.
  const local_days day = floor<days>(moment);
  const year_month_day date{day};
  const int calendar_year = static_cast<int>(date.year());
  const bool before_spring = moment < Term(calendar_year, kBeginningOfSpringIndex).instant;
  const auto year_no = static_cast<std::int16_t>(calendar_year - (before_spring ? 1 : 0));

  SolarPillarSet pillars;
  pillars.year = YearPillar(year_no);
  pillars.month = MonthPillar(pillars.year[0], month).value();
  pillars.day = DayPillar(date).value_or(u"");
  if (!pillars.day.empty()) {
    const int hour = static_cast<int>(floor<hours>(moment - day).count());
    pillars.hour = HourPillar(pillars.day[0], hour).value_or(u"");
  }
  return pillars;
}

}  // namespace qelvora
