#pragma once

// Stroke counts of Chinese characters, for casting from a text: each
// character's count as it is written today, or as the 康熙 dictionary
// reckons it, with the radical counted in its full form (氵 as 水, 4 strokes;
// 艹 as 艸, 6).
//
// The counts are Unihan's, kept in stroke_table.h for the ideograph blocks
// below; a character outside them, or one Unihan gives no count, has none.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace qelvora {

enum class StrokeCount : std::uint8_t {
  Written,  // kTotalStrokes: the count as the character is written, the Traditional one where two are given
  Kangxi,   // the full radical's strokes in the 康熙 dictionary plus the strokes beside it (kRSKangXi)
};

// One code point's entry in the table.
struct StrokeData {
  std::uint8_t written;   // kTotalStrokes; 0: Unihan gives no count
  std::uint8_t radical;   // 康熙 radical, 1 to 214; 0: none known
  std::int8_t residual;   // strokes beside the radical, counted as the 康熙 dictionary does (王 is 玉 less one: -1)
  friend constexpr bool operator==(const StrokeData&, const StrokeData&) = default;
};

// The ideograph blocks the table covers: Big5's characters and those of the
// classical texts all lie in them.
struct StrokeBlock {
  std::string_view name;  // the name of its array in stroke_table.h
  char32_t first;
  char32_t last;
};
inline constexpr std::array<StrokeBlock, 3> kStrokeBlocks{{
    {"kExtensionA", 0x3400, 0x4DBF},
    {"kUnifiedIdeographs", 0x4E00, 0x9FFF},
    {"kCompatibilityIdeographs", 0xF900, 0xFAFF},
}};

// The 214 radicals are numbered in order of their strokes in the 康熙
// dictionary: the first radical of each count from 1 to 17.
inline constexpr std::array<int, 17> kFirstRadicalOfStrokes{1,   7,   30,  61,  95,  118, 147, 167, 176,
                                                            187, 195, 201, 205, 209, 211, 212, 214};

// The strokes of a 康熙 radical in its full form, 1 to 17; radical is 1 to 214.
constexpr int KangxiRadicalStrokes(int radical) {
  int strokes = 0;
  while (strokes < 17 && kFirstRadicalOfStrokes[strokes] <= radical) ++strokes;
  return strokes;
}

// The table's entry for c; all zero outside the blocks.
StrokeData StrokeDataOf(char32_t c);

// The strokes of c counted as counting says; none when the table has no count for it.
std::optional<int> StrokesOf(char32_t c, StrokeCount counting);

// The blanks, which no count is taken of and which surround what the user
// typed: spaces, the ideographic space, tabs and line breaks.
inline constexpr std::u16string_view kBlanks = u" \u3000\t\r\n";

// text without the blanks before and after it.
constexpr std::u16string_view TrimBlanks(std::u16string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::u16string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The characters of text that are counted, in order, each as its own text (a
// character beyond the Basic Multilingual Plane is two code units): all but
// the blanks.
std::vector<std::u16string_view> CountedCharacters(std::u16string_view text);

// The strokes of every counted character of text, in order. Fails with the
// first character that has no count, so that a caller can name it.
Result<std::vector<int>, std::u16string> CountStrokes(std::u16string_view text, StrokeCount counting);

}  // namespace qelvora
