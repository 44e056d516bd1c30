// The committed table against the ephemeris: every entry recomputed, and the
// sun's longitude at every tabulated instant.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>

#include "solar_terms/ephemeris/solar_ephemeris.h"
#include "solar_terms/solar_term_table.h"
#include "solar_terms/solar_terms.h"
#include "support/text.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using testing_support::Utf8;

// Half a second of the sun's apparent motion at its fastest, in early
// January (just under 1.02° a day): how far from its term's longitude a
// second's rounding can leave the sun.
constexpr double kHalfSecondOfArcSeconds = 1.02 * 3600 / 86400 / 2;

ChinaTime TabulatedInstant(int year_no, int index) {
  const ChinaTime new_year = local_days{year{year_no} / January / 1};
  if (year_no == 1899) return new_year + seconds{solar_term_table::kWinterSolsticeOf1899};
  if (year_no == 2101) return new_year + seconds{solar_term_table::kLesserColdOf2101};
  return new_year + seconds{solar_term_table::kYears[static_cast<std::size_t>(year_no - kFirstSolarTermYear)].seconds[static_cast<std::size_t>(index)]};
}

// The table, a decade per test so that they run side by side.
class SolarTermTable : public testing::TestWithParam<int> {};

TEST_P(SolarTermTable, EqualsTheEphemerisAndPutsTheSunOnEachTermsLongitude) {
  const int first_year = GetParam();
  const int last_year = std::min(first_year + 9, kLastSolarTermYear);
  for (int year_no = first_year; year_no <= last_year; ++year_no) {
    for (int index = 0; index < 24; ++index) {
      const ChinaTime tabulated = TabulatedInstant(year_no, index);
      SCOPED_TRACE(Utf8(kSolarTermNames[static_cast<std::size_t>(index)]) + " " + InstantSecondsText(tabulated));
      EXPECT_EQ(ephemeris::SolarTermInstant(year_no, index), tabulated);
      const double longitude = ephemeris::ApparentSolarLongitude(ephemeris::TerrestrialDateOf(tabulated));
      const double off_by = std::remainder(longitude - SolarTermLongitude(index), 360.0) * 3600;
      EXPECT_LE(std::abs(off_by), kHalfSecondOfArcSeconds) << off_by << "″";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Decades, SolarTermTable, testing::Range(kFirstSolarTermYear, kLastSolarTermYear + 1, 10),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "s"; });

TEST(SolarTermTable, TermsJustOutsideTheTableEqualTheEphemeris) {
  EXPECT_EQ(ephemeris::SolarTermInstant(1899, 23), TabulatedInstant(1899, 23));
  EXPECT_EQ(ephemeris::SolarTermInstant(2101, 0), TabulatedInstant(2101, 0));
}

// Observed ΔT at the start of each decade, in seconds, from the Astronomical
// Almanac's table. The model keeps within a second of it until the 2000s,
// after which its extrapolation from 2005 runs ahead of the Earth.
TEST(DeltaT, FollowsTheObservedValues) {
  struct Case {
    double year, observed, tolerance;
  };
  const Case cases[] = {
      {1900, -2.8, 1.0}, {1910, 10.4, 1.0}, {1920, 21.2, 1.0}, {1930, 24.0, 1.0},  {1940, 24.3, 1.0},
      {1950, 29.2, 1.0}, {1960, 33.2, 1.0}, {1970, 40.2, 1.0}, {1980, 50.5, 1.0},  {1990, 56.9, 1.0},
      {2000, 63.8, 1.0}, {2010, 66.1, 1.0}, {2020, 69.4, 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    EXPECT_NEAR(ephemeris::DeltaTSeconds(c.year), c.observed, c.tolerance);
  }
}

// The polynomials meet where one hands over to the next.
TEST(DeltaT, IsContinuousAtTheJoins) {
  for (double join : {1900.0, 1920.0, 1941.0, 1961.0, 1986.0, 2005.0, 2050.0}) {
    SCOPED_TRACE(join);
    EXPECT_NEAR(ephemeris::DeltaTSeconds(join - 1e-9), ephemeris::DeltaTSeconds(join), 0.1);
  }
}

}  // namespace
}  // namespace qelvora
