#include "strokes/strokes.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "classic_text/classic_text.h"
#include "report/big5_table.h"
#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::Utf8;

TEST(Strokes, WrittenAndKangxiCounts) {
  struct Case {
    char32_t c;
    std::optional<int> written, kangxi;
  };
  const Case cases[] = {
      {U'西', 6, 6},      // the book counts it 7; neither count does
      {U'汁', 5, 6},      // 氵 written in 3 strokes, counted as 水 in 4
      {U'草', 9, 12},     // 艹 as 艸, 6
      {U'建', 8, 9},      // 廴 is 3 strokes in the 康熙 reckoning, 2 as written
      {U'王', 4, 4},      // radical 玉 (5) less one
      {U'觀', 24, 25},
      {U'骨', 10, 10},    // two counts, 9 and the Traditional 10
      {U'范', 9, 11},
      {U'一', 1, 1},
      {U'龘', 48, 48},
      {U'\u3400', 5, 5},  // Extension A
      {U'\uF907', 16, 16},  // a compatibility form of 龜
      {U'\uFA6E', std::nullopt, std::nullopt},  // no character
      {U'A', std::nullopt, std::nullopt},
      {U'。', std::nullopt, std::nullopt},
      {U'\U00020000', std::nullopt, std::nullopt},  // Extension B, beyond the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    EXPECT_EQ(StrokesOf(c.c, StrokeCount::Written), c.written);
    EXPECT_EQ(StrokesOf(c.c, StrokeCount::Kangxi), c.kangxi);
  }
}

TEST(Strokes, CountsEveryCharacterButBlanksAndNamesTheFirstWithoutACount) {
  struct Case {
    std::u16string_view text;
    StrokeCount counting;
    std::vector<int> counts;
    std::u16string_view missing;  // empty: counted
  };
  const Case cases[] = {
      {u"西林寺", StrokeCount::Written, {6, 8, 6}, u""},
      {u" 今日\u3000動靜\t如何\r\n", StrokeCount::Written, {4, 4, 11, 16, 6, 7}, u""},
      {u"江河", StrokeCount::Kangxi, {7, 9}, u""},
      {u"", StrokeCount::Written, {}, u""},
      {u"問事？", StrokeCount::Written, {}, u"？"},
      {u"a字", StrokeCount::Kangxi, {}, u"a"},
      {u"字\U00020000字", StrokeCount::Written, {}, u"\U00020000"},  // named whole, both halves of its pair
      {u"字\xD800", StrokeCount::Written, {}, u"\xD800"},             // a lone surrogate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    const Result<std::vector<int>, std::u16string> counted = CountStrokes(c.text, c.counting);
    if (c.missing.empty()) {
      ASSERT_TRUE(counted.has_value()) << Utf8(counted.error());
      EXPECT_EQ(*counted, c.counts);
    } else {
      ASSERT_FALSE(counted.has_value());
      EXPECT_EQ(counted.error(), c.missing);
    }
  }
}

// The 214 radicals run from 1 stroke to 17, each count after the one before.
TEST(Strokes, RadicalsAreNumberedInOrderOfTheirStrokes) {
  EXPECT_EQ(KangxiRadicalStrokes(1), 1);
  EXPECT_EQ(KangxiRadicalStrokes(85), 4);   // 水
  EXPECT_EQ(KangxiRadicalStrokes(140), 6);  // 艸
  EXPECT_EQ(KangxiRadicalStrokes(214), 17);
  for (int radical = 2; radical <= 214; ++radical) {
    const int step = KangxiRadicalStrokes(radical) - KangxiRadicalStrokes(radical - 1);
    EXPECT_TRUE(step == 0 || step == 1) << radical;
  }
}

bool IsIdeograph(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

// The table covers every ideograph Big5 has.
TEST(Strokes, EveryBig5IdeographHasBothCounts) {
  std::size_t ideographs = 0;
  for (const Big5Mapping& mapping : kBig5Table) {
    const char32_t c = mapping.unicode;
    if (!IsIdeograph(c)) continue;
    ++ideographs;
    EXPECT_TRUE(StrokesOf(c, StrokeCount::Written).has_value()) << std::hex << static_cast<unsigned>(c);
    EXPECT_TRUE(StrokesOf(c, StrokeCount::Kangxi).has_value()) << std::hex << static_cast<unsigned>(c);
  }
  EXPECT_GE(ideographs, 13053u);  // Big5's frequent and less frequent characters
}

// And every character of the classic's text but its punctuation, 无 and the others Big5 lacks too.
TEST(Strokes, EveryCharacterOfTheClassicHasBothCounts) {
  constexpr std::u16string_view kMarks = u"，。；：、！？「」";
  std::size_t characters = 0;
  for (int king_wen = 1; king_wen <= 64; ++king_wen) {
    const HexagramText& hexagram = HexagramTextOf(king_wen);
    std::vector<std::u16string_view> texts{hexagram.name, hexagram.judgement, hexagram.tuan, hexagram.image};
    for (const LineOfText& line : hexagram.lines) texts.insert(texts.end(), {line.label, line.text, line.image});
    texts.insert(texts.end(), {hexagram.extra_line.label, hexagram.extra_line.text, hexagram.extra_line.image});
    for (const std::u16string_view text : texts) {
      for (const std::u16string_view character : CountedCharacters(text)) {
        if (character.size() == 1 && kMarks.find(character[0]) != std::u16string_view::npos) continue;
        ++characters;
        EXPECT_TRUE(CountStrokes(character, StrokeCount::Written).has_value()) << Utf8(character);
        EXPECT_TRUE(CountStrokes(character, StrokeCount::Kangxi).has_value()) << Utf8(character);
      }
    }
  }
  EXPECT_GT(characters, 10000u);  // the texts were walked, all sixty-four
}

}  // namespace
}  // namespace qelvora
