#pragma once

// Time zones: China's standard time +08:00 (the default whatever the
// system's zone, and one that needs no database), another fixed offset, or a
// zone of the IANA time-zone database by name, with its daylight saving and
// its history: Asia/Shanghai kept summer time in 1919, 1940–1949 and
// 1986–1991, Asia/Taipei in 1946–1961, 1974, 1975 and 1979. On Linux the
// database is the system's (Debian's tzdata); the Windows build carries a
// copy of it inside the program, so both read the same rules.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "moment/time_scales.h"

namespace qelvora {

enum class ZoneError {
  NotAZoneName,  // neither ±HH:MM from −12:00 to +14:00 nor a name of the database's form ("Area/Place")
  UnknownZone,   // a well-formed name that the time-zone database does not hold
};

// What a zone's clocks kept at an instant.
struct ZoneState {
  std::chrono::seconds offset{};           // wall time minus UTC
  std::chrono::seconds standard_offset{};  // the same with daylight saving taken out
  bool daylight_saving = false;
  friend bool operator==(const ZoneState&, const ZoneState&) = default;
};

// A change of a zone's clocks: at `at` they turned from offset_before to
// offset_after (from 02:00 to 03:00, say, when summer time began).
struct ZoneTransition {
  Instant at;
  std::chrono::seconds offset_before{};
  std::chrono::seconds offset_after{};
  bool daylight_saving_before = false;
  bool daylight_saving_after = false;

  bool ChangesDaylightSaving() const { return daylight_saving_before != daylight_saving_after; }
  WallTime WallBefore() const { return WallAtOffset(at, offset_before); }  // the time the clocks turned from
  WallTime WallAfter() const { return WallAtOffset(at, offset_after); }    // and the time they turned to
  friend bool operator==(const ZoneTransition&, const ZoneTransition&) = default;
};

// How a wall time falls in a zone: once, or not at all where the clocks were
// set forward over it, or twice where they were set back over it. For the
// last two, the instants read it with the offset in force before the change
// and with the one after (for a skipped time the first is the later instant).
struct WallTimeLookup {
  enum class Kind { Unique, Skipped, Repeated };
  Kind kind = Kind::Unique;
  Instant with_offset_before;
  Instant with_offset_after;
  friend bool operator==(const WallTimeLookup&, const WallTimeLookup&) = default;
};

// A zone is a small handle, cheap to copy; its rules live as long as the program.
class Zone {
 public:
  // China's standard time, +08:00.
  Zone();

  // A fixed offset written "+08:00" or "-05:30" (−12:00 to +14:00), or the
  // name of a zone of the database, "Asia/Taipei", "Europe/London", "UTC":
  // letters, digits, "_", "+" and "-" in parts joined by "/".
  static Result<Zone, ZoneError> Named(std::string_view name);

  // A fixed offset of any size within a day, seconds and all, as a clock's
  // reading gives it (a zone's local mean time of long ago: +08:05:43). Its
  // name is the offset's text.
  static Zone Fixed(std::chrono::seconds offset);

  // The name it was made from: "+08:00", "Asia/Shanghai".
  const std::string& Name() const;

  ZoneState StateAt(Instant instant) const;
  WallTime WallAt(Instant instant) const { return WallAtOffset(instant, StateAt(instant).offset); }
  WallTimeLookup Lookup(WallTime wall) const;

  // The zone's standard time at an instant: the wall time with daylight
  // saving taken out, as the zone's standard offset then gives it.
  WallTime StandardTimeAt(Instant instant) const {
    return WallAtOffset(instant, StateAt(instant).standard_offset);
  }

  // The changes of the clocks after `from` and at or before `to`, in time order.
  std::vector<ZoneTransition> TransitionsBetween(Instant from, Instant to) const;

  friend bool operator==(const Zone& a, const Zone& b) { return a.rules_ == b.rules_; }

  struct Rules;  // one per zone, kept for the program's life

 private:
  explicit Zone(const Rules* rules) : rules_(rules) {}
  const Rules* rules_;
};

}  // namespace qelvora
