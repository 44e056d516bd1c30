#include "moment/solar_time.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "moment/time_text.h"

namespace qelvora {
namespace {

using namespace std::chrono;

Longitude East(double degrees) { return Longitude::East(degrees).value(); }

TEST(Longitude, IsFromMinus180To180Degrees) {
  for (double degrees : {-180.0, -0.5, 0.0, 87.6, 120.0, 180.0}) {
    SCOPED_TRACE(degrees);
    ASSERT_TRUE(Longitude::East(degrees).has_value());
    EXPECT_EQ(Longitude::East(degrees)->DegreesEast(), degrees);
  }
  for (double degrees : {-180.001, 180.001, 360.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(degrees);
    EXPECT_EQ(Longitude::East(degrees), Result<Longitude>(Unexpected{ConversionError::OutOfRange}));
  }
}

// Local mean time turns with the longitude, four minutes a degree: China's
// standard time is the mean time of 120° E.
TEST(SolarTime, LocalMeanTimeIsUtcPlusTheLongitudeInHours) {
  const Instant noon_in_china = sys_days{2024y / 3 / 5} + hours{4};
  EXPECT_EQ(LocalMeanTime(noon_in_china, East(120)), local_days{2024y / 3 / 5} + hours{12});
  EXPECT_EQ(LocalMeanTime(noon_in_china, East(0)), local_days{2024y / 3 / 5} + hours{4});
  EXPECT_EQ(LocalMeanTime(noon_in_china, East(-75)), local_days{2024y / 3 / 4} + hours{23});
  EXPECT_EQ(LocalMeanTime(noon_in_china, East(116.4)), local_days{2024y / 3 / 5} + hours{11} + minutes{45} + seconds{36});
}

// At 12:00 China's time on 5 March 2024 in Lhasa's meridian, 87.6° E, mean
// time is 09:50:24 and the sun is some twelve minutes behind it.
TEST(SolarTime, TrueSolarTimeIsLocalMeanTimePlusTheEquationOfTime) {
  const Instant noon_in_china = sys_days{2024y / 3 / 5} + hours{4};
  const WallTime solar = TrueSolarTime(noon_in_china, East(87.6));
  EXPECT_EQ(floor<minutes>(solar), local_days{2024y / 3 / 5} + hours{9} + minutes{38});
  for (int day = 0; day < 366; day += 7) {
    const Instant instant = sys_days{2024y / 1 / 1} + days{day} + hours{day % 24};
    SCOPED_TRACE(IsoWallText(WallAtOffset(instant, seconds{0})));
    EXPECT_EQ(TrueSolarTime(instant, East(87.6)) - LocalMeanTime(instant, East(87.6)),
              seconds{std::llround(EquationOfTime(instant).count())});
  }
}

}  // namespace
}  // namespace qelvora
