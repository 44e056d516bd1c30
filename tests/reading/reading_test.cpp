/*
 * Checks the path from a cast to its reading: the hexagram maps, ReadingOf with its rules, and
 * LastCast, which recovers a CastInput from a worksheet. Expected values come from small helpers
 * that work on line codes and element characters, so they do not lean on the enum functions behind
 * ReadingOf. Wide sweeps over the hexagram table prove the general rules, and worked examples pin
 * exact names, numbers and sentences. Two line orders meet here: line_code runs from the top line
 * down, while the lines array of a reading runs from the bottom line up. The LastCast tests depend
 * on the order of their steps, because a later cast or click acts on the state the earlier one
 * left.
 */
#include "reading/reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

#include "casting/cast_commands.h"
#include "casting/method_cast.h"
#include "worksheet/memory_worksheet.h"
#include "reading/king_wen.h"
#include "reading/reading_texts.h"
#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::Utf8;

// The line codes are written top line first, so line k is character 6 - k.
std::u16string Flipped(std::u16string code, int line) {
  char16_t& c = code[static_cast<std::size_t>(6 - line)];
  c = c == u'1' ? u'0' : u'1';
  return code;
}

// Makes an owning copy, so that codes can be edited, joined with + and compared as strings.
std::u16string Code(const Hexagram& hexagram) { return std::u16string(hexagram.line_code); }

TEST(HexagramMaps, EachMapDoesWhatItsNameSaysToTheLines) {
  for (const Hexagram& primary : kHexagramTable) {
    SCOPED_TRACE(Utf8(primary.name));
    const std::u16string code = Code(primary);
    // Mutual: upper trigram lines 5 to 3, lower trigram lines 4 to 2.
    EXPECT_EQ(Code(MutualOf(primary)), code.substr(1, 3) + code.substr(2, 3));
    std::u16string inverted = code;
    for (char16_t& c : inverted) c = c == u'1' ? u'0' : u'1';
    EXPECT_EQ(Code(OppositeOf(primary)), inverted);
    // Turning a hexagram upside down reads its code backwards: 111011 becomes 110111, 風天小畜.
    EXPECT_EQ(Code(ReversedOf(primary)), std::u16string(code.rbegin(), code.rend()));
    for (int line = 1; line <= 6; ++line) {
      EXPECT_EQ(Code(ChangedOf(primary, *LineNumberOf(line))), Flipped(code, line)) << "line " << line;
    }
  }
}

// Compares addresses, not contents, so the maps must return the entries of kHexagramTable
// themselves. Returning an equal copy would fail here.
TEST(HexagramMaps, Compositions) {
  std::set<std::u16string_view> mutual_of_mutual;
  for (const Hexagram& h : kHexagramTable) {
    SCOPED_TRACE(Utf8(h.name));
    EXPECT_EQ(&OppositeOf(OppositeOf(h)), &h);
    EXPECT_EQ(&ReversedOf(ReversedOf(h)), &h);
    EXPECT_EQ(&OppositeOf(ReversedOf(h)), &ReversedOf(OppositeOf(h)));
    EXPECT_EQ(&MutualOf(OppositeOf(h)), &OppositeOf(MutualOf(h)));
    EXPECT_EQ(&MutualOf(ReversedOf(h)), &ReversedOf(MutualOf(h)));
    for (int line = 1; line <= 6; ++line) {
      const LineNumber moving = *LineNumberOf(line);
      EXPECT_EQ(&ChangedOf(ChangedOf(h, moving), moving), &h);
      // Lines 1 and 6 are outside the mutual hexagram, so moving them leaves it as it was.
      if (line == 1 || line == 6) {
        EXPECT_EQ(&MutualOf(ChangedOf(h, moving)), &MutualOf(h));
      }
    }
    mutual_of_mutual.insert(MutualOf(MutualOf(h)).name);
  }
  EXPECT_EQ(mutual_of_mutual, (std::set<std::u16string_view>{u"乾為天", u"坤為地", u"水火既濟", u"火水未濟"}));
}

