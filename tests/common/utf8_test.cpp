#include "common/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace qelvora {
namespace {

TEST(ToUtf8, EncodesEveryPlaneAndReplacesLoneSurrogates) {
  struct Case {
    std::u16string text;
    std::string utf8;
  };
  const Case cases[] = {
      {u"", ""},
      {u"Qelvora 1", "Qelvora 1"},
      {u"é", "\xC3\xA9"},
      {u"體剋", "\xE9\xAB\x94\xE5\x89\x8B"},
      {u"■．■", "\xE2\x96\xA0\xEF\xBC\x8E\xE2\x96\xA0"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},                          // a pair of surrogates is one character
      {std::u16string{u'a', char16_t{0xD83D}}, "a\xEF\xBF\xBD"},    // high surrogate at the end
      {std::u16string{char16_t{0xDE00}, u'b'}, "\xEF\xBF\xBD" "b"}, // low surrogate alone
      {std::u16string{char16_t{0xD83D}, char16_t{0xD83D}, char16_t{0xDE00}}, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(ToUtf8(c.text), c.utf8);
  }
}

}  // namespace
}  // namespace qelvora
