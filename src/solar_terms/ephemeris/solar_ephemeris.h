#pragma once

// The sun's apparent position from the ERFA ephemeris, and the instants of
// the solar terms found from it, and the equation of time. Only the program
// that writes the solar-term table and the tests that check the table and the
// equation of time link this: the table itself needs no astronomy to be read.

#include "solar_terms/solar_terms.h"

namespace qelvora::ephemeris {

// ΔT = TT − UT1 in seconds at a decimal year from 1860 to 2150, by the
// piecewise polynomials of Espenak and Meeus (2006). Within about a second of
// the observed values up to 2005, and about 5 s above them by the mid-2020s;
// beyond that it is their extrapolation, as every future ΔT is.
double DeltaTSeconds(double decimal_year);

// A Julian date on the scale of Terrestrial Time, in ERFA's two parts.
struct TerrestrialDate {
  double first = 0;   // 2400000.5
  double second = 0;  // the days from first, fraction included
};

// The Terrestrial Time of a moment of China's civil time, taking civil time
// as UT1 + 8 h (UTC keeps within 0.9 s of UT1).
TerrestrialDate TerrestrialDateOf(ChinaTime moment);

// The sun's geocentric apparent ecliptic longitude, in degrees 0 to 360: its
// direction corrected for light time and aberration, referred to the true
// equator and equinox of date (IAU 2006/2000A precession-nutation) and the
// true obliquity.
double ApparentSolarLongitude(TerrestrialDate date);

// Apparent minus mean solar time at an instant, in seconds: the sun's hour
// angle at Greenwich from the Greenwich apparent sidereal time (IAU 2006/2000A)
// and its apparent right ascension, against UT1 (taken as UTC).
double EquationOfTimeSeconds(std::chrono::sys_seconds instant);

// The instant of term index 0 (小寒) to 23 (冬至) of a Gregorian year from
// 1899 to 2101, rounded to the nearest second of China's standard time.
ChinaTime SolarTermInstant(int year, int index);

}  // namespace qelvora::ephemeris
