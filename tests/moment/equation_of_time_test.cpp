// The equation of time against ERFA's apparent sun and sidereal time.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "moment/solar_time.h"
#include "moment/time_text.h"
#include "solar_terms/ephemeris/solar_ephemeris.h"

namespace qelvora {
namespace {

using namespace std::chrono;

// 1,000 moments spread over 1900 to 2100 at every hour of the day and every
// season: true solar time keeps within 30 seconds of the ephemeris's.
TEST(EquationOfTime, FollowsTheEphemerisFrom1900To2100) {
  const Instant first = sys_days{1900y / 1 / 1};
  const seconds step = duration_cast<seconds>(sys_days{2101y / 1 / 1} - first) / 1000;
  const Longitude lhasa = Longitude::East(91.1).value();
  double largest = 0;
  for (int i = 0; i < 1000; ++i) {
    const Instant instant = first + step * i + seconds{(i * 7919) % 86400};
    SCOPED_TRACE(IsoWallText(WallAtOffset(instant, seconds{0})));
    const double ephemeris = ephemeris::EquationOfTimeSeconds(instant);
    const double off_by = EquationOfTime(instant).count() - ephemeris;
    largest = std::max(largest, std::abs(off_by));
    EXPECT_LE(std::abs(off_by), 30.0);
    const WallTime by_ephemeris = LocalMeanTime(instant, lhasa) + seconds{std::llround(ephemeris)};
    EXPECT_LE(abs(TrueSolarTime(instant, lhasa) - by_ephemeris), seconds{30});
  }
  RecordProperty("largest_difference_seconds", std::to_string(largest));
}

// The ephemeris's own sense and size: its extremes over a year, as almanacs give them: about −14.2 minutes in
// mid-February and +16.4 at the start of November.
TEST(EquationOfTime, ReachesItsExtremesInFebruaryAndNovember) {
  const double february = ephemeris::EquationOfTimeSeconds(sys_days{2024y / 2 / 11} + hours{12});
  const double november = ephemeris::EquationOfTimeSeconds(sys_days{2024y / 11 / 3} + hours{12});
  EXPECT_NEAR(february / 60, -14.2, 0.1);
  EXPECT_NEAR(november / 60, 16.4, 0.1);
}

}  // namespace
}  // namespace qelvora
