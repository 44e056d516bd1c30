#include "casting/hexagram_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::Utf8;

TrigramNumber Trigram(int n) { return *TrigramFromNumber(n); }

// The natural image of each trigram, by trigram number.
constexpr std::u16string_view kImages = u"天澤火雷風水山地";

// Every hexagram is named from its two trigrams: a doubled trigram is
// "乾為天" (trigram, 為, image); any other starts with the upper image, then the lower.
TEST(HexagramTable, EveryCellFollowsItsTwoTrigrams) {
  for (int u = 1; u <= 8; ++u) {
    for (int l = 1; l <= 8; ++l) {
      const Hexagram& hexagram = HexagramAt(Trigram(u), Trigram(l));
      SCOPED_TRACE(Utf8(hexagram.name));
      EXPECT_EQ(hexagram.upper, u);
      EXPECT_EQ(hexagram.lower, l);
      EXPECT_EQ(hexagram.line_code,
                std::u16string(TrigramAt(Trigram(u)).pattern) + std::u16string(TrigramAt(Trigram(l)).pattern));
      if (u == l) {
        EXPECT_EQ(hexagram.name, std::u16string{TrigramAt(Trigram(u)).name} + u"為" + kImages[u - 1]);
      } else {
        ASSERT_GE(hexagram.name.size(), 3u);
        EXPECT_LE(hexagram.name.size(), 4u);
        EXPECT_EQ(hexagram.name[0], kImages[u - 1]);
        EXPECT_EQ(hexagram.name[1], kImages[l - 1]);
      }
      EXPECT_EQ(HexagramNameByCode(hexagram.line_code), hexagram.name);
    }
  }
}

TEST(HexagramTable, NamesAndCodesAsPrinted) {
  struct Case {
    int upper, lower;
    std::u16string_view name, line_code;
  };
  const Case cases[] = {
      {1, 1, u"乾為天", u"111111"},   {8, 8, u"坤為地", u"000000"},   {1, 8, u"天地否", u"111000"},
      {8, 1, u"地天泰", u"000111"},   {3, 5, u"火風鼎", u"101110"},   {2, 5, u"澤風大過", u"011110"},
      {3, 4, u"火雷噬嗑", u"101001"}, {4, 2, u"雷澤歸妹", u"001011"}, {6, 3, u"水火既濟", u"010101"},
      {7, 5, u"山風蠱", u"100110"},   {4, 5, u"雷風恆", u"001110"},   {1, 7, u"天山遯", u"111100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    const Hexagram& hexagram = HexagramAt(Trigram(c.upper), Trigram(c.lower));
    EXPECT_EQ(hexagram.name, c.name);
    EXPECT_EQ(hexagram.line_code, c.line_code);
  }
}

TEST(TrigramFromNumber, ReducesAnyWholeNumber) {
  for (int n = 1; n <= 8; ++n) {
    ASSERT_TRUE(TrigramFromNumber(n).has_value());
    EXPECT_EQ(TrigramFromNumber(n)->Value(), n);
  }
  struct Case {
    std::int32_t n;
    std::optional<int> trigram;
  };
  const Case cases[] = {
      {9, 1},   {16, 8},  {0, 8},  {99, 3}, {100, 4},
      {-8, 8},  // remainder 0
      {-3, std::nullopt},
      {-1, std::nullopt},
      {std::numeric_limits<std::int32_t>::max(), 7},
      {std::numeric_limits<std::int32_t>::min(), 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const std::optional<TrigramNumber> trigram = TrigramFromNumber(c.n);
    ASSERT_EQ(trigram.has_value(), c.trigram.has_value());
    if (trigram) {
      EXPECT_EQ(trigram->Value(), *c.trigram);
    }
  }
}

TEST(HexagramNameByCode, OnlyWholeCodesNameAHexagram) {
  struct Case {
    std::u16string_view code;
    std::optional<std::u16string_view> name;
  };
  const Case cases[] = {
      {u"111001", u"天雷無妄"},
      {u"000000", u"坤為地"},
      {u"", u""},  // no lines drawn: the empty name
      {u"11100", std::nullopt},
      {u"1110011", std::nullopt},
      {u"11100a", std::nullopt},
      {u"111 01", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.code));
    EXPECT_EQ(HexagramNameByCode(c.code), c.name);
  }
}

}  // namespace
}  // namespace qelvora
