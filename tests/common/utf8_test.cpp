#include "common/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace qelvora {
namespace {

TEST(Utf8Test, RoundTripsEveryLength) {
  const std::u16string_view texts[] = {u"", u"a", u"é", u"占算時間:2007/5/3", u"😀", u"a\u07FF\u0800\uFFFF\U00010000\U0010FFFF"};
  for (std::u16string_view text : texts) {
    SCOPED_TRACE(ToUtf8(text));
    EXPECT_EQ(FromUtf8(ToUtf8(text)), std::u16string(text));
  }
  EXPECT_EQ(ToUtf8(u"卦😀"), "\xE5\x8D\xA6\xF0\x9F\x98\x80");
}

TEST(Utf8Test, LoneSurrogateIsWrittenAsReplacementCharacter) {
  EXPECT_EQ(ToUtf8(u"a\xD83D"), "a\xEF\xBF\xBD");
  EXPECT_EQ(ToUtf8(u"\xDE00" u"b"), "\xEF\xBF\xBD" "b");
}

TEST(Utf8Test, RefusesWhatIsNotUtf8) {
  const std::string_view bytes[] = {
      "\x80",              // a continuation byte alone
      "\xE5\x8D",          // cut short
      "\xC0\xAF",          // an overlong "/"
      "\xE0\x80\xAF",      // another
      "\xED\xA0\xBD",      // a surrogate
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xA5\x65\xB0\xDD",  // Big5
  };
  for (std::string_view text : bytes) {
    SCOPED_TRACE(testing::PrintToString(std::string(text)));
    EXPECT_EQ(FromUtf8(text), std::nullopt);
    EXPECT_FALSE(IsUtf8(text));
  }
  EXPECT_TRUE(IsUtf8("占算 a\xF4\x8F\xBF\xBF"));
  EXPECT_EQ(FromUtf8Lenient("a\x80" "b\xE5\x8D"), u"a\uFFFDb\uFFFD\uFFFD");
}

// What a terminal would act on is shown as an escape; every other character,
// Chinese and emoji included, as it is.
TEST(Utf8Test, ShownTextHoldsNothingATerminalActsOn) {
  struct Case {
    std::string_view bytes;
    std::u16string_view shown;
  };
  const Case cases[] = {
      {"占問 a/b\\c 😀", u"占問 a/b\\c 😀"},
      {"one\ntwo\r\tthree", u"one\\ntwo\\r\\tthree"},
      {"\x1B[31mred\x1B[0m\x07\x7F", u"\\x1B[31mred\\x1B[0m\\x07\\x7F"},
      {"\xC2\x85next", u"\\u{0085}next"},                                     // NEL, a C1 control
      {"abc\xE2\x80\xAEgpj.exe", u"abc\\u{202E}gpj.exe"},                    // RIGHT-TO-LEFT OVERRIDE
      {"\xE2\x81\xA6x\xE2\x81\xA9\xE2\x80\xA8", u"\\u{2066}x\\u{2069}\\u{2028}"},  // an isolate, LINE SEPARATOR
      {"\xA5\x65\xB0\xDD.txt", u"\\xA5e\\xB0\\xDD.txt"},                     // a Big5 file name
      {std::string_view("a\0b", 3), u"a\\x00b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(ShownFromUtf8(c.bytes), c.shown);
    if (const std::optional<std::u16string> text = FromUtf8(c.bytes)) {
      EXPECT_EQ(Shown(*text), c.shown);
    }
  }
  EXPECT_EQ(Shown(u"a\xD800" u"b"), u"a\\u{D800}b");
}

}  // namespace
}  // namespace qelvora