// The element of a trigram by its name, and the ruler of a month, as the method lists them.
std::u16string_view ElementOfName(char16_t trigram) {
  // The final return takes what is left, 艮 and 坤, but it would also answer 土 for a character that
  // is no trigram, so callers must pass a real trigram name.
  if (std::u16string_view(u"乾兌").find(trigram) != std::u16string_view::npos) return u"金";
  if (trigram == u'離') return u"火";
  if (std::u16string_view(u"震巽").find(trigram) != std::u16string_view::npos) return u"木";
  if (trigram == u'坎') return u"水";
  return u"土";
}
// As with the trigrams, 土 is the answer for what the four searches do not find: 辰, 未, 戌 and 丑.
std::u16string_view RulerOfMonth(char16_t branch) {
  if (std::u16string_view(u"寅卯").find(branch) != std::u16string_view::npos) return u"木";
  if (std::u16string_view(u"巳午").find(branch) != std::u16string_view::npos) return u"火";
  if (std::u16string_view(u"申酉").find(branch) != std::u16string_view::npos) return u"金";
  if (std::u16string_view(u"亥子").find(branch) != std::u16string_view::npos) return u"水";
  return u"土";
}
// The string repeats 木 at its end so that the closing step, 水木, is also found as two neighbouring
// characters. An element with itself, such as 木木, is not found. Both words must be one character
// long, since an empty one would leave a shorter string that is found too early.
bool GeneratesWord(std::u16string_view a, std::u16string_view b) {
  const std::u16string_view cycle = u"木火土金水木";
  return cycle.find(std::u16string(a) + std::u16string(b)) != std::u16string_view::npos;
}
// Works like GeneratesWord on the other cycle, where neighbours are 木土, 土水, 水火, 火金 and 金木.
bool OvercomesWord(std::u16string_view a, std::u16string_view b) {
  const std::u16string_view cycle = u"木土水火金木";
  return cycle.find(std::u16string(a) + std::u16string(b)) != std::u16string_view::npos;
}
// Names the relation from the side of the body. Two different elements have exactly one tie, so
// once the first four tests fail, the body must overcome the other. For body 金 and other 火, 火金 is
// in the overcoming cycle, giving 剋體.
std::u16string_view RelationWordTo(std::u16string_view body, std::u16string_view other) {
  if (body == other) return u"比和";
  if (GeneratesWord(other, body)) return u"生體";
  if (OvercomesWord(other, body)) return u"剋體";
  if (GeneratesWord(body, other)) return u"體生";
  return u"體剋";
}
// The arguments are not interchangeable: 金 in a month ruled by 土 is 相, because 土 generates it,
// while 土 in a month ruled by 金 is 休. The last return is the case where the ruler overcomes the
// element.
std::u16string_view StrengthWordIn(std::u16string_view element, std::u16string_view ruler) {
  if (element == ruler) return u"旺";
  if (GeneratesWord(ruler, element)) return u"相";
  if (GeneratesWord(element, ruler)) return u"休";
  if (OvercomesWord(element, ruler)) return u"囚";
  return u"死";
}

char16_t TrigramName(TrigramNumber number) { return TrigramAt(number).name; }

// Ties a ReadingHexagram to a table entry. The EXPECT checks do not stop the test, so one call can
// report several fields that differ.
void ExpectHexagram(const ReadingHexagram& shown, const Hexagram& expected) {
  EXPECT_EQ(shown.name, expected.name);
  EXPECT_EQ(shown.upper.Value(), expected.upper);
  EXPECT_EQ(shown.lower.Value(), expected.lower);
  // Looks the shown number up again and compares addresses, so the number must lead back to this
  // very entry.
  EXPECT_EQ(&HexagramNumbered(shown.king_wen), &expected);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(shown.lines[static_cast<std::size_t>(k - 1)] == Line::Yang, expected.line_code[6 - k] == u'1') << k;
  }
}

