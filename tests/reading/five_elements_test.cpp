/*
 * Checks the element cycles, the elements of trigrams and months, and the words for strength and
 * relation against lists written out as characters. Values are turned into words with ElementWord,
 * StrengthWord or RelationWord and compared with what Listed finds in the two cycle lists, so a
 * slip in the logic or in the wording fails. The cycle, strength and relation tests run over the
 * 25 ordered pairs of kElements. The season and ruler tests count months by branch number, where 子
 * is 1 and 寅 is 3. The last test covers BranchOf, on which the month tests rely.
 */
#include "reading/five_elements.h"

#include <gtest/gtest.h>

#include <string_view>

#include "common/stems_branches.h"
#include "reading/reading_texts.h"
#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::Utf8;

constexpr Element kElements[] = {Element::Wood, Element::Fire, Element::Earth, Element::Metal, Element::Water};

// The two cycles as the method states them, element words in pairs.
constexpr std::u16string_view kGeneration[] = {u"木火", u"火土", u"土金", u"金水", u"水木"};
constexpr std::u16string_view kOvercoming[] = {u"木土", u"土水", u"水火", u"火金", u"金木"};

// Direction matters: 木火 is found for 木 to 火 but not for 火 to 木. Both words must be non-empty,
// since their first characters are read without a check.
bool Listed(std::u16string_view from, std::u16string_view to, const std::u16string_view (&pairs)[5]) {
  for (std::u16string_view pair : pairs) {
    if (pair[0] == from[0] && pair[1] == to[0]) return true;
  }
  return false;
}

TrigramNumber TrigramNamed(char16_t name) {
  for (const Trigram& trigram : kTrigramTable) {
    if (trigram.name == name) return *TrigramFromNumber(trigram.number);
  }
  // ADD_FAILURE records the failure without leaving the function, so a valid number still has to
  // be returned for the caller to go on with.
  ADD_FAILURE() << "no trigram " << Utf8(std::u16string_view(&name, 1));
  return TrigramNumber(1);
}

TEST(FiveElements, CyclesAreTheListedPairsAndEveryPairIsInOne) {
  for (Element from : kElements) {
    for (Element to : kElements) {
      const std::u16string_view a = ElementWord(from), b = ElementWord(to);
      SCOPED_TRACE(Utf8(a) + Utf8(b));
      EXPECT_EQ(Generates(from, to), Listed(a, b, kGeneration));
      EXPECT_EQ(Overcomes(from, to), Listed(a, b, kOvercoming));
      // Two different elements meet in exactly one cycle, in exactly one direction.
      const int ties = Generates(from, to) + Generates(to, from) + Overcomes(from, to) + Overcomes(to, from);
      // The four bools add up as ints. For 木 and 土 only Overcomes(木, 土) holds, giving 1; an
      // element paired with itself has no tie, giving 0.
      EXPECT_EQ(ties, from == to ? 0 : 1);
    }
  }
}

TEST(FiveElements, TrigramsAndMonthsBelongAsTheMethodGroupsThem) {
  struct Group {
    std::u16string_view members;
    std::u16string_view element;
  };
  const Group trigrams[] = {{u"乾兌", u"金"}, {u"離", u"火"}, {u"震巽", u"木"}, {u"坎", u"水"}, {u"艮坤", u"土"}};
  int trigrams_seen = 0;
  for (const Group& group : trigrams) {
    for (char16_t name : group.members) {
      SCOPED_TRACE(Utf8(std::u16string_view(&name, 1)));
      EXPECT_EQ(ElementWord(ElementOf(TrigramNamed(name))), group.element);
      ++trigrams_seen;
    }
  }
  // A character dropped from the groups would go unnoticed in the loop; the count shows it: 2 + 1
  // + 2 + 1 + 2 = 8.
  EXPECT_EQ(trigrams_seen, 8);

  const Group months[] = {{u"寅卯", u"木"}, {u"巳午", u"火"}, {u"申酉", u"金"}, {u"亥子", u"水"}, {u"辰未戌丑", u"土"}};
  int months_seen = 0;
  for (const Group& group : months) {
    for (char16_t branch : group.members) {
      SCOPED_TRACE(Utf8(std::u16string_view(&branch, 1)));
      EXPECT_EQ(ElementWord(RulerOf(*BranchOf(branch))), group.element);
      ++months_seen;
    }
  }
  EXPECT_EQ(months_seen, 12);
}

// The seasons are the months in threes from 寅: each takes the element that
// rules its first two months, its last month being 土 as a whole.
TEST(FiveElements, EachMonthsSeasonIsTheElementOfItsFirstTwoMonths) {
  for (int n = 1; n <= 12; ++n) {
    const Branch month = *BranchOf(kBranches[static_cast<std::size_t>(n - 1)]);
    SCOPED_TRACE(Utf8(std::u16string_view(kBranches).substr(static_cast<std::size_t>(n - 1), 1)));
    // Adding 12 keeps the dividend from going negative for 子 and 丑: 子 = 1 gives 10 % 3 = 1, the
    // second month of winter, and 丑 = 2 gives 11 % 3 = 2, its last.
    const int place_in_season = (n - 3 + 12) % 3;  // 寅 = 3 opens spring
    // Steps back to the first month of the season, wrapping past 子: for 子 the index is (0 - 1 +
    // 12) % 12 = 11, which is 亥.
    const Branch opening = *BranchOf(kBranches[static_cast<std::size_t>((n - 1 - place_in_season + 12) % 12)]);
    EXPECT_EQ(SeasonOf(month), RulerOf(opening));
    EXPECT_NE(SeasonOf(month), Element::Earth);
    EXPECT_EQ(RulerOf(month) == Element::Earth, place_in_season == 2);
    if (place_in_season != 2) {
      EXPECT_EQ(RulerOf(month), SeasonOf(month));
    }
  }
}

