#pragma once

// The eight trigrams and the sixty-four hexagrams, and the lookups the casts
// make on them: a trigram from any whole number, a hexagram from its upper and
// lower trigram, and a hexagram's name from its line code.
//
// Line patterns are written top line first, "1" a yang line and "0" a yin
// line. A hexagram's line code is its upper trigram's pattern followed by its
// lower trigram's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qelvora {

// A trigram number, 1 (乾) to 8 (坤) in the Earlier Heaven order. A literal
// is checked when the program is compiled; any other number becomes one only
// through TrigramFromNumber, so a TrigramNumber always names one of the eight.
class TrigramNumber {
 public:
  consteval explicit TrigramNumber(int number) : number_(number) {
    if (number < 1 || number > 8) OutOfOneToEight();
  }
  constexpr int Value() const { return number_; }  // 1 to 8
  friend constexpr bool operator==(TrigramNumber, TrigramNumber) = default;

 private:
  struct InRange {};
  constexpr TrigramNumber(int number, InRange) : number_(number) {}
  static void OutOfOneToEight() {}  // not constexpr: reaching it stops the compilation
  friend constexpr std::optional<TrigramNumber> TrigramFromNumber(std::int32_t n);

  int number_;
};

struct Trigram {
  int number;
  char16_t name;
  std::u16string_view pattern;  // three lines, top first
};

// Row n - 1 holds trigram number n.
inline constexpr std::array<Trigram, 8> kTrigramTable{{
    {1, u'乾', u"111"},
    {2, u'兌', u"011"},
    {3, u'離', u"101"},
    {4, u'震', u"001"},
    {5, u'巽', u"110"},
    {6, u'坎', u"010"},
    {7, u'艮', u"100"},
    {8, u'坤', u"000"},
}};

struct Hexagram {
  int upper;  // trigram number of the upper trigram
  int lower;  // trigram number of the lower trigram
  std::u16string_view name;
  std::u16string_view line_code;  // six lines, top first
};

// In order of upper trigram, then lower trigram: row 8 * (upper - 1) + (lower - 1).
inline constexpr std::array<Hexagram, 64> kHexagramTable{{
    {1, 1, u"乾為天", u"111111"},
    {1, 2, u"天澤履", u"111011"},
    {1, 3, u"天火同人", u"111101"},
    {1, 4, u"天雷無妄", u"111001"},
    {1, 5, u"天風姤", u"111110"},
    {1, 6, u"天水訟", u"111010"},
    {1, 7, u"天山遯", u"111100"},
    {1, 8, u"天地否", u"111000"},
    {2, 1, u"澤天夬", u"011111"},
    {2, 2, u"兌為澤", u"011011"},
    {2, 3, u"澤火革", u"011101"},
    {2, 4, u"澤雷隨", u"011001"},
    {2, 5, u"澤風大過", u"011110"},
    {2, 6, u"澤水困", u"011010"},
    {2, 7, u"澤山咸", u"011100"},
    {2, 8, u"澤地萃", u"011000"},
    {3, 1, u"火天大有", u"101111"},
    {3, 2, u"火澤睽", u"101011"},
    {3, 3, u"離為火", u"101101"},
    {3, 4, u"火雷噬嗑", u"101001"},
    {3, 5, u"火風鼎", u"101110"},
    {3, 6, u"火水未濟", u"101010"},
    {3, 7, u"火山旅", u"101100"},
    {3, 8, u"火地晉", u"101000"},
    {4, 1, u"雷天大壯", u"001111"},
    {4, 2, u"雷澤歸妹", u"001011"},
    {4, 3, u"雷火豐", u"001101"},
    {4, 4, u"震為雷", u"001001"},
    {4, 5, u"雷風恆", u"001110"},
    {4, 6, u"雷水解", u"001010"},
    {4, 7, u"雷山小過", u"001100"},
    {4, 8, u"雷地豫", u"001000"},
    {5, 1, u"風天小畜", u"110111"},
    {5, 2, u"風澤中孚", u"110011"},
    {5, 3, u"風火家人", u"110101"},
    {5, 4, u"風雷益", u"110001"},
    {5, 5, u"巽為風", u"110110"},
    {5, 6, u"風水渙", u"110010"},
    {5, 7, u"風山漸", u"110100"},
    {5, 8, u"風地觀", u"110000"},
    {6, 1, u"水天需", u"010111"},
    {6, 2, u"水澤節", u"010011"},
    {6, 3, u"水火既濟", u"010101"},
    {6, 4, u"水雷屯", u"010001"},
    {6, 5, u"水風井", u"010110"},
    {6, 6, u"坎為水", u"010010"},
    {6, 7, u"水山蹇", u"010100"},
    {6, 8, u"水地比", u"010000"},
    {7, 1, u"山天大畜", u"100111"},
    {7, 2, u"山澤損", u"100011"},
    {7, 3, u"山火賁", u"100101"},
    {7, 4, u"山雷頤", u"100001"},
    {7, 5, u"山風蠱", u"100110"},
    {7, 6, u"山水蒙", u"100010"},
    {7, 7, u"艮為山", u"100100"},
    {7, 8, u"山地剝", u"100000"},
    {8, 1, u"地天泰", u"000111"},
    {8, 2, u"地澤臨", u"000011"},
    {8, 3, u"地火明夷", u"000101"},
    {8, 4, u"地雷復", u"000001"},
    {8, 5, u"地風升", u"000110"},
    {8, 6, u"地水師", u"000010"},
    {8, 7, u"地山謙", u"000100"},
    {8, 8, u"坤為地", u"000000"},
}};

