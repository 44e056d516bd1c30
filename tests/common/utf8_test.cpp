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
  }
  EXPECT_EQ(FromUtf8Lenient("a\x80" "b\xE5\x8D"), u"a\uFFFDb\uFFFD\uFFFD");
}

}  // namespace
}  // namespace qelvora