TEST(FiveElements, TheRulerUnderEachEarthRule) {
  // nullopt is a day outside the earth days. Both openings are tried with every month, even one
  // far from that opening, so under EighteenDays the answer 土 has to come from earth_days being
  // set, not from the month.
  const std::optional<SeasonOpening> days[] = {std::nullopt, SeasonOpening::Spring, SeasonOpening::Winter};
  for (int n = 1; n <= 12; ++n) {
    const Branch month = *BranchOf(kBranches[static_cast<std::size_t>(n - 1)]);
    for (const std::optional<SeasonOpening>& earth_days : days) {
      SCOPED_TRACE(std::to_string(n) + (earth_days ? " in earth days" : ""));
      // Whole months keep today's ruler, whatever the day.
      EXPECT_EQ(RulerUnder({.earth = Earth::WholeMonth, .earth_days = earth_days}, month), RulerOf(month));
      EXPECT_EQ(RulerUnder({.earth = Earth::EighteenDays, .earth_days = earth_days}, month),
                earth_days ? Element::Earth : SeasonOf(month));
    }
  }
}

TEST(FiveElements, StrengthFollowsItsDefinitionForEveryElementAndRuler) {
  for (Element ruler : kElements) {
    for (Element element : kElements) {
      SCOPED_TRACE(Utf8(ElementWord(element)) + " in a month of " + Utf8(ElementWord(ruler)));
      // The branches below replace this unless the ruler overcomes the element. With 木 ruling, 火
      // is 相 (木火), 水 is 休 (水木), 金 is 囚 (金木) and 土 stays 死 (木土).
      std::u16string_view expected = u"死";  // the ruler overcomes it
      if (element == ruler) {
        expected = u"旺";
      } else if (Listed(ElementWord(ruler), ElementWord(element), kGeneration)) {
        expected = u"相";
      } else if (Listed(ElementWord(element), ElementWord(ruler), kGeneration)) {
        expected = u"休";
      } else if (Listed(ElementWord(element), ElementWord(ruler), kOvercoming)) {
        expected = u"囚";
      } else {
        // Confirms that the case left over really is 死, so the starting value cannot stand in for
        // a pair missing from the lists.
        EXPECT_TRUE(Listed(ElementWord(ruler), ElementWord(element), kOvercoming));
      }
      EXPECT_EQ(StrengthWord(StrengthIn(element, ruler)), expected);
    }
  }
}

TEST(FiveElements, RelationsSeenFromTheBodyMirrorEachOther) {
  for (Element body : kElements) {
    for (Element other : kElements) {
      SCOPED_TRACE(Utf8(ElementWord(other)) + " to the body " + Utf8(ElementWord(body)));
      std::u16string_view expected = u"體剋";
      if (other == body) expected = u"比和";
      else if (Listed(ElementWord(other), ElementWord(body), kGeneration)) expected = u"生體";
      else if (Listed(ElementWord(other), ElementWord(body), kOvercoming)) expected = u"剋體";
      else if (Listed(ElementWord(body), ElementWord(other), kGeneration)) expected = u"體生";
      const Relation relation = RelationToBody(body, other);
      EXPECT_EQ(RelationWord(relation), expected);
      // Changing sides turns 生體 into 體生 and 剋體 into 體剋.
      const std::u16string_view mirrored = RelationWord(RelationToBody(other, body));
      // Swapping the two characters gives the word seen from the other side: body 木 and other 水
      // give 生體, and body 水 and other 木 give 體生. 比和 reads the same from both sides, so it is not
      // swapped.
      const std::u16string mirrored_expected =
          expected == u"比和" ? std::u16string(expected) : std::u16string{expected[1], expected[0]};
      EXPECT_EQ(mirrored, mirrored_expected);
    }
  }
}

TEST(FiveElements, UseRelationInFullNamesBothSides) {
  const std::u16string_view expected[] = {u"比和", u"用生體", u"用剋體", u"體生用", u"體剋用"};
  const Relation relations[] = {Relation::Alike, Relation::GeneratesBody, Relation::OvercomesBody,
                                Relation::BodyGenerates, Relation::BodyOvercomes};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(UseRelationWord(relations[i]), expected[i]);
}

TEST(Branch, OnlyTheTwelveBranchesAreBranches) {
  for (int n = 1; n <= 12; ++n) {
    const char16_t branch = kBranches[static_cast<std::size_t>(n - 1)];
    // Leaves the test on an empty optional, which the next two lines would dereference.
    ASSERT_TRUE(BranchOf(branch));
    EXPECT_EQ(BranchOf(branch)->Number(), n);
    EXPECT_EQ(BranchOf(branch)->Char(), branch);
  }
  EXPECT_EQ(Branch(u'未').Number(), 8);
  // The explicit length of 5 keeps the final NUL in the view; without it the view would end after
  // the 0 and NUL would go untested.
  for (char16_t other : std::u16string_view(u"甲月 0\0", 5)) EXPECT_FALSE(BranchOf(other));
}

}  // namespace
}  // namespace qelvora