namespace hexagram_table_checks {

constexpr bool TrigramsInNumberOrder() {
  for (std::size_t i = 0; i < kTrigramTable.size(); ++i) {
    if (kTrigramTable[i].number != static_cast<int>(i) + 1) return false;
  }
  return true;
}

constexpr bool RowsInOrderAndCodesStacked() {
  for (std::size_t i = 0; i < kHexagramTable.size(); ++i) {
    const Hexagram& row = kHexagramTable[i];
    if (row.upper != static_cast<int>(i / 8) + 1 || row.lower != static_cast<int>(i % 8) + 1) return false;
    if (row.line_code.size() != 6 || row.line_code.substr(0, 3) != kTrigramTable[i / 8].pattern ||
        row.line_code.substr(3) != kTrigramTable[i % 8].pattern) {
      return false;
    }
  }
  return true;
}

constexpr bool CodesAndNamesAllDifferent() {
  for (std::size_t i = 0; i < kHexagramTable.size(); ++i) {
    for (std::size_t j = i + 1; j < kHexagramTable.size(); ++j) {
      if (kHexagramTable[i].line_code == kHexagramTable[j].line_code) return false;
      if (kHexagramTable[i].name == kHexagramTable[j].name) return false;
    }
  }
  return true;
}

}  // namespace hexagram_table_checks

static_assert(hexagram_table_checks::TrigramsInNumberOrder());
static_assert(hexagram_table_checks::RowsInOrderAndCodesStacked(),
              "every line code is the upper pattern over the lower pattern, rows by upper then lower");
static_assert(hexagram_table_checks::CodesAndNamesAllDifferent(), "64 different line codes and names");

// The trigram of any whole number: n ModInt 8, where a remainder of 0 is 坤 (8),
// not 0. None when the remainder is negative (n negative and not a multiple of 8).
constexpr std::optional<TrigramNumber> TrigramFromNumber(std::int32_t n) {
  const int remainder = n % 8;  // C++'s % truncates, so the remainder takes the sign of n
  if (remainder < 0) return std::nullopt;
  return TrigramNumber(remainder == 0 ? 8 : remainder, TrigramNumber::InRange{});
}

constexpr const Trigram& TrigramAt(TrigramNumber number) { return kTrigramTable[number.Value() - 1]; }

// The hexagram whose upper trigram is upper and lower trigram is lower.
constexpr const Hexagram& HexagramAt(TrigramNumber upper, TrigramNumber lower) {
  return kHexagramTable[8 * (upper.Value() - 1) + (lower.Value() - 1)];
}

// The hexagram whose line code is exactly code; null for any other text.
constexpr const Hexagram* HexagramByCode(std::u16string_view code) {
  for (const Hexagram& hexagram : kHexagramTable) {
    if (hexagram.line_code == code) return &hexagram;
  }
  return nullptr;
}

// The name of the hexagram whose line code is exactly code; the empty name for
// the empty code (a reading that drew no lines); none for any other text.
constexpr std::optional<std::u16string_view> HexagramNameByCode(std::u16string_view code) {
  if (code.empty()) return std::u16string_view{};
  if (const Hexagram* hexagram = HexagramByCode(code)) return hexagram->name;
  return std::nullopt;
}

}  // namespace qelvora
