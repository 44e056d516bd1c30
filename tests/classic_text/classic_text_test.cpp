#include "classic_text/classic_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reading/king_wen.h"
#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::Utf8;

// Every text of a hexagram with a name for traces: judgement, 彖, image, and
// each line's label, text and small image.
struct PlacedText {
  std::string place;
  std::u16string_view text;
  bool is_label = false;
};

std::vector<PlacedText> TextsOf(const HexagramText& hexagram) {
  const std::string name = std::to_string(hexagram.king_wen) + " " + Utf8(hexagram.name);
  std::vector<PlacedText> texts{{name + " 卦辭", hexagram.judgement},
                                {name + " 彖", hexagram.tuan},
                                {name + " 大象", hexagram.image}};
  std::vector<LineOfText> lines(hexagram.lines.begin(), hexagram.lines.end());
  if (!hexagram.extra_line.label.empty()) lines.push_back(hexagram.extra_line);
  for (const LineOfText& line : lines) {
    texts.push_back({name + " " + Utf8(line.label), line.label, true});
    texts.push_back({name + " " + Utf8(line.label) + " 爻辭", line.text});
    texts.push_back({name + " " + Utf8(line.label) + " 小象", line.image});
  }
  return texts;
}

std::vector<PlacedText> AllTexts() {
  std::vector<PlacedText> all;
  for (int n = 1; n <= 64; ++n) {
    for (PlacedText& placed : TextsOf(HexagramTextOf(n))) all.push_back(std::move(placed));
  }
  return all;
}

constexpr std::u16string_view kMarks = u"，。；：、！？「」";

bool IsMark(char16_t c) { return kMarks.find(c) != std::u16string_view::npos; }

std::u16string WithoutMarks(std::u16string_view text) {
  std::u16string bare;
  for (char16_t c : text) {
    if (!IsMark(c)) bare += c;
  }
  return bare;
}

// The length of the longest run of characters the two texts share, marks left out.
std::size_t LongestSharedRun(std::u16string_view a, std::u16string_view b) {
  const std::u16string x = WithoutMarks(a);
  const std::u16string y = WithoutMarks(b);
  std::size_t longest = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    for (std::size_t length = longest + 1; i + length <= x.size(); ++length) {
      if (y.find(x.substr(i, length)) == std::u16string::npos) break;
      longest = length;
    }
  }
  return longest;
}

// What a small image quotes. It names its line by its label (六五之吉) or
// repeats two characters or more of the line's text, and no fewer than it
// shares with any other line of the hexagram: the lines of 需 all open with
// 需于, and each image quotes the place of its own.
enum class Quotes { kItsLine, kNothing, kAnotherLineMore };

Quotes WhatTheImageQuotes(const LineOfText& line, const HexagramText& hexagram) {
  if (line.image.find(line.label) != std::u16string_view::npos) return Quotes::kItsLine;
  const std::size_t own = LongestSharedRun(line.image, line.text);
  if (own < 2) return Quotes::kNothing;
  for (const LineOfText& other : hexagram.lines) {
    if (other.label != line.label && LongestSharedRun(line.image, other.text) > own) return Quotes::kAnotherLineMore;
  }
  return Quotes::kItsLine;
}

TEST(ClassicText, SixtyFourHexagramsInKingWenOrderUnderTheirTableNames) {
  for (int n = 1; n <= 64; ++n) {
    const HexagramText& text = HexagramTextOf(n);
    const std::u16string_view table_name = HexagramNumbered(n).name;
    SCOPED_TRACE(std::to_string(n) + " " + Utf8(table_name));
    EXPECT_EQ(text.king_wen, n);
    // The table writes 天雷無妄 in today's form; the text keeps its own 无.
    const std::u16string name = n == 25 ? std::u16string(u"無妄") : std::u16string(text.name);
    ASSERT_EQ(n == 25, text.name == u"无妄");
    // 乾為天: the name, 為 and its image; 天火同人: the two images, then the name.
    const bool doubled = table_name == name + u"為" + table_name.back();
    const bool paired = table_name.size() == name.size() + 2 && table_name.ends_with(name);
    EXPECT_TRUE(doubled || paired) << Utf8(text.name);
  }
}

