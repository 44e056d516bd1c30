#pragma once

// A reading under the rules of the schools, whole: the moment as entered in
// the rules' zone, the moment every result is computed from (the clock's
// time, the zone's standard time or true solar time), the worksheet clicked
// through at that moment with its 子 hour counted by the rule, the numbers
// typed placed by the number order, and the reading with its 月令, earth and
// 乾坤互卦 rules. The solar terms are instants: a moment keeps the instant it
// was entered at whatever wall time the basis gives it. Under the worksheet's
// own rules (same-day, clock, the boxes' order) the worksheet is exactly
// the one RunReading gives.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"
#include "casting/method_cast.h"
#include "moment/moment.h"
#include "reading/reading.h"
#include "schools/number_order.h"
#include "session/headless_reading.h"
#include "settings/rules.h"

namespace qelvora {

inline constexpr std::u16string_view kSolarTimeNeedsLongitude = u"真太陽時須有經度：請給經度（東經度數，西經為負）";
inline constexpr std::u16string_view kUnknownZone = u"時區不明：";

// The zone the rules name; a Stop naming it when it is none.
Result<Zone, Stop> ZoneOf(const Rules& rules);

// The moments of a reading under the time basis.
struct ReadingMoments {
  Moment entered;                 // as entered, in the rules' zone
  WallTime standard;              // the zone's standard time at that instant
  std::optional<WallTime> solar;  // true solar time at the longitude; none without one
  Moment used;                    // the wall time the basis takes, at the instant entered
};

// The moments of a wall time entered in the rules' zone. Stops when the zone
// is unknown, and under true solar time without a longitude.
Result<ReadingMoments, Stop> MomentsUnder(const Rules& rules, WallTime entered);

struct RuledRequest {
  WallTime entered;  // as a clock of the rules' zone showed it
  // Two numbers in the order they were typed, for 心易加時辰; none for 時間取卦.
  std::optional<std::array<std::u16string, 2>> numbers;
  // The inputs of a cast by one of the other methods; none for the worksheet's casts.
  std::optional<MethodInputs> method = std::nullopt;
  // Whether the numbers name their trigrams (the lower first) whatever the number order.
  bool placed = false;
};

// What a reading under the rules gives beside its worksheet.
struct UnderRules {
  ReadingMoments moments;
  Reading reading;                      // under the 月令, earth and 乾坤 rules
  std::optional<Branch> month_command;  // the branch that rules; none when it is not known
};

// A cast already made read under the rules at a wall time entered in the
// rules' zone: its moments, and its 月令, earth and 乾坤互卦 at the instant.
// The cast stays as it is: the worksheet's own at that moment, or a recorded
// one, whose worksheet was cast again under these rules and holds the moment
// used, not the one entered. Stops as MomentsUnder does.
Result<UnderRules, Stop> ReadCastUnder(const Rules& rules, WallTime entered, const CastInput& cast);

// The reading of a request under the rules on a worksheet of the caller's,
// set back to a fresh one first (a batch keeps one for all its readings):
// the worksheet at the moment used, its pillars, lunar date and cast by the
// 子 hour rule. Or the message of the first step that refused, as the
// window would show it.
Result<UnderRules, Stop> RunRuledReadingOn(MemoryWorksheet& sheet, const Rules& rules, const RuledRequest& request);

struct RuledReading {
  Rules rules;
  std::optional<std::array<std::u16string, 2>> typed;  // the numbers as typed, in their order
  MemoryWorksheet sheet;
  UnderRules under;
  std::optional<MethodInputs> method = std::nullopt;  // a cast by one of the other methods
  bool placed = false;                                // typed names its trigrams, as RuledRequest's
};

Result<RuledReading, Stop> RunRuledReading(const Rules& rules, const RuledRequest& request);

// A reading under the rules as its parts are kept, by a RuledReading or by a
// batch that keeps its worksheet from line to line.
struct RuledView {
  const Rules& rules;
  const std::optional<std::array<std::u16string, 2>>& typed;  // the numbers as typed, in their order
  const MemoryWorksheet& sheet;
  const UnderRules& under;
  const MethodInputs* method = nullptr;  // a cast by one of the other methods; none for the worksheet's casts
  bool placed = false;                   // typed names its trigrams (the lower first) whatever the number order
};
inline RuledView ViewOf(const RuledReading& ruled) {
  return {ruled.rules, ruled.typed, ruled.sheet, ruled.under, ruled.method ? &*ruled.method : nullptr, ruled.placed};
}

// The two numbers as typed, each in the place of its trigram under the
// number order; none when the cast took no two numbers.
inline std::optional<TrigramNumbers<std::u16string_view>> TypedInPlace(const RuledView& ruled, NumberOrder order) {
  if (!ruled.typed) return std::nullopt;
  const std::array<std::u16string, 2>& typed = *ruled.typed;
  if (ruled.placed) return TrigramNumbers<std::u16string_view>{.lower = typed[0], .upper = typed[1]};
  return TrigramNumbersOf<std::u16string_view>(order, typed[0], typed[1]);
}

}  // namespace qelvora
