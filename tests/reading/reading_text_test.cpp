/*
 * Checks how a Reading is laid out as text, both as a list of lines and as one UTF-8 string. The
 * first test pins the whole layout; the other two look at single lines by index, so adding or
 * moving a line shifts the indexes they use.
 */
#include "reading/reading_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::Utf8;

TEST(ReadingText, WorkedExample) {
  const Reading reading = ReadingOf({TrigramNumber(1), TrigramNumber(2), LineNumber(2), Branch(u'未')});
  const std::vector<std::u16string> expected = {
      u"本卦:天澤履（第10卦）",
      u"動爻:二爻",
      u"互卦:風火家人（第37卦）",
      u"變卦:天雷無妄（第25卦）",
      u"錯卦:地山謙（第15卦）",
      u"綜卦:風天小畜（第9卦）",
      u"本卦　　　互卦　　　變卦",
      u"■■■　　■■■　　■■■",
      u"■■■　　■■■　　■■■",
      u"■■■　　■．■　　■■■",
      u"■．■　　■■■　　■．■",
      u"■■■動　■．■　　■．■",
      u"■■■　　■■■　　■■■",
      u"體:上卦 乾 金 相",
      u"用:下卦 兌 金 相",
      u"月令:未 土",
      u"體用:比和",
      u"互卦上卦:巽 木 體剋",
      u"互卦下卦:離 火 剋體",
      u"變卦用卦:震 木 體剋",
  };
  const std::vector<std::u16string> lines = ReadingLines(reading);
  ASSERT_EQ(lines.size(), expected.size());
  std::string utf8;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i], expected[i]) << Utf8(lines[i]);
    // Every line, the last included, ends with a newline.
    utf8 += Utf8(expected[i]) + "\n";
  }
  EXPECT_EQ(ReadingTextUtf8(reading), utf8);
}

TEST(ReadingText, UnknownMonthAndTheTopLineMoving) {
  // 坤為地, top line moving: 用 above; 體 坤 土, 用 坤 土, changed 山地剝 whose 艮 is 土 too.
  const Reading reading = ReadingOf({TrigramNumber(8), TrigramNumber(8), LineNumber(6), std::nullopt});
  const std::vector<std::u16string> lines = ReadingLines(reading);
  ASSERT_EQ(lines.size(), 20u);
  EXPECT_EQ(lines[1], u"動爻:上爻");
  EXPECT_EQ(lines[3], u"變卦:山地剝（第23卦）");
  EXPECT_EQ(lines[7], u"■．■動　■．■　　■■■");
  // With no month the strength is left out together with the space before it.
  EXPECT_EQ(lines[13], u"體:下卦 坤 土");
  EXPECT_EQ(lines[14], u"用:上卦 坤 土");
  EXPECT_EQ(lines[15], u"月令:不明");
  EXPECT_EQ(lines[16], u"體用:比和");
  EXPECT_EQ(lines[19], u"變卦用卦:艮 土 比和");
}

TEST(ReadingText, TheUseRelationIsSaidInFull) {
  // 天風姤, line 1 moving in a 子 month: 體 乾 金, 用 巽 木; 金剋木.
  const Reading reading = ReadingOf({TrigramNumber(1), TrigramNumber(5), LineNumber(1), Branch(u'子')});
  const std::vector<std::u16string> lines = ReadingLines(reading);
  // 子 is ruled by 水: 金 generates 水 and is 休, while 水 generates 木, which is 相.
  EXPECT_EQ(lines[13], u"體:上卦 乾 金 休");
  EXPECT_EQ(lines[14], u"用:下卦 巽 木 相");
  EXPECT_EQ(lines[16], u"體用:體剋用");
}

}  // namespace
}  // namespace qelvora