// Every cast, 64 hexagrams times 6 moving lines, in every month and in an unknown one.
TEST(ReadingOf, EveryCastInEveryMonthFollowsTheRules) {
  for (const Hexagram& hexagram : kHexagramTable) {
    for (int line = 1; line <= 6; ++line) {
      // Month 0 leaves the optional empty and so covers the unknown month. With it there are 64 *
      // 6 * 13 = 4992 readings.
      for (int month_no = 0; month_no <= 12; ++month_no) {
        std::optional<Branch> month;
        if (month_no > 0) month = BranchOf(kBranches[static_cast<std::size_t>(month_no - 1)]);
        const CastInput cast{*TrigramFromNumber(hexagram.upper), *TrigramFromNumber(hexagram.lower),
                             *LineNumberOf(line), month};
        SCOPED_TRACE(Utf8(hexagram.name) + " line " + std::to_string(line) + " month " + std::to_string(month_no));
        const Reading r = ReadingOf(cast);

        ExpectHexagram(r.primary, hexagram);
        ExpectHexagram(r.mutual, MutualOf(hexagram));
        ExpectHexagram(r.changed, ChangedOf(hexagram, cast.moving_line));
        ExpectHexagram(r.opposite, OppositeOf(hexagram));
        ExpectHexagram(r.reversed, ReversedOf(hexagram));
        EXPECT_EQ(r.moving_line, cast.moving_line);

        // The trigram holding the moving line is 用; the changed hexagram keeps 體.
        const bool use_above = line >= 4;
        EXPECT_EQ(r.use.place, use_above ? TrigramPlace::Upper : TrigramPlace::Lower);
        EXPECT_NE(r.body.place, r.use.place);
        EXPECT_EQ(r.use.trigram.number, use_above ? cast.upper : cast.lower);
        EXPECT_EQ(r.body.trigram.number, use_above ? cast.lower : cast.upper);
        // A moving line alters only the trigram it lies in, so the body must turn up unchanged, in
        // its own place, in the changed hexagram.
        EXPECT_EQ(use_above ? r.changed.lower : r.changed.upper, r.body.trigram.number);
        EXPECT_EQ(r.changed_use.number, use_above ? r.changed.upper : r.changed.lower);
        // Flipping one line can never give the same trigram back, so the changed use must differ
        // from the use.
        EXPECT_NE(r.changed_use.number, r.use.trigram.number);
        EXPECT_EQ(r.mutual_upper.number, r.mutual.upper);
        EXPECT_EQ(r.mutual_lower.number, r.mutual.lower);
        EXPECT_EQ(r.use.trigram.name, TrigramName(r.use.trigram.number));
        EXPECT_EQ(r.changed_use.name, TrigramName(r.changed_use.number));

        // The relations below are all judged against this one word: the body is the fixed side,
        // and the use, both mutual trigrams and the changed use are measured from it.
        const std::u16string_view body = ElementOfName(TrigramName(r.body.trigram.number));
        EXPECT_EQ(ElementWord(r.body.trigram.element), body);
        EXPECT_EQ(ElementWord(r.use.trigram.element), ElementOfName(TrigramName(r.use.trigram.number)));
        EXPECT_EQ(RelationWord(r.relations.use), RelationWordTo(body, ElementOfName(TrigramName(r.use.trigram.number))));
        EXPECT_EQ(RelationWord(r.relations.mutual_upper), RelationWordTo(body, ElementOfName(TrigramName(r.mutual.upper))));
        EXPECT_EQ(RelationWord(r.relations.mutual_lower), RelationWordTo(body, ElementOfName(TrigramName(r.mutual.lower))));
        EXPECT_EQ(RelationWord(r.relations.changed), RelationWordTo(body, ElementOfName(r.changed_use.name)));
        EXPECT_EQ(r.why.use, use_above ? kWhyUseUpper : kWhyUseLower);
        EXPECT_EQ(r.why.body, use_above ? kWhyBodyLower : kWhyBodyUpper);

        EXPECT_EQ(r.month, month);
        if (month) {
          const std::u16string_view ruler = RulerOfMonth(month->Char());
          // ASSERT_TRUE leaves the test if one of the optionals is empty, before the lines below
          // dereference them.
          ASSERT_TRUE(r.month_ruler && r.body.strength && r.use.strength);
          EXPECT_EQ(ElementWord(*r.month_ruler), ruler);
          EXPECT_EQ(StrengthWord(*r.body.strength), StrengthWordIn(body, ruler));
          EXPECT_EQ(StrengthWord(*r.use.strength), StrengthWordIn(ElementWord(r.use.trigram.element), ruler));
          EXPECT_FALSE(r.why.body_strength.empty());
        } else {
          // Without a month there is no ruler to measure against, so both strengths and their
          // reasons are empty. The month's own reason is still filled in, with the text for an
          // unknown month.
          EXPECT_FALSE(r.month_ruler || r.body.strength || r.use.strength);
          EXPECT_TRUE(r.why.body_strength.empty() && r.why.use_strength.empty());
          EXPECT_EQ(r.why.month, kWhyMonthUnknown);
        }
      }
    }
  }
}