TEST(ClassicText, JudgementOpensWithTheNameAndTheCommentariesNameTheHexagram) {
  for (int n = 1; n <= 64; ++n) {
    const HexagramText& text = HexagramTextOf(n);
    SCOPED_TRACE(std::to_string(n) + " " + Utf8(text.name));
    // The judgement of 坎 calls it 習坎, the pit doubled, as its image does.
    std::u16string opening = n == 29 ? u"習" : u"";
    opening += text.name;
    EXPECT_TRUE(text.judgement.starts_with(opening)) << Utf8(text.judgement);
    EXPECT_NE(text.tuan.find(text.name), std::u16string_view::npos) << Utf8(text.tuan);
    // The image of 乾 names it by its virtue: 天行健.
    EXPECT_EQ(text.image.find(text.name) != std::u16string_view::npos, n != 1) << Utf8(text.image);
  }
}

TEST(ClassicText, SixLinesFromTheBottomLabelledByTheirLines) {
  constexpr std::u16string_view kMiddle = u"二三四五";
  for (int n = 1; n <= 64; ++n) {
    const HexagramText& text = HexagramTextOf(n);
    const std::u16string_view code = HexagramNumbered(n).line_code;  // top line first
    SCOPED_TRACE(std::to_string(n) + " " + Utf8(text.name));
    for (std::size_t i = 0; i < 6; ++i) {
      const char16_t number = code[5 - i] == u'1' ? u'九' : u'六';
      std::u16string label;
      if (i == 0) {
        label = {u'初', number};
      } else if (i == 5) {
        label = {u'上', number};
      } else {
        label = {number, kMiddle[i - 1]};
      }
      const LineOfText& line = text.lines[i];
      EXPECT_EQ(line.label, label) << "line " << i + 1;
      EXPECT_FALSE(line.text.empty() || line.image.empty()) << "line " << i + 1;
      EXPECT_FALSE(line.text.starts_with(line.label)) << Utf8(line.text);
      EXPECT_EQ(&LineTextOf(n, static_cast<int>(i) + 1), &line);
    }
  }
}

TEST(ClassicText, OnlyQianAndKunHaveASeventhText) {
  struct Case {
    int king_wen;
    std::u16string_view label;
    std::u16string_view text;
  };
  const Case cases[] = {{1, u"用九", u"見群龍无首，吉。"}, {2, u"用六", u"利永貞。"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.king_wen);
    const LineOfText& extra = HexagramTextOf(c.king_wen).extra_line;
    EXPECT_EQ(extra.label, c.label);
    EXPECT_EQ(extra.text, c.text);
    EXPECT_FALSE(extra.image.empty());
  }
  for (int n = 3; n <= 64; ++n) {
    const LineOfText& extra = HexagramTextOf(n).extra_line;
    EXPECT_TRUE(extra.label.empty() && extra.text.empty() && extra.image.empty()) << n;
  }
}

TEST(ClassicText, EachSmallImageQuotesItsLine) {
  // The text's own exceptions.
  struct Exception {
    int king_wen;
    int line;
    Quotes quotes;
  };
  const Exception exceptions[] = {
      // "求而往": "求婚媾，往吉" drawn together, one character from each.
      {3, 4, Quotes::kNothing},
      // "以訟受服": the belt granted (鞶帶) told as a robe won by a lawsuit.
      {6, 6, Quotes::kNothing},
      // "否終則傾": "傾否" turned round into the rule that standstill ends.
      {12, 6, Quotes::kNothing},
      // "无妄之往", "无妄之行": the line's 无妄 in the form of 六三's "无妄之災".
      {25, 1, Quotes::kAnotherLineMore},
      {25, 6, Quotes::kAnotherLineMore},
      // "久非其位，安得禽": answers "田无禽" with its reason.
      {32, 4, Quotes::kNothing},
  };
  for (int n = 1; n <= 64; ++n) {
    const HexagramText& text = HexagramTextOf(n);
    for (int line = 1; line <= 7; ++line) {
      const LineOfText& of = line == 7 ? text.extra_line : text.lines[static_cast<std::size_t>(line - 1)];
      if (of.label.empty()) continue;
      SCOPED_TRACE(std::to_string(n) + " " + Utf8(text.name) + " " + Utf8(of.label) + " " + Utf8(of.image));
      Quotes expected = Quotes::kItsLine;
      for (const Exception& e : exceptions) {
        if (e.king_wen == n && e.line == line) expected = e.quotes;
      }
      EXPECT_EQ(WhatTheImageQuotes(of, text), expected);
    }
  }
}

