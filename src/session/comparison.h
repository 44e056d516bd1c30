#pragma once

// A reading beside the readings it would have been: 流派對照, every other
// choice of every rule applied alone, and 邊界, the other side of each
// boundary within 15 minutes of its moment that changes it (a 時辰 boundary,
// 23:00 or midnight, a 節, 立春, a change of daylight saving). Both compare
// the same parts of a reading: the pillars, 本卦, 動爻, 互卦, 變卦, 體 and 用
// with their strength, and the cast's numbers.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "session/ruled_reading.h"

namespace qelvora {

enum class ReadingPart : std::uint8_t { Pillars, Primary, MovingLine, Mutual, Changed, Body, Use, Cast };

struct ReadingPartWords {
  std::string_view key;      // the JSON's: "moving_line"
  std::u16string_view label;  // 動爻
};
// In the order of ReadingPart.
inline constexpr std::array<ReadingPartWords, 8> kReadingPartWords{{
    {"pillars", u"四柱"},
    {"primary", u"本卦"},
    {"moving_line", u"動爻"},
    {"mutual", u"互卦"},
    {"changed", u"變卦"},
    {"body", u"體"},
    {"use", u"用"},
    {"cast", u"起卦數"},
}};

// What of a reading 流派對照 and 邊界 compare.
struct ReadingFacts {
  std::array<std::u16string, 4> pillars;  // year, month, day and hour, as the worksheet shows them
  bool by_numbers = false;                // 心易加時辰, else 時間取卦
  std::u16string lower_number;            // Combo1(0)
  std::u16string upper_number;            // Combo1(1)
  Reading reading;
};
ReadingFacts FactsOf(const MemoryWorksheet& sheet, const Reading& reading);

// The parts in which two readings differ, in the order of ReadingPart.
std::vector<ReadingPart> PartsThatDiffer(const ReadingFacts& a, const ReadingFacts& b);

// One other choice of one rule, the others kept.
struct OtherSchool {
  RuleKey rule;
  const ChoiceWords* choice;
  std::optional<ReadingFacts> facts;  // none when the choice cannot be read
  std::u16string refused;             // then why: true solar time without a longitude
  std::vector<ReadingPart> changes;   // none: 無影響
};

// Every choice not taken of every rule with choices, in the order of the
// rules and their choices. A choice that cannot change the reading (the 子
// hour rule outside 23:00 to 23:59, the number order of a date cast or of
// --upper and --lower,
// standard time where it is the clock's) is told 無影響 without casting again.
std::vector<OtherSchool> CompareSchools(const RuledView& reading);

inline constexpr std::chrono::minutes kBoundaryReach{15};

enum class BoundaryKind : std::uint8_t { Hour, Zi, Jie, Lichun, DaylightSaving };
// The JSON's words for each kind, in its order.
inline constexpr std::array<std::string_view, 5> kBoundaryKindWords{"hour", "zi", "jie", "lichun", "dst"};

inline constexpr std::u16string_view kMidnight = u"午夜";
inline constexpr std::u16string_view kSummerTimeBegins = u"夏令時間開始";
inline constexpr std::u16string_view kSummerTimeEnds = u"夏令時間結束";

struct Boundary {
  BoundaryKind kind;
  std::u16string name;       // 申時, 子時, 午夜, 驚蟄, 立春, 夏令時間開始
  Moment at;                 // its instant, on the clocks of the zone entered
  std::chrono::seconds from_moment{};  // the boundary's instant minus the reading's: after it when positive
  ReadingFacts other_side;   // the reading a second across it
  std::vector<ReadingPart> changes;
};

// The boundaries within kBoundaryReach of the reading's moment, either side,
// that change it, in time order. The 時辰 boundaries and midnight are those of
// the wall time used; the 節 and the daylight-saving changes are instants.
std::vector<Boundary> BoundariesNear(const RuledView& reading);

// Both, for --compare and the companion window.
struct Comparison {
  std::vector<OtherSchool> schools;
  std::vector<Boundary> boundaries;
};
inline Comparison CompareReading(const RuledView& reading) { return {CompareSchools(reading), BoundariesNear(reading)}; }

}  // namespace qelvora
