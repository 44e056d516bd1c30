#pragma once

// Time by the sun at a place: local mean time, UT + longitude / 15 h, and
// true (apparent) solar time, local mean time plus the equation of time, the
// time a sundial shows there. The equation of time comes from a published
// series (Smart's, as Meeus gives it in Astronomical Algorithms, ch. 28), not
// an ephemeris: over 1900 to 2100 it keeps within a few seconds of ERFA's
// apparent sun, for a few dozen nanoseconds a moment. UTC stands for UT1,
// which it follows within 0.9 s.

#include <chrono>

#include "common/result.h"
#include "moment/time_scales.h"

namespace qelvora {

// A longitude east of Greenwich, −180° to 180° (west is negative).
class Longitude {
 public:
  // Fails with OutOfRange beyond ±180° and for a value that is no number.
  static Result<Longitude> East(double degrees);
  double DegreesEast() const { return degrees_; }
  friend bool operator==(const Longitude&, const Longitude&) = default;

 private:
  explicit Longitude(double degrees) : degrees_(degrees) {}
  double degrees_;
};

// Apparent minus mean solar time at an instant, −14.3 to +16.5 minutes over a year.
std::chrono::duration<double> EquationOfTime(Instant instant);

// The wall times at the longitude at an instant, to the nearest second.
WallTime LocalMeanTime(Instant instant, Longitude longitude);
WallTime TrueSolarTime(Instant instant, Longitude longitude);

}  // namespace qelvora
