/*
 * Checks the casting rules on their own, then holds the two worksheet commands against them. A
 * rule gives an upper, a lower and a moving number, and CastOf reduces these to two trigrams and a
 * line. For the comparison a command runs on a sheet and ShownOn reads the result, while ShownFor
 * derives the same texts from the rule's numbers through the hexagram tables. Choosing a trigram
 * from typed text and finding the last cast method are tested as well.
 */
#include "casting/cast_methods.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casting/cast_commands.h"
#include "casting/trigram_choice.h"
#include "common/stems_branches.h"
#include "worksheet/memory_worksheet.h"
#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::Utf8;

struct RuleCase {
  const char* name;
  // The order is upper, lower, moving, although NumbersRule takes the lower number first:
  // NumbersRule(5, 3, {7}) gives 3, 5, 15.
  CastNumbers numbers;  // what the rule gave
  CastNumbers expected_numbers;
  char16_t upper, lower;
  int moving_line;
};

TEST(CastMethods, EachRuleGivesItsNumbersAndReducesThemMod8AndMod6) {
  // TextRule gives the upper trigram the smaller part when the count is odd: 7 above, 8 + 6 = 14
  // below, 21 in all. With the five values of kFive the first two make 5 and the last three 15.
  constexpr int kCounts7_8_6[] = {7, 8, 6};
  constexpr int kTones[] = {1, 4, 3, 3, 1, 1};
  constexpr int kTwo[] = {5, 3};
  constexpr int kFive[] = {2, 3, 4, 5, 6};
  constexpr int kZeros[] = {0, 0};
  const RuleCase cases[] = {
      {"numbers: lower + hour + upper", NumbersRule(5, 3, {7}), {3, 5, 15}, u'離', u'巽', 3},
      {"numbers: 0 is 坤 and the top line", NumbersRule(0, 0, {12}), {0, 0, 12}, u'坤', u'坤', 6},
      {"time: 辰 12 17 申", TimeRule(5, 12, 17, {9}), {34, 43, 43}, u'兌', u'離', 1},
      {"time: 巳 3 16 卯", TimeRule(6, 3, 16, {4}), {25, 29, 29}, u'乾', u'巽', 5},
      {"three: the sum moves", ThreeRule(3, 5, 8), {3, 5, 16}, u'離', u'巽', 4},
      {"three: multiples of 8 and 6", ThreeRule(8, 16, 24), {8, 16, 48}, u'坤', u'坤', 6},
      {"three: 9 10 11", ThreeRule(9, 10, 11), {9, 10, 30}, u'乾', u'兌', 6},
      {"one: the hour reaches the lower trigram and the line", OneRule(7, {1}), {7, 8, 8}, u'艮', u'坤', 2},
      {"one: 12 at 亥", OneRule(12, {12}), {12, 24, 24}, u'震', u'坤', 6},
      {"one: 0", OneRule(0, {5}), {0, 5, 5}, u'坤', u'巽', 5},
      {"text: one character above, two below", TextRule(kCounts7_8_6), {7, 14, 21}, u'艮', u'坎', 3},
      {"text: three and three", TextRule(kTones), {8, 5, 13}, u'坤', u'巽', 1},
      {"text: one and one", TextRule(kTwo), {5, 3, 8}, u'巽', u'離', 2},
      {"text: two above, three below", TextRule(kFive), {5, 15, 20}, u'巽', u'艮', 2},
      {"text: no strokes", TextRule(kZeros), {0, 0, 0}, u'坤', u'坤', 6},
      {"trigrams: 先天 numbers and the hour", TrigramsRule(TrigramNumber(1), TrigramNumber(5), {4}), {1, 5, 10},
       u'乾', u'巽', 4},
      {"trigrams: 坤 坤 at 亥", TrigramsRule(TrigramNumber(8), TrigramNumber(8), {12}), {8, 8, 28}, u'坤', u'坤', 4},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.numbers, c.expected_numbers);
    const Cast cast = CastOf(c.numbers);
    EXPECT_EQ(TrigramAt(cast.upper).name, c.upper);
    EXPECT_EQ(TrigramAt(cast.lower).name, c.lower);
    EXPECT_EQ(cast.moving_line, c.moving_line);
  }
}

// The hexagram and the line a worksheet shows after a cast.
struct Shown {
  std::u16string primary;
  std::int16_t moving_line_no;
  std::u16string changed;
  friend bool operator==(const Shown&, const Shown&) = default;
};
Shown ShownOn(const MemoryWorksheet& sheet) {
  return {sheet.Text(Field::Text20), sheet.Vars().MovingLineNo, sheet.Text(Field::Text21)};
}
Shown ShownFor(const CastNumbers& numbers) {
  const Cast cast = CastOf(numbers);
  const Hexagram& primary = HexagramAt(cast.upper, cast.lower);
  std::u16string changed_code(primary.line_code);
  const std::size_t top_first = static_cast<std::size_t>(6 - cast.moving_line);
  changed_code[top_first] = changed_code[top_first] == u'1' ? u'0' : u'1';
  return {u"本卦:" + std::u16string(primary.name), static_cast<std::int16_t>(numbers.moving),
          u"變卦:" + std::u16string(HexagramByCode(changed_code)->name)};
}