// The number is dereferenced without a check, so it must be one that TrigramFromNumber accepts.
ElementTrigram WithElement(int number, char16_t name, Element element) {
  return {*TrigramFromNumber(number), name, element};
}

TEST(ReadingOf, WorkedExample) {
  // 天澤履 with line 2 moving in a 未 month.
  const Reading r = ReadingOf({TrigramNumber(1), TrigramNumber(2), LineNumber(2), Branch(u'未')});
  EXPECT_EQ(r.primary.name, u"天澤履");
  EXPECT_EQ(r.primary.king_wen, 10);
  // Bottom line first, so this is the code 111011 read from right to left: 兌 below gives yang,
  // yang, yin, and 乾 above three yang lines.
  EXPECT_EQ(r.primary.lines, (std::array{Line::Yang, Line::Yang, Line::Yin, Line::Yang, Line::Yang, Line::Yang}));
  EXPECT_EQ(r.mutual.name, u"風火家人");
  EXPECT_EQ(r.mutual.king_wen, 37);
  EXPECT_EQ(r.changed.name, u"天雷無妄");
  EXPECT_EQ(r.changed.king_wen, 25);
  EXPECT_EQ(r.changed.lines, (std::array{Line::Yang, Line::Yin, Line::Yin, Line::Yang, Line::Yang, Line::Yang}));
  EXPECT_EQ(r.opposite.name, u"地山謙");
  EXPECT_EQ(r.opposite.king_wen, 15);
  EXPECT_EQ(r.reversed.name, u"風天小畜");
  EXPECT_EQ(r.reversed.king_wen, 9);

  // 未 is ruled by 土 and 土 generates 金, so body and use, both 金, are Favoured alike.
  EXPECT_EQ(r.body, (RoleTrigram{TrigramPlace::Upper, WithElement(1, u'乾', Element::Metal), Strength::Favoured}));
  EXPECT_EQ(r.use, (RoleTrigram{TrigramPlace::Lower, WithElement(2, u'兌', Element::Metal), Strength::Favoured}));
  EXPECT_EQ(r.month_ruler, Element::Earth);
  EXPECT_EQ(r.mutual_upper, WithElement(5, u'巽', Element::Wood));
  EXPECT_EQ(r.mutual_lower, WithElement(3, u'離', Element::Fire));
  EXPECT_EQ(r.changed_use, WithElement(4, u'震', Element::Wood));
  // In order, 兌, 巽, 離 and 震 seen from the body 乾: 金 with 金 is alike, 金 overcomes 木, 火 overcomes 金,
  // and 金 overcomes 木 again.
  EXPECT_EQ(r.relations, (Relations{Relation::Alike, Relation::BodyOvercomes, Relation::OvercomesBody,
                                    Relation::BodyOvercomes}));

  // These sentences are spelled out, whereas the sweep above compares with named constants and
  // would follow a change in their text.
  EXPECT_EQ(r.why.use, u"動爻在下卦，下卦為用");
  EXPECT_EQ(r.why.body, u"上卦無動爻，上卦為體");
  EXPECT_EQ(r.why.body_element, u"乾、兌屬金");
  EXPECT_EQ(r.why.month, u"辰未戌丑月土當令");
  EXPECT_EQ(r.why.body_strength, u"當令之五行生之為相");
  EXPECT_EQ(r.why.use_relation, u"與體卦五行相同為比和");
  EXPECT_EQ(r.why.changed_relation, u"體卦之五行剋其五行");
}