// A small image placed under another line of its hexagram, even one that
// shares the hexagram's opening words, is told apart.
TEST(ClassicText, AnImageUnderTheWrongLineDoesNotQuoteIt) {
  struct Case {
    int king_wen;
    int line;
    int image_of;
  };
  const Case cases[] = {{1, 1, 6}, {5, 2, 3}, {53, 2, 5}, {31, 1, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.king_wen) + " " + std::to_string(c.line) + " " + std::to_string(c.image_of));
    const HexagramText& hexagram = HexagramTextOf(c.king_wen);
    const LineOfText& line = LineTextOf(c.king_wen, c.line);
    EXPECT_EQ(WhatTheImageQuotes(line, hexagram), Quotes::kItsLine);
    EXPECT_NE(WhatTheImageQuotes({line.label, line.text, LineTextOf(c.king_wen, c.image_of).image}, hexagram),
              Quotes::kItsLine);
  }
}

TEST(ClassicText, FullWidthPunctuationBetweenIdeographsAndNothingElse) {
  for (const PlacedText& placed : AllTexts()) {
    SCOPED_TRACE(placed.place + " " + Utf8(placed.text));
    const std::u16string_view text = placed.text;
    ASSERT_FALSE(text.empty());
    bool after_mark = true;  // a text opens with a character, never a mark
    for (char16_t c : text) {
      const bool ideograph = (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF);
      EXPECT_TRUE(ideograph || IsMark(c)) << "U+" << std::hex << static_cast<int>(c);
      EXPECT_FALSE(IsMark(c) && after_mark) << "a mark after a mark, or first";
      after_mark = IsMark(c);
    }
  }
}

TEST(ClassicText, EveryTextButALabelEndsItsSentence) {
  for (const PlacedText& placed : AllTexts()) {
    if (placed.is_label) continue;
    SCOPED_TRACE(placed.place + " " + Utf8(placed.text));
    EXPECT_NE(std::u16string_view(u"。！？").find(placed.text.back()), std::u16string_view::npos);
  }
}

TEST(ClassicText, ReceivedFormsWhereASlipIsLikely) {
  // Forms of today or of the simplified script that the received text never
  // writes: 无 not 無, 恆 not 恒, and simplified characters of its common words.
  constexpr std::u16string_view kNever =
      u"無恒贞见马来厉丧师复龙门车东阴阳进过归妇鸿渐节涣兑观临随蛊剥颐离际为说处从与乱获系云发尔";
  for (const PlacedText& placed : AllTexts()) {
    SCOPED_TRACE(placed.place + " " + Utf8(placed.text));
    for (char16_t c : kNever) {
      EXPECT_EQ(placed.text.find(c), std::u16string_view::npos) << Utf8(std::u16string(1, c));
    }
    // The text counts its days by stems (先甲三日, 先庚三日) and names no branch:
    // a 巳 is a slip for 已, a day or a deed done (已日乃孚, 已事遄往).
    EXPECT_EQ(placed.text.find(u'巳'), std::u16string_view::npos);
    // A reader shows which commentary it is; the text carries no heading of its own.
    EXPECT_EQ(placed.text.find(u"彖曰"), std::u16string_view::npos);
    EXPECT_EQ(placed.text.find(u"象曰"), std::u16string_view::npos);
  }
  for (int n = 1; n <= 64; ++n) {
    const HexagramText& text = HexagramTextOf(n);
    SCOPED_TRACE(std::to_string(n) + " " + Utf8(text.name));
    // The classic's own words write 于; 於 belongs to the commentaries.
    EXPECT_EQ(text.judgement.find(u'於'), std::u16string_view::npos);
    for (const LineOfText& line : text.lines) EXPECT_EQ(line.text.find(u'於'), std::u16string_view::npos);
    // 后 is the ruler, in three great images only; elsewhere "after" is 後.
    for (const PlacedText& placed : TextsOf(text)) {
      const bool ruler = placed.text == text.image && (n == 11 || n == 24 || n == 44);
      EXPECT_EQ(placed.text.find(u'后') != std::u16string_view::npos, ruler) << placed.place;
    }
  }
}

TEST(ClassicText, NumbersOutsideTheRangeGiveAnEmptyText) {
  for (int n : {0, -1, 65, 1000}) {
    SCOPED_TRACE(n);
    const HexagramText& text = HexagramTextOf(n);
    EXPECT_EQ(text.king_wen, 0);
    EXPECT_TRUE(text.name.empty() && text.judgement.empty() && text.lines[0].text.empty());
    EXPECT_TRUE(LineTextOf(n, 1).text.empty());
  }
  for (int line : {0, 7, -3}) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(LineTextOf(1, line).label.empty() && LineTextOf(1, line).text.empty());
  }
  EXPECT_EQ(LineTextOf(64, 6).label, u"上九");
}

}  // namespace
}  // namespace qelvora