// The two worksheet casts follow the numbers and the time rules for every
// whole number they take.
TEST(CastMethods, TheWorksheetCastsFollowTheNumbersAndTimeRules) {
  for (int hour = 1; hour <= 12; ++hour) {
    // 0 to 23 already holds every possible pair of remainders modulo 8 and 6; going on to 24 adds
    // a non-zero multiple of both.
    for (std::uint32_t lower = 0; lower <= 24; ++lower) {
      for (std::uint32_t upper = 0; upper <= 24; ++upper) {
        MemoryWorksheet sheet;
        // Text17 has to be non-empty for the cast to run, but the hour counted is the HourBranchNo
        // set next.
        sheet.SetText(Field::Text17, u"甲子");
        sheet.Vars().HourBranchNo = static_cast<std::int16_t>(hour);
        sheet.SetText(Combo1(0), NumberToText(lower));
        sheet.SetText(Combo1(1), NumberToText(upper));
        CastFromChosenNumbers(sheet);
        ASSERT_EQ(ShownOn(sheet), ShownFor(NumbersRule(lower, upper, {hour}))) << lower << " " << upper << " " << hour;
      }
    }
    for (int branch = 1; branch <= 12; ++branch) {
      for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 30; ++day) {
          MemoryWorksheet sheet;
          sheet.SetText(Field::Text17, u"甲子");
          sheet.Vars().HourBranchNo = static_cast<std::int16_t>(hour);
          // branch counts from 1 and the table from 0, so branch 5 takes kBranches[4], 辰.
          sheet.Vars().YearBranch = std::u16string(1, kBranches[static_cast<std::size_t>(branch - 1)]);
          sheet.SetText(Field::Text11, NumberToText(month));
          sheet.SetText(Field::Text12, NumberToText(day));
          CastFromDateAndHour(sheet);
          // ASSERT ends the test at the first mismatch and prints its inputs, since these loops
          // make 51840 date casts.
          ASSERT_EQ(ShownOn(sheet), ShownFor(TimeRule(branch, month, day, {hour})))
              << branch << " " << month << " " << day << " " << hour;
        }
      }
    }
  }
}

TEST(TrigramByChoice, TakesANameAnEarlierHeavenNumberOrADirection) {
  struct Case {
    std::u16string_view text;
    std::optional<char16_t> trigram;
  };
  // Blanks around the text are dropped, a full-width digit counts as a digit, and 方 may follow a
  // name or a direction but means nothing alone. Numbers must be whole and from 1 to 8; doublings
  // such as 南南 or 乾坤 are refused.
  const Case cases[] = {
      {u"乾", u'乾'},   {u"坤", u'坤'},     {u" 巽 ", u'巽'},    {u"1", u'乾'},   {u"8", u'坤'},
      {u"５", u'巽'},   {u"南", u'離'},     {u"北", u'坎'},      {u"東", u'震'},  {u"西", u'兌'},
      {u"西北", u'乾'}, {u"西南", u'坤'},   {u"東北", u'艮'},    {u"東南", u'巽'}, {u"東南方", u'巽'},
      {u"巽方", u'巽'}, {u"0", std::nullopt}, {u"9", std::nullopt}, {u"1.5", std::nullopt},
      {u"天", std::nullopt}, {u"", std::nullopt}, {u"方", std::nullopt}, {u"南南", std::nullopt},
      {u"乾坤", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    const std::optional<TrigramNumber> trigram = TrigramByChoice(c.text);
    // Stops the test unless both are set or both empty, so *c.trigram below has a value whenever
    // trigram does.
    ASSERT_EQ(trigram.has_value(), c.trigram.has_value());
    if (trigram) {
      EXPECT_EQ(TrigramAt(*trigram).name, *c.trigram);
    }
  }
}

TEST(CastMethods, LastCastMethodFollowsTheFlagsThenTheMethodKept) {
  Variables vars;
  EXPECT_EQ(LastCastMethod(vars), std::nullopt);
  vars.CastMethod = u"text";
  EXPECT_EQ(LastCastMethod(vars), CastMethod::Text);
  vars.NumberCastFlag = 1;  // a cast from chosen numbers since
  EXPECT_EQ(LastCastMethod(vars), CastMethod::Numbers);
  // A set flag wins over CastMethod, which still says "text" through these steps. This one is
  // lowered before the other is raised, because a cast leaves just one of the two at 1.
  vars.NumberCastFlag = 0;
  vars.TimeCastFlag = 1;
  EXPECT_EQ(LastCastMethod(vars), CastMethod::Time);
  for (const MethodInfo& info : kCastMethods) EXPECT_EQ(MethodById(info.id), info.method);
  EXPECT_EQ(MethodById(u"THREE"), std::nullopt);
}

}  // namespace
}  // namespace qelvora