// 乾坤無互，互其變卦: only 乾為天 and 坤為地 change, to the mutual of their
// changed hexagram, and what is read from the mutual follows it.
TEST(ReadingOf, TheChangedRuleGivesQianAndKunTheMutualOfTheirChangedHexagram) {
  for (const Hexagram& hexagram : kHexagramTable) {
    const bool qian_or_kun = hexagram.name == u"乾為天" || hexagram.name == u"坤為地";
    for (int line = 1; line <= 6; ++line) {
      SCOPED_TRACE(Utf8(hexagram.name) + " line " + std::to_string(line));
      const LineNumber moving = *LineNumberOf(line);
      const CastInput cast{*TrigramFromNumber(hexagram.upper), *TrigramFromNumber(hexagram.lower), moving,
                           Branch(u'午')};
      EXPECT_EQ(&MutualOf(hexagram, moving, QianKun::Lines), &MutualOf(hexagram));
      const Reading by_lines = ReadingOf(cast, {.qian_kun = QianKun::Lines, .month = {}});
      // Fixes the defaults: calling ReadingOf without rules must equal QianKun::Lines with a
      // default month rule.
      EXPECT_EQ(by_lines, ReadingOf(cast));
      const Reading changed = ReadingOf(cast, {.qian_kun = QianKun::Changed, .month = {}});
      // For the other 62 hexagrams the rule must make no difference to any part of the reading
      // that the comparison covers.
      if (!qian_or_kun) {
        EXPECT_EQ(&MutualOf(hexagram, moving, QianKun::Changed), &MutualOf(hexagram));
        EXPECT_EQ(changed, by_lines);
        continue;
      }
      // The order of the maps matters. The mutual of 乾為天 is 乾為天 itself, since its lines are all
      // alike, so taking the mutual first and changing it afterwards would give another result.
      const Hexagram& expected = MutualOf(ChangedOf(hexagram, moving));
      EXPECT_EQ(&MutualOf(hexagram, moving, QianKun::Changed), &expected);
      ExpectHexagram(changed.mutual, expected);
      EXPECT_EQ(changed.mutual_upper.number.Value(), expected.upper);
      EXPECT_EQ(changed.mutual_lower.number.Value(), expected.lower);
      const std::u16string_view body = ElementOfName(TrigramName(changed.body.trigram.number));
      EXPECT_EQ(RelationWord(changed.relations.mutual_upper),
                RelationWordTo(body, ElementOfName(changed.mutual_upper.name)));
      EXPECT_EQ(RelationWord(changed.relations.mutual_lower),
                RelationWordTo(body, ElementOfName(changed.mutual_lower.name)));
      EXPECT_EQ(changed.why.mutual, kWhyMutualOfChanged);
      // The rule touches the mutual and what is read from it; the changed hexagram and the body
      // stay as they are under QianKun::Lines.
      EXPECT_EQ(changed.changed, by_lines.changed);
      EXPECT_EQ(changed.body, by_lines.body);
    }
  }
  // 乾 moving line 3 changes to 天澤履, whose mutual is 風火家人; 坤 moving line 2 to 地水師, and 地雷復.
  const ReadingRules changed_rule{.qian_kun = QianKun::Changed, .month = {}};
  EXPECT_EQ(ReadingOf({TrigramNumber(1), TrigramNumber(1), LineNumber(3), std::nullopt}, changed_rule).mutual.name,
            u"風火家人");
  EXPECT_EQ(ReadingOf({TrigramNumber(8), TrigramNumber(8), LineNumber(2), std::nullopt}, changed_rule).mutual.name,
            u"地雷復");
}

