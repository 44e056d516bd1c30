#pragma once

// The constant tables of the four pillars. Tables with one column per stem
// pair list the pairs in the order of kStemPairs: 甲 or 己, 乙 or 庚, 丙 or 辛,
// 丁 or 壬, 戊 or 癸. Rows numbered from 1 sit at index number − 1.

#include <array>
#include <cstdint>
#include <string_view>

#include "common/stems_branches.h"

namespace qelvora {

using PillarColumns = std::array<std::u16string_view, 5>;  // one stem-branch pair per stem pair

// The month pillar by lunar month and the stem pair of the year stem. A leap
// month takes the row of the regular month whose number it bears.
struct MonthPillarRow {
  int lunar_month;  // 1 to 12
  PillarColumns pillars;
};
inline constexpr std::array<MonthPillarRow, 12> kMonthPillarTable{{
    // month   甲 or 己  乙 or 庚  丙 or 辛  丁 or 壬  戊 or 癸
    {1,      {u"丙寅", u"戊寅", u"庚寅", u"壬寅", u"甲寅"}},
    {2,      {u"丁卯", u"己卯", u"辛卯", u"癸卯", u"乙卯"}},
    {3,      {u"戊辰", u"庚辰", u"壬辰", u"甲辰", u"丙辰"}},
    {4,      {u"己巳", u"辛巳", u"癸巳", u"乙巳", u"丁巳"}},
    {5,      {u"庚午", u"壬午", u"甲午", u"丙午", u"戊午"}},
    {6,      {u"辛未", u"癸未", u"乙未", u"丁未", u"己未"}},
    {7,      {u"壬申", u"甲申", u"丙申", u"戊申", u"庚申"}},
    {8,      {u"癸酉", u"乙酉", u"丁酉", u"己酉", u"辛酉"}},
    {9,      {u"甲戌", u"丙戌", u"戊戌", u"庚戌", u"壬戌"}},
    {10,     {u"乙亥", u"丁亥", u"己亥", u"辛亥", u"癸亥"}},
    {11,     {u"丙子", u"戊子", u"庚子", u"壬子", u"甲子"}},
    {12,     {u"丁丑", u"己丑", u"辛丑", u"癸丑", u"乙丑"}},
}};

// What the first of each Gregorian month adds to the day count, reduced
// modulo 60. A leap year's January and February take one less than a common
// year's, because the count of leap days since 1900 already includes that
// year's 29 February.
struct MonthOffsetRow {
  int month;   // 1 to 12
  int leap;    // days before the first of the month in a year of 366 days
  int common;  // days before the first of the month in a year of 365 days, plus one
};
inline constexpr std::array<MonthOffsetRow, 12> kMonthOffset{{
    // month  leap  common
    {1,       0,    1},
    {2,       31,   32},
    {3,       0,    0},
    {4,       31,   31},
    {5,       1,    1},
    {6,       32,   32},
    {7,       2,    2},
    {8,       33,   33},
    {9,       4,    4},
    {10,      34,   34},
    {11,      5,    5},
    {12,      35,   35},
}};

// The six decades of the sixty-pair cycle. Each begins with 甲 and ends with
// 癸, so two branches get no stem in it: they are the void branches (空亡) of
// every day of the decade.
struct Decade {
  std::array<std::u16string_view, 10> pairs;
  std::u16string_view void_pair;
};
inline constexpr std::array<Decade, 6> kDecadeTable{{
    {{u"甲子", u"乙丑", u"丙寅", u"丁卯", u"戊辰", u"己巳", u"庚午", u"辛未", u"壬申", u"癸酉"}, u"戌亥"},
    {{u"甲戌", u"乙亥", u"丙子", u"丁丑", u"戊寅", u"己卯", u"庚辰", u"辛巳", u"壬午", u"癸未"}, u"申酉"},
    {{u"甲申", u"乙酉", u"丙戌", u"丁亥", u"戊子", u"己丑", u"庚寅", u"辛卯", u"壬辰", u"癸巳"}, u"午未"},
    {{u"甲午", u"乙未", u"丙申", u"丁酉", u"戊戌", u"己亥", u"庚子", u"辛丑", u"壬寅", u"癸卯"}, u"辰巳"},
    {{u"甲辰", u"乙巳", u"丙午", u"丁未", u"戊申", u"己酉", u"庚戌", u"辛亥", u"壬子", u"癸丑"}, u"寅卯"},
    {{u"甲寅", u"乙卯", u"丙辰", u"丁巳", u"戊午", u"己未", u"庚申", u"辛酉", u"壬戌", u"癸亥"}, u"子丑"},
}};

// The hour pillar by the whole hour and the stem pair of the day stem. Each
// branch spans two hours; the 子 hour begins at 23 o'clock and still takes
// its stem from the day that is ending.
struct HourPillarRow {
  std::array<int, 2> hours;  // 0 to 23
  char16_t branch;
  std::int16_t HourBranchNo;  // 子 = 1 to 亥 = 12
  PillarColumns pillars;
};
inline constexpr std::array<HourPillarRow, 12> kHourPillarTable{{
    // hours    branch  no   甲 or 己  乙 or 庚  丙 or 辛  丁 or 壬  戊 or 癸
    {{23, 0},  u'子',  1,  {u"甲子", u"丙子", u"戊子", u"庚子", u"壬子"}},
    {{1, 2},   u'丑',  2,  {u"乙丑", u"丁丑", u"己丑", u"辛丑", u"癸丑"}},
    {{3, 4},   u'寅',  3,  {u"丙寅", u"戊寅", u"庚寅", u"壬寅", u"甲寅"}},
    {{5, 6},   u'卯',  4,  {u"丁卯", u"己卯", u"辛卯", u"癸卯", u"乙卯"}},
    {{7, 8},   u'辰',  5,  {u"戊辰", u"庚辰", u"壬辰", u"甲辰", u"丙辰"}},
    {{9, 10},  u'巳',  6,  {u"己巳", u"辛巳", u"癸巳", u"乙巳", u"丁巳"}},
    {{11, 12}, u'午',  7,  {u"庚午", u"壬午", u"甲午", u"丙午", u"戊午"}},
    {{13, 14}, u'未',  8,  {u"辛未", u"癸未", u"乙未", u"丁未", u"己未"}},
    {{15, 16}, u'申',  9,  {u"壬申", u"甲申", u"丙申", u"戊申", u"庚申"}},
    {{17, 18}, u'酉',  10, {u"癸酉", u"乙酉", u"丁酉", u"己酉", u"辛酉"}},
    {{19, 20}, u'戌',  11, {u"甲戌", u"丙戌", u"戊戌", u"庚戌", u"壬戌"}},
    {{21, 22}, u'亥',  12, {u"乙亥", u"丁亥", u"己亥", u"辛亥", u"癸亥"}},
}};

namespace pillar_tables_detail {

constexpr bool IsStem(char16_t c) { return kStems.find(c) != std::u16string_view::npos; }
constexpr bool IsBranch(char16_t c) { return kBranches.find(c) != std::u16string_view::npos; }
constexpr bool IsPillar(std::u16string_view pair) {
  return pair.size() == 2 && IsStem(pair[0]) && IsBranch(pair[1]);
}

// Months 1 to 12 in order, every cell a stem followed by a branch.
constexpr bool MonthPillarRowsWellFormed() {
  for (int i = 0; i < 12; ++i) {
    if (kMonthPillarTable[i].lunar_month != i + 1) return false;
    for (std::u16string_view cell : kMonthPillarTable[i].pillars) {
      if (!IsPillar(cell)) return false;
    }
  }
  return true;
}

// Months 1 to 12 in order, every offset already reduced modulo 60.
constexpr bool MonthOffsetRowsWellFormed() {
  for (int i = 0; i < 12; ++i) {
    const MonthOffsetRow& row = kMonthOffset[i];
    if (row.month != i + 1 || row.leap < 0 || row.leap >= 60 || row.common < 0 || row.common >= 60) return false;
  }
  return true;
}

// Every cell a pair, every void pair two branches.
constexpr bool DecadesWellFormed() {
  for (const Decade& decade : kDecadeTable) {
    if (decade.void_pair.size() != 2 || !IsBranch(decade.void_pair[0]) || !IsBranch(decade.void_pair[1])) return false;
    for (std::u16string_view pair : decade.pairs) {
      if (!IsPillar(pair)) return false;
    }
  }
  return true;
}

// Branches in order with their numbers, every hour 0 to 23 in exactly one
// row, and each row's cells ending in its branch.
constexpr bool HourPillarRowsWellFormed() {
  std::array<int, 24> rows_of_hour{};
  for (int i = 0; i < 12; ++i) {
    const HourPillarRow& row = kHourPillarTable[i];
    if (row.HourBranchNo != i + 1 || row.branch != kBranches[i]) return false;
    for (int hour : row.hours) {
      if (hour < 0 || hour > 23) return false;
      ++rows_of_hour[hour];
    }
    for (std::u16string_view cell : row.pillars) {
      if (!IsPillar(cell) || cell[1] != row.branch) return false;
    }
  }
  for (int count : rows_of_hour) {
    if (count != 1) return false;
  }
  return true;
}

}  // namespace pillar_tables_detail

static_assert(pillar_tables_detail::MonthPillarRowsWellFormed());
static_assert(pillar_tables_detail::MonthOffsetRowsWellFormed());
static_assert(pillar_tables_detail::DecadesWellFormed());
static_assert(pillar_tables_detail::HourPillarRowsWellFormed());

}  // namespace qelvora
