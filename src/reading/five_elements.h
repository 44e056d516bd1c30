#pragma once

// The five elements as a reading uses them: the element of each trigram, the
// element that rules each month and the element of its season, the two cycles
// between elements, and what follows from them, the strength of an element in
// the month and the relation of a trigram to the body.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "casting/hexagram_tables.h"
#include "common/stems_branches.h"
#include "settings/rules.h"

namespace qelvora {

// In the order of generation: each element generates the next, and 水 generates 木.
enum class Element : std::uint8_t { Wood, Fire, Earth, Metal, Water };  // 木 火 土 金 水

// The strength of an element in a month, from the element that rules it.
enum class Strength : std::uint8_t {
  Ruling,    // 旺: it is the ruler
  Favoured,  // 相: the ruler generates it
  Resting,   // 休: it generates the ruler
  Confined,  // 囚: it overcomes the ruler
  Dead,      // 死: the ruler overcomes it
};

// How a trigram stands to the body, seen from the body's side.
enum class Relation : std::uint8_t {
  Alike,          // 比和: the same element
  GeneratesBody,  // 生體
  OvercomesBody,  // 剋體
  BodyGenerates,  // 體生
  BodyOvercomes,  // 體剋
};

// An earthly branch, 子 to 亥. A literal is checked when the program is
// compiled; any other character becomes one only through BranchOf.
class Branch {
 public:
  consteval explicit Branch(char16_t branch) : number_(NumberOf(branch)) {
    if (number_ == 0) NotABranch();
  }
  constexpr int Number() const { return number_; }  // 子 = 1 to 亥 = 12
  constexpr char16_t Char() const { return kBranches[static_cast<std::size_t>(number_ - 1)]; }
  friend constexpr bool operator==(Branch, Branch) = default;

 private:
  struct Checked {};
  constexpr Branch(int number, Checked) : number_(number) {}
  static constexpr int NumberOf(char16_t branch) {
    const auto position = kBranches.find(branch);
    return position == std::u16string_view::npos ? 0 : static_cast<int>(position) + 1;
  }
  static void NotABranch() {}  // not constexpr: reaching it stops the compilation
  friend constexpr std::optional<Branch> BranchOf(char16_t branch);

  int number_;
};

// The branch of a character; none for any other character.
constexpr std::optional<Branch> BranchOf(char16_t branch) {
  const int number = Branch::NumberOf(branch);
  if (number == 0) return std::nullopt;
  return Branch(number, Branch::Checked{});
}

struct TrigramElement {
  char16_t trigram;
  Element element;
};

// Row n - 1 holds trigram number n.
inline constexpr std::array<TrigramElement, 8> kTrigramElements{{
    {u'乾', Element::Metal},
    {u'兌', Element::Metal},
    {u'離', Element::Fire},
    {u'震', Element::Wood},
    {u'巽', Element::Wood},
    {u'坎', Element::Water},
    {u'艮', Element::Earth},
    {u'坤', Element::Earth},
}};

struct MonthRuler {
  char16_t branch;
  Element ruler;
  Element season;
};

// The element that rules a month as a whole, and the element of its season,
// by the branch of its pillar: row n - 1 holds branch number n. Each season's
// two middle months belong to its element, the four months that end a season
// to 土.
inline constexpr std::array<MonthRuler, 12> kMonthRulers{{
    // branch  ruler            season
    {u'子',    Element::Water,  Element::Water},
    {u'丑',    Element::Earth,  Element::Water},
    {u'寅',    Element::Wood,   Element::Wood},
    {u'卯',    Element::Wood,   Element::Wood},
    {u'辰',    Element::Earth,  Element::Wood},
    {u'巳',    Element::Fire,   Element::Fire},
    {u'午',    Element::Fire,   Element::Fire},
    {u'未',    Element::Earth,  Element::Fire},
    {u'申',    Element::Metal,  Element::Metal},
    {u'酉',    Element::Metal,  Element::Metal},
    {u'戌',    Element::Earth,  Element::Metal},
    {u'亥',    Element::Water,  Element::Water},
}};

// The four 立 that open the seasons, in the order of the year.
enum class SeasonOpening : std::uint8_t { Spring, Summer, Autumn, Winter };  // 立春 立夏 立秋 立冬

// How the rules find the element that rules the moment of a reading, beside its month.
struct MonthRule {
  Earth earth = Earth::WholeMonth;
  // Under eighteen-days: the 立 whose eighteen days the moment lies in, none outside them.
  std::optional<SeasonOpening> earth_days;
  friend constexpr bool operator==(const MonthRule&, const MonthRule&) = default;
};

namespace five_element_checks {

constexpr bool TrigramsInTableOrder() {
  for (std::size_t i = 0; i < kTrigramElements.size(); ++i) {
    if (kTrigramElements[i].trigram != kTrigramTable[i].name) return false;
  }
  return true;
}

constexpr bool BranchesInOrder() {
  for (std::size_t i = 0; i < kMonthRulers.size(); ++i) {
    if (kMonthRulers[i].branch != kBranches[i]) return false;
  }
  return true;
}

}  // namespace five_element_checks

static_assert(five_element_checks::TrigramsInTableOrder(), "one row per trigram number, 乾 to 坤");
static_assert(five_element_checks::BranchesInOrder(), "one row per branch number, 子 to 亥");

constexpr Element ElementOf(TrigramNumber trigram) { return kTrigramElements[trigram.Value() - 1].element; }
constexpr Element RulerOf(Branch month) { return kMonthRulers[month.Number() - 1].ruler; }
constexpr Element SeasonOf(Branch month) { return kMonthRulers[month.Number() - 1].season; }

// The element that rules a moment in month: under whole-month the month's
// ruler; under eighteen-days 土 in the eighteen days before a 立, and the
// element of the month's season on every other day.
constexpr Element RulerUnder(const MonthRule& rule, Branch month) {
  if (rule.earth == Earth::WholeMonth) return RulerOf(month);
  return rule.earth_days ? Element::Earth : SeasonOf(month);
}

// 木生火, 火生土, 土生金, 金生水, 水生木: each element generates the next in
// the order of Element.
constexpr bool Generates(Element from, Element to) {
  return (static_cast<int>(from) + 1) % 5 == static_cast<int>(to);
}

// 木剋土, 土剋水, 水剋火, 火剋金, 金剋木: each element overcomes the one after
// the element it generates.
constexpr bool Overcomes(Element from, Element to) {
  return (static_cast<int>(from) + 2) % 5 == static_cast<int>(to);
}

// Two different elements either generate or overcome one another, in one
// direction or the other; so both functions below cover every pair.

constexpr Strength StrengthIn(Element element, Element ruler) {
  if (element == ruler) return Strength::Ruling;
  if (Generates(ruler, element)) return Strength::Favoured;
  if (Generates(element, ruler)) return Strength::Resting;
  if (Overcomes(element, ruler)) return Strength::Confined;
  return Strength::Dead;  // the ruler overcomes it
}

// The relation of a trigram of element other to the body of element body.
constexpr Relation RelationToBody(Element body, Element other) {
  if (other == body) return Relation::Alike;
  if (Generates(other, body)) return Relation::GeneratesBody;
  if (Overcomes(other, body)) return Relation::OvercomesBody;
  if (Generates(body, other)) return Relation::BodyGenerates;
  return Relation::BodyOvercomes;
}

}  // namespace qelvora