// Under 土旺用事 the ruler comes from the day, and the strengths and the reason with it.
TEST(ReadingOf, TheEighteenDaysRuleSetsTheRulerAndSaysWhy) {
  struct Case {
    char16_t month;
    std::optional<SeasonOpening> earth_days;
    Element ruler;
    std::u16string_view why;
  };
  // The opening named is that of the season about to begin: 辰 goes with Summer and 丑 with Spring.
  // 子 has the same reason as 丑 outside the earth days, because the sentence names the whole
  // season.
  const Case cases[] = {
      {u'辰', std::nullopt, Element::Wood, u"寅卯辰月木當令（土旺用事之日除外）"},
      {u'辰', SeasonOpening::Summer, Element::Earth, u"立夏前十八日土旺用事"},
      {u'未', std::nullopt, Element::Fire, u"巳午未月火當令（土旺用事之日除外）"},
      {u'戌', std::nullopt, Element::Metal, u"申酉戌月金當令（土旺用事之日除外）"},
      {u'丑', std::nullopt, Element::Water, u"亥子丑月水當令（土旺用事之日除外）"},
      {u'丑', SeasonOpening::Spring, Element::Earth, u"立春前十八日土旺用事"},
      {u'子', std::nullopt, Element::Water, u"亥子丑月水當令（土旺用事之日除外）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(std::u16string_view(&c.month, 1)) + (c.earth_days ? " in earth days" : ""));
    const CastInput cast{TrigramNumber(1), TrigramNumber(2), LineNumber(2), BranchOf(c.month)};  // body 乾 金, use 兌 金
    const Reading r = ReadingOf(cast, {.qian_kun = QianKun::Lines, .month = {Earth::EighteenDays, c.earth_days}});
    EXPECT_EQ(r.month, BranchOf(c.month));
    EXPECT_EQ(r.month_ruler, c.ruler);
    // Body and use are both 金, so the ruler alone decides. In 辰 outside the earth days 木 rules and
    // 金 is 囚; within them 土 rules and 金 is 相.
    EXPECT_EQ(r.body.strength, StrengthIn(Element::Metal, c.ruler));
    EXPECT_EQ(r.use.strength, StrengthIn(Element::Metal, c.ruler));
    EXPECT_EQ(r.why.month, c.why);
    // Whole months read as the worksheet always has, in or out of the eighteen days.
    EXPECT_EQ(ReadingOf(cast, {.qian_kun = QianKun::Lines, .month = {Earth::WholeMonth, c.earth_days}}),
              ReadingOf(cast));
  }
}

TEST(CastInput, FromLineCodeAndMonthPillar) {
  // The first three characters are the upper trigram and the last three the lower: 111 is 乾,
  // number 1, and 011 is 兌, number 2.
  const auto cast = CastInputFromLineCode(u"111011", LineNumber(2), Branch(u'未'));
  ASSERT_TRUE(cast);
  EXPECT_EQ(*cast, (CastInput{TrigramNumber(1), TrigramNumber(2), LineNumber(2), Branch(u'未')}));
  // One wrong input of each kind: empty, a character short, a character too many, and the right
  // length with a character other than 0 or 1.
  for (std::u16string_view code : {u"", u"11101", u"1110111", u"11101x"}) {
    EXPECT_FALSE(CastInputFromLineCode(code, LineNumber(1), std::nullopt)) << Utf8(code);
  }

  struct Case {
    std::u16string_view pillar;
    std::optional<Branch> month;
  };
  // A pillar counts only as two characters with the branch second. A lone branch, a third
  // character or the reversed order gives no month.
  const Case cases[] = {{u"乙未", Branch(u'未')}, {u"甲子", Branch(u'子')}, {u"", std::nullopt},
                        {u"未", std::nullopt},     {u"乙未月", std::nullopt}, {u"未乙", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.pillar));
    EXPECT_EQ(MonthBranchOf(c.pillar), c.month);
  }
  EXPECT_FALSE(LineNumberOf(0));
  EXPECT_FALSE(LineNumberOf(7));
  EXPECT_EQ(LineText(Line::Yang), u"■■■");
  EXPECT_EQ(LineText(Line::Yin), u"■．■");
}

