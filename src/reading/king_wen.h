#pragma once

// The King Wen order: the received sequence of the sixty-four hexagrams, in
// which each hexagram has its number, 1 to 64. It runs in pairs, and the
// second of a pair is the first turned upside down, or, where that gives the
// same hexagram, the first with every line inverted.

#include <array>
#include <cstddef>

#include "casting/hexagram_tables.h"

namespace qelvora {

struct KingWenEntry {
  int upper;  // trigram number of the upper trigram
  int lower;  // trigram number of the lower trigram
};

// Row n - 1 holds the hexagram numbered n, two to a line as the sequence pairs them.
inline constexpr std::array<KingWenEntry, 64> kKingWenOrder{{
    {1, 1}, {8, 8},  //  1 乾為天,  2 坤為地
    {6, 4}, {7, 6},  //  3 水雷屯,  4 山水蒙
    {6, 1}, {1, 6},  //  5 水天需,  6 天水訟
    {8, 6}, {6, 8},  //  7 地水師,  8 水地比
    {5, 1}, {1, 2},  //  9 風天小畜, 10 天澤履
    {8, 1}, {1, 8},  // 11 地天泰, 12 天地否
    {1, 3}, {3, 1},  // 13 天火同人, 14 火天大有
    {8, 7}, {4, 8},  // 15 地山謙, 16 雷地豫
    {2, 4}, {7, 5},  // 17 澤雷隨, 18 山風蠱
    {8, 2}, {5, 8},  // 19 地澤臨, 20 風地觀
    {3, 4}, {7, 3},  // 21 火雷噬嗑, 22 山火賁
    {7, 8}, {8, 4},  // 23 山地剝, 24 地雷復
    {1, 4}, {7, 1},  // 25 天雷無妄, 26 山天大畜
    {7, 4}, {2, 5},  // 27 山雷頤, 28 澤風大過
    {6, 6}, {3, 3},  // 29 坎為水, 30 離為火
    {2, 7}, {4, 5},  // 31 澤山咸, 32 雷風恆
    {1, 7}, {4, 1},  // 33 天山遯, 34 雷天大壯
    {3, 8}, {8, 3},  // 35 火地晉, 36 地火明夷
    {5, 3}, {3, 2},  // 37 風火家人, 38 火澤睽
    {6, 7}, {4, 6},  // 39 水山蹇, 40 雷水解
    {7, 2}, {5, 4},  // 41 山澤損, 42 風雷益
    {2, 1}, {1, 5},  // 43 澤天夬, 44 天風姤
    {2, 8}, {8, 5},  // 45 澤地萃, 46 地風升
    {2, 6}, {6, 5},  // 47 澤水困, 48 水風井
    {2, 3}, {3, 5},  // 49 澤火革, 50 火風鼎
    {4, 4}, {7, 7},  // 51 震為雷, 52 艮為山
    {5, 7}, {4, 2},  // 53 風山漸, 54 雷澤歸妹
    {4, 3}, {3, 7},  // 55 雷火豐, 56 火山旅
    {5, 5}, {2, 2},  // 57 巽為風, 58 兌為澤
    {5, 6}, {6, 2},  // 59 風水渙, 60 水澤節
    {5, 2}, {4, 7},  // 61 風澤中孚, 62 雷山小過
    {6, 3}, {3, 6},  // 63 水火既濟, 64 火水未濟
}};

namespace king_wen_checks {

constexpr bool EveryHexagramOnce() {
  std::array<bool, 64> seen{};
  for (const KingWenEntry& entry : kKingWenOrder) {
    if (entry.upper < 1 || entry.upper > 8 || entry.lower < 1 || entry.lower > 8) return false;
    const std::size_t cell = static_cast<std::size_t>(8 * (entry.upper - 1) + (entry.lower - 1));
    if (seen[cell]) return false;
    seen[cell] = true;
  }
  return true;
}

// The number of each cell of the hexagram table, in that table's row order.
constexpr std::array<int, 64> NumbersByCell() {
  std::array<int, 64> numbers{};
  for (std::size_t i = 0; i < kKingWenOrder.size(); ++i) {
    numbers[static_cast<std::size_t>(8 * (kKingWenOrder[i].upper - 1) + (kKingWenOrder[i].lower - 1))] =
        static_cast<int>(i) + 1;
  }
  return numbers;
}

}  // namespace king_wen_checks

static_assert(king_wen_checks::EveryHexagramOnce(), "the sixty-four hexagrams, each once");

// In the row order of the hexagram table, the number of each hexagram.
inline constexpr std::array<int, 64> kKingWenNumberByCell = king_wen_checks::NumbersByCell();

// The King Wen number of the hexagram with these two trigrams, 1 to 64.
constexpr int KingWenNumber(TrigramNumber upper, TrigramNumber lower) {
  return kKingWenNumberByCell[static_cast<std::size_t>(8 * (upper.Value() - 1) + (lower.Value() - 1))];
}

// The hexagram numbered number, 1 to 64.
constexpr const Hexagram& HexagramNumbered(int number) {
  const KingWenEntry& entry = kKingWenOrder[static_cast<std::size_t>(number - 1)];
  return kHexagramTable[static_cast<std::size_t>(8 * (entry.upper - 1) + (entry.lower - 1))];
}

static_assert(HexagramNumbered(1).name == u"乾為天" && HexagramNumbered(2).name == u"坤為地" &&
              HexagramNumbered(10).name == u"天澤履" && HexagramNumbered(37).name == u"風火家人" &&
              HexagramNumbered(63).name == u"水火既濟" && HexagramNumbered(64).name == u"火水未濟");

}  // namespace qelvora
