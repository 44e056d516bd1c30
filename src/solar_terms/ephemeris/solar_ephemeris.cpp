#include "solar_terms/ephemeris/solar_ephemeris.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>
#include <cstdlib>

namespace qelvora::ephemeris {
namespace {

using namespace std::chrono;

constexpr local_days kUnixEpoch{year{1970} / January / 1};
constexpr double kModifiedJulianDateOfUnixEpoch = 40587.0;
constexpr double kChinaOffsetDays = 8.0 / 24.0;
constexpr double kDaysPerJulianYear = 365.25;
constexpr double kMeanSolarDegreesPerDay = 360.0 / 365.2422;

// The decimal year of a modified Julian date; days do not matter to ΔT.
double DecimalYear(double modified_julian_date) {
  return 2000.0 + (modified_julian_date - ERFA_DJM00) / kDaysPerJulianYear;
}

double DegreesInHalfTurn(double degrees) { return std::remainder(degrees, 360.0); }

}  // namespace

double DeltaTSeconds(double y) {
  if (y < 1900) {
    const double t = y - 1860;
    return 7.62 + 0.5737 * t - 0.251754 * t * t + 0.01680668 * t * t * t - 0.0004473624 * t * t * t * t +
           t * t * t * t * t / 233174;
  }
  if (y < 1920) {
    const double t = y - 1900;
    return -2.79 + 1.494119 * t - 0.0598939 * t * t + 0.0061966 * t * t * t - 0.000197 * t * t * t * t;
  }
  if (y < 1941) {
    const double t = y - 1920;
    return 21.20 + 0.84493 * t - 0.076100 * t * t + 0.0020936 * t * t * t;
  }
  if (y < 1961) {
    const double t = y - 1950;
    return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
  }
  if (y < 1986) {
    const double t = y - 1975;
    return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
  }
  if (y < 2005) {
    const double t = y - 2000;
    return 63.86 + 0.3345 * t - 0.060374 * t * t + 0.0017275 * t * t * t + 0.000651814 * t * t * t * t +
           0.00002373599 * t * t * t * t * t;
  }
  if (y < 2050) {
    const double t = y - 2000;
    return 62.92 + 0.32217 * t + 0.005589 * t * t;
  }
  const double u = (y - 1820) / 100;
  return -20 + 32 * u * u - 0.5628 * (2150 - y);
}

TerrestrialDate TerrestrialDateOf(ChinaTime moment) {
  const double ut_days = (moment - kUnixEpoch).count() / ERFA_DAYSEC - kChinaOffsetDays;
  const double ut_mjd = kModifiedJulianDateOfUnixEpoch + ut_days;
  return {ERFA_DJM0, ut_mjd + DeltaTSeconds(DecimalYear(ut_mjd)) / ERFA_DAYSEC};
}

namespace {

// The sun's geocentric apparent direction, referred to the true equator and
// equinox of date, as a unit vector; and that frame's obliquity.
struct ApparentSun {
  double toward[3];
  double true_obliquity;
};

ApparentSun ApparentSunOf(TerrestrialDate date) {
  // The Earth's place; TDB differs from TT by under 2 ms, which moves the sun by 0.0001″.
  double earth_heliocentric[2][3];
  double earth_barycentric[2][3];
  eraEpv00(date.first, date.second, earth_heliocentric, earth_barycentric);

  // Where the sun was when the light now arriving left it.
  double sun_barycentric[2][3];
  eraPvmpv(earth_barycentric, earth_heliocentric, sun_barycentric);
  double toward_sun[3];
  eraPmp(sun_barycentric[0], earth_barycentric[0], toward_sun);
  const double light_days = eraPm(toward_sun) * ERFA_AULT / ERFA_DAYSEC;
  double sun_moved[3];
  eraSxp(light_days, sun_barycentric[1], sun_moved);
  eraPmp(toward_sun, sun_moved, toward_sun);

  // Aberration by the Earth's barycentric velocity, in units of the speed of light.
  double distance;
  double natural[3];
  eraPn(toward_sun, &distance, natural);
  double velocity[3];
  eraSxp(ERFA_AULT / ERFA_DAYSEC, earth_barycentric[1], velocity);
  const double inverse_lorentz = std::sqrt(1.0 - eraPdp(velocity, velocity));
  double proper[3];
  eraAb(natural, velocity, eraPm(earth_heliocentric[0]), inverse_lorentz, proper);

  // To the true equator and equinox of date (IAU 2006/2000A).
  double nutation_longitude, nutation_obliquity, mean_obliquity;
  double bias[3][3], precession[3][3], bias_precession[3][3], nutation[3][3], to_true_equator[3][3];
  eraPn06a(date.first, date.second, &nutation_longitude, &nutation_obliquity, &mean_obliquity, bias, precession,
           bias_precession, nutation, to_true_equator);
  ApparentSun sun;
  eraRxp(to_true_equator, proper, sun.toward);
  sun.true_obliquity = mean_obliquity + nutation_obliquity;
  return sun;
}

}  // namespace

double ApparentSolarLongitude(TerrestrialDate date) {
  // From the true equator to the ecliptic of date by the true obliquity.
  // ERFA takes no const vectors.
  ApparentSun sun = ApparentSunOf(date);
  double to_ecliptic[3][3];
  eraIr(to_ecliptic);
  eraRx(sun.true_obliquity, to_ecliptic);
  double ecliptic[3];
  eraRxp(to_ecliptic, sun.toward, ecliptic);
  return eraAnp(std::atan2(ecliptic[1], ecliptic[0])) * ERFA_DR2D;
}

double EquationOfTimeSeconds(std::chrono::sys_seconds instant) {
  // UT1 taken as UTC; TT from it by ΔT.
  const double ut_mjd = kModifiedJulianDateOfUnixEpoch + instant.time_since_epoch().count() / ERFA_DAYSEC;
  const double tt_mjd = ut_mjd + DeltaTSeconds(DecimalYear(ut_mjd)) / ERFA_DAYSEC;
  ApparentSun sun = ApparentSunOf({ERFA_DJM0, tt_mjd});
  const double right_ascension = std::atan2(sun.toward[1], sun.toward[0]);
  const double sidereal = eraGst06a(ERFA_DJM0, ut_mjd, ERFA_DJM0, tt_mjd);
  // Apparent solar time at Greenwich is the sun's hour angle there plus
  // twelve hours; mean solar time is UT1 itself.
  const double apparent_days = (sidereal - right_ascension) / ERFA_D2PI + 0.5;
  const double mean_days = ut_mjd - std::floor(ut_mjd);
  return std::remainder(apparent_days - mean_days, 1.0) * ERFA_DAYSEC;
}

ChinaTime SolarTermInstant(int year_no, int index) {
  if (year_no < kFirstSolarTermYear - 1 || year_no > kLastSolarTermYear + 1 || index < 0 || index > 23) std::abort();

  // From a mean sun by secant steps: the first at the sun's mean rate, the
  // others at the rate seen over the step before.
  const local_days new_year{year{year_no} / January / 1};
  const double new_year_mjd = kModifiedJulianDateOfUnixEpoch + (new_year - kUnixEpoch).count();
  const double target = SolarTermLongitude(index);
  TerrestrialDate date{ERFA_DJM0, new_year_mjd + 5.6 + index * 365.2422 / 24};
  double missing = DegreesInHalfTurn(target - ApparentSolarLongitude(date));
  double degrees_per_day = kMeanSolarDegreesPerDay;
  for (int step = 0; step < 20; ++step) {
    const double correction = missing / degrees_per_day;
    date.second += correction;
    if (std::abs(correction) < 1e-8) break;  // 1 ms
    const double still_missing = DegreesInHalfTurn(target - ApparentSolarLongitude(date));
    degrees_per_day = (missing - still_missing) / correction;
    missing = still_missing;
  }

  // Back to UT1 with ΔT at that date, then China's offset, to the nearest second.
  const double ut_mjd = date.second - DeltaTSeconds(DecimalYear(date.second)) / ERFA_DAYSEC;
  const double china_seconds = (ut_mjd - kModifiedJulianDateOfUnixEpoch + kChinaOffsetDays) * ERFA_DAYSEC;
  return kUnixEpoch + seconds{std::llround(china_seconds)};
}

}  // namespace qelvora::ephemeris