// A worksheet after the four pillars of an hour of 辰 (5) in a 未 month.
MemoryWorksheet SheetBeforeACast() {
  // Text2 supplies the month branch, 未. For the time cast the year branch 辰 counts 5, Text11 adds
  // 6 and Text12 adds 1, and the hour number 5 is added for the lower trigram and the line.
  MemoryWorksheet sheet;
  sheet.SetText(Field::Text2, u"己未");
  sheet.SetText(Field::Text11, u"6");
  sheet.SetText(Field::Text12, u"1");
  sheet.SetText(Field::Text17, u"戊辰");
  sheet.Vars().YearBranch = u"辰";
  sheet.Vars().HourBranchNo = 5;
  return sheet;
}

// One worksheet is carried through the whole test, so each step relies on what the one before it
// left. Moving a step would alter the state the next LastCast sees.
TEST(LastCast, FollowsTheCastsAndReadsAStoppedOneAsNone) {
  MemoryWorksheet sheet = SheetBeforeACast();
  EXPECT_EQ(LastCast(sheet), Unexpected{NoCast::NotCastYet});

  // Lower 2 + hour 5 + upper 1 = 8 moves line 2 of 天澤履.
  sheet.SetText(Combo1(0), u"2");
  // Combo1(0) holds the lower number and Combo1(1) the upper one, so this cast is 乾 1 over 兌 2.
  sheet.SetText(Combo1(1), u"1");
  CastFromChosenNumbers(sheet);
  const CastInput worked_example{TrigramNumber(1), TrigramNumber(2), LineNumber(2), Branch(u'未')};
  EXPECT_EQ(LastCast(sheet), worked_example);

  // A click that stops keeps the earlier cast's variables, but has cleared Text21.
  sheet.SetText(Combo1(1), kUpperNumberPrompt);
  CastFromChosenNumbers(sheet);
  ASSERT_EQ(sheet.Messages().size(), 1u);
  // The old line code is still there, so it cannot show that the click stopped. Text21 is what
  // tells a finished cast from a stopped one.
  EXPECT_EQ(sheet.Vars().PrimaryLineCode, u"111011");
  EXPECT_EQ(LastCast(sheet), Unexpected{NoCast::Stopped});
  // Typing into Text21 does not bring it back unless it names that cast's changed hexagram.
  sheet.SetText(Field::Text21, u"變卦:天澤履");
  EXPECT_EQ(LastCast(sheet), Unexpected{NoCast::Stopped});

  // 時間取卦: upper 5 + 6 + 1 = 12 (震), lower 12 + 5 = 17 (乾), line 17 ModInt 6 = 5; the month pillar unknown.
  sheet.SetText(Field::Text2, u"");
  CastFromDateAndHour(sheet);
  // 12 mod 8 = 4 is 震 above and 17 mod 8 = 1 is 乾 below. Text2 was emptied before the cast, so the
  // month comes back as nullopt.
  EXPECT_EQ(LastCast(sheet), (CastInput{TrigramNumber(4), TrigramNumber(1), LineNumber(5), std::nullopt}));

  // The time cast stopped by an empty hour pillar reads as none too.
  sheet.SetText(Field::Text17, u"");
  CastFromDateAndHour(sheet);
  EXPECT_EQ(LastCast(sheet), Unexpected{NoCast::Stopped});
}

