#pragma once

// The ways to cast: each takes the numbers its rule gives for the upper and
// the lower trigram and the moving line, and reduces them alike: a number mod
// 8 is the trigram (乾 1 … 坤 8, a remainder of 0 is 坤), mod 6 the moving
// line (1 at the bottom, a remainder of 0 is the top line).
//
//   method    upper              lower                     moving line
//   numbers   the upper number   the lower number          lower + hour + upper
//   time      year + month + day upper + hour              the lower number
//   three     the first number   the second number         the three together
//   one       the number         the number + hour         the lower number
//   text      strokes of the     strokes of the rest (an   all the strokes
//             first half         odd count: one more)
//   trigrams  the chosen upper   the chosen lower          upper + lower + hour (先天 numbers)
//
// The year is the year branch's number and the hour the hour branch's, 子 = 1
// to 亥 = 12; the month and the day are the lunar ones.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "casting/hexagram_tables.h"
#include "worksheet/worksheet.h"

namespace qelvora {

enum class CastMethod : std::uint8_t { Numbers, Time, Three, One, Text, Trigrams };

struct MethodInfo {
  CastMethod method;
  std::u16string_view id;    // as the command line and the journal name it
  std::u16string_view name;  // as the worksheet and the report name it
};

// Row i holds CastMethod i. The two worksheet casts are named by their buttons.
inline constexpr std::array<MethodInfo, 6> kCastMethods{{
    {CastMethod::Numbers,  u"numbers",  u"心易加時辰"},
    {CastMethod::Time,     u"time",     u"時間取卦"},
    {CastMethod::Three,    u"three",    u"三數"},
    {CastMethod::One,      u"one",      u"一數"},
    {CastMethod::Text,     u"text",     u"字占"},
    {CastMethod::Trigrams, u"trigrams", u"取象"},
}};

constexpr const MethodInfo& InfoOf(CastMethod method) { return kCastMethods[static_cast<std::size_t>(method)]; }

// The method of an id; none for any other text.
constexpr std::optional<CastMethod> MethodById(std::u16string_view id) {
  for (const MethodInfo& info : kCastMethods) {
    if (info.id == id) return info.method;
  }
  return std::nullopt;
}

// The method of the worksheet's last cast: one of the two worksheet casts
// while its flag is set, else the method CastMethod names; none before the
// first cast.
inline std::optional<CastMethod> LastCastMethod(const Variables& vars) {
  if (vars.NumberCastFlag == 1) return CastMethod::Numbers;
  if (vars.TimeCastFlag == 1) return CastMethod::Time;
  return MethodById(vars.CastMethod);
}

// The number of the hour's branch, 子 = 1 to 亥 = 12.
struct HourNumber {
  int value;
};

// What a method's rule gives, before it is reduced.
struct CastNumbers {
  std::int64_t upper;
  std::int64_t lower;
  std::int64_t moving;
  friend constexpr bool operator==(const CastNumbers&, const CastNumbers&) = default;
};

// A cast: its two trigrams and its moving line.
struct Cast {
  TrigramNumber upper;
  TrigramNumber lower;
  int moving_line;  // 1 (bottom) to 6 (top)
  friend constexpr bool operator==(const Cast&, const Cast&) = default;
};

// The cast of numbers none of which is negative.
constexpr Cast CastOf(const CastNumbers& numbers) {
  const auto trigram = [](std::int64_t n) { return *TrigramFromNumber(static_cast<std::int32_t>(n % 8)); };
  const int line = static_cast<int>(numbers.moving % 6);
  return {trigram(numbers.upper), trigram(numbers.lower), line == 0 ? 6 : line};
}

constexpr CastNumbers NumbersRule(std::uint32_t lower, std::uint32_t upper, HourNumber hour) {
  return {upper, lower, std::int64_t{lower} + hour.value + upper};
}

constexpr CastNumbers TimeRule(int year_branch_no, int lunar_month, int lunar_day, HourNumber hour) {
  const std::int64_t upper = std::int64_t{year_branch_no} + lunar_month + lunar_day;
  return {upper, upper + hour.value, upper + hour.value};
}

constexpr CastNumbers ThreeRule(std::uint32_t first, std::uint32_t second, std::uint32_t third) {
  return {first, second, std::int64_t{first} + second + third};
}

constexpr CastNumbers OneRule(std::uint32_t number, HourNumber hour) {
  return {number, std::int64_t{number} + hour.value, std::int64_t{number} + hour.value};
}

// counts: each character's count, two or more; the first half of them, less
// the middle one of an odd number, is the upper trigram's.
constexpr CastNumbers TextRule(std::span<const int> counts) {
  const std::size_t upper_characters = counts.size() / 2;
  CastNumbers numbers{0, 0, 0};
  for (std::size_t i = 0; i < counts.size(); ++i) (i < upper_characters ? numbers.upper : numbers.lower) += counts[i];
  numbers.moving = numbers.upper + numbers.lower;
  return numbers;
}

constexpr CastNumbers TrigramsRule(TrigramNumber upper, TrigramNumber lower, HourNumber hour) {
  return {upper.Value(), lower.Value(), std::int64_t{upper.Value()} + lower.Value() + hour.value};
}

}  // namespace qelvora
