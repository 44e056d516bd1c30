/*
 * Turns an instant and a longitude into mean or true solar time. Both functions express the
 * longitude as seconds of time and hand it to WallAtOffset as though it were a zone's offset.
 * TrueSolarTime adds EquationOfTime to it first.
 */
#include "moment/solar_time.h"

#include <cmath>
#include <numbers>

namespace qelvora {
namespace {

using namespace std::chrono;

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kSecondsOfTimePerDegree = 240;  // the Earth turns 15° an hour
constexpr double kJulianDateOfUnixEpoch = 2440587.5;
constexpr double kJulianDateOfJ2000 = 2451545.0;
constexpr double kDaysPerJulianCentury = 36525;

// llround takes halves away from zero, so east and west round alike: 0.5 gives 1 and -0.5 gives
// -1.
seconds Rounded(duration<double> span) { return seconds{std::llround(span.count())}; }

}  // namespace

Result<Longitude> Longitude::East(double degrees) {
  // Asked as "not within" because every comparison with NaN is false, which refuses NaN as well.
  if (!(degrees >= -180 && degrees <= 180)) return Unexpected{ConversionError::OutOfRange};
  return Longitude(degrees);
}

// At 2000-01-01 12:00 UTC the count is 946728000 s or 10957.5 days, which makes t zero.
duration<double> EquationOfTime(Instant instant) {
  // Julian centuries from J2000; taking UT for TT moves the result by hundredths of a second.
  const double t = (kJulianDateOfUnixEpoch + instant.time_since_epoch().count() / 86400.0 - kJulianDateOfJ2000) /
                   kDaysPerJulianCentury;
  const double mean_longitude = (280.46646 + t * (36000.76983 + t * 0.0003032)) * kDegree;  // the sun's, L0
  const double mean_anomaly = (357.52911 + t * (35999.05029 - t * 0.0001537)) * kDegree;    // M
  const double eccentricity = 0.016708634 - t * (0.000042037 + t * 0.0000001267);         // the Earth's orbit, e
  const double obliquity = (23.4392911 - t * (0.0130042 + t * (1.64e-7 - t * 5.04e-7))) * kDegree;  // ε
  const double y = std::pow(std::tan(obliquity / 2), 2);
  const double e = eccentricity;
  const double radians = y * std::sin(2 * mean_longitude) - 2 * e * std::sin(mean_anomaly) +
                         4 * e * y * std::sin(mean_anomaly) * std::cos(2 * mean_longitude) -
                         y * y / 2 * std::sin(4 * mean_longitude) - 5 * e * e / 4 * std::sin(2 * mean_anomaly);
  // The series sums to an angle in radians: 0.01 is 0.573°, or about 137.5 s.
  return duration<double>{radians / kDegree * kSecondsOfTimePerDegree};
}

WallTime LocalMeanTime(Instant instant, Longitude longitude) {
  // 116.4° east gives 27936 s, an offset of +07:45:36.
  return WallAtOffset(instant, Rounded(duration<double>{longitude.DegreesEast() * kSecondsOfTimePerDegree}));
}

WallTime TrueSolarTime(Instant instant, Longitude longitude) {
  // The sum is rounded once; rounding each term by itself could double the error.
  return WallAtOffset(instant, Rounded(duration<double>{longitude.DegreesEast() * kSecondsOfTimePerDegree} +
                                       EquationOfTime(instant)));
}

}  // namespace qelvora