// Each cast by method is read as the worksheet's casts are: its primary
// hexagram, its line and the month; one refused changes nothing, and a
// worksheet cast that stops after it leaves nothing to read.
TEST(LastCast, ReadsACastByEveryMethod) {
  struct Case {
    const char* method;
    MethodInputs inputs;
    CastInput cast;
  };
  const Branch month(u'未');
  const Case cases[] = {
      // 3 over 5, moving 3 + 5 + 8 = 16, line 4.
      {"three", ThreeNumbersInput{u"3", u"5", u"8"}, {TrigramNumber(3), TrigramNumber(5), LineNumber(4), month}},
      // 7 above, 7 + 辰 5 = 12 below (震), line 12 mod 6 = 0, the top.
      {"one", OneNumberInput{u"7"}, {TrigramNumber(7), TrigramNumber(4), LineNumber(6), month}},
      // 西 6 above (坎), 林 8 + 寺 6 = 14 below, 14 mod 8 = 6 (坎), line 20 mod 6 = 2.
      {"text", TextInput{u"西林寺"}, {TrigramNumber(6), TrigramNumber(6), LineNumber(2), month}},
      // 乾 1 over 東南 巽 5, line 1 + 5 + 5 = 11 mod 6 = 5.
      {"trigrams", TrigramsInput{u"乾", u"東南"}, {TrigramNumber(1), TrigramNumber(5), LineNumber(5), month}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // A fresh worksheet for each method keeps messages and variables of one case out of the next,
    // which the message counts below depend on.
    MemoryWorksheet sheet = SheetBeforeACast();
    CastByMethod(sheet, c.inputs);
    // The streamed text is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(sheet.Messages().empty()) << Utf8(sheet.Messages().front());
    EXPECT_EQ(LastCast(sheet), c.cast);

    CastByMethod(sheet, OneNumberInput{u"x"});  // refused: the cast before it stands
    ASSERT_EQ(sheet.Messages().size(), 1u);
    EXPECT_EQ(LastCast(sheet), c.cast);

    // Unlike the refusal above, which leaves the last cast readable, a worksheet click that stops
    // takes it away, even when the cast came from CastByMethod.
    sheet.SetText(Combo1(0), kLowerNumberPrompt);
    CastFromChosenNumbers(sheet);
    EXPECT_EQ(LastCast(sheet), Unexpected{NoCast::Stopped});
  }
}

// Writes the state of a cast by hand, without calling a cast function, to reach zero and negative
// remainders.
TEST(LastCast, ACastThatMovedNoLine) {
  MemoryWorksheet sheet = SheetBeforeACast();
  Variables& vars = sheet.Vars();
  vars.NumberCastFlag = 1;
  vars.PrimaryLineCode = u"111011";
  vars.MovingLineNo = -1;  // remainder -1 moves no line
  sheet.SetText(Field::Text21, u"變卦:天澤履");
  EXPECT_EQ(LastCast(sheet), Unexpected{NoCast::NoMovingLine});
  vars.MovingLineNo = -6;  // remainder 0 moves the top line, which gives 兌為澤
  // Flipping the top line of 111011 gives 011011, 兌為澤. Text21 still names 天澤履 at this point, so
  // the cast reads as stopped until the text is set to match.
  EXPECT_EQ(LastCast(sheet), Unexpected{NoCast::Stopped});
  sheet.SetText(Field::Text21, u"變卦:兌為澤");
  EXPECT_EQ(LastCast(sheet), (CastInput{TrigramNumber(1), TrigramNumber(2), LineNumber(6), Branch(u'未')}));
}

}  // namespace
}  // namespace qelvora
