#include "reading/king_wen.h"

#include <gtest/gtest.h>

#include <string>

#include "reading/reading.h"
#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::Utf8;

TEST(KingWen, NumbersAndHexagramsGoBothWays) {
  for (int n = 1; n <= 64; ++n) {
    const Hexagram& hexagram = HexagramNumbered(n);
    SCOPED_TRACE(Utf8(hexagram.name));
    EXPECT_EQ(KingWenNumber(*TrigramFromNumber(hexagram.upper), *TrigramFromNumber(hexagram.lower)), n);
  }
}

TEST(KingWen, PinnedEntries) {
  struct Case {
    int number;
    std::u16string_view name;
  };
  const Case cases[] = {{1, u"乾為天"},   {2, u"坤為地"},   {10, u"天澤履"},  {37, u"風火家人"},
                        {63, u"水火既濟"}, {64, u"火水未濟"}, {25, u"天雷無妄"}, {15, u"地山謙"},
                        {9, u"風天小畜"},  {29, u"坎為水"},   {30, u"離為火"},   {11, u"地天泰"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(HexagramNumbered(c.number).name, c.name);
  }
}

// The sequence runs in pairs: the second of each is the first turned upside
// down, or, for the eight hexagrams that read the same both ways up, the
// first with every line inverted.
TEST(KingWen, EachPairIsReversedOrElseOpposite) {
  for (int first = 1; first <= 63; first += 2) {
    const Hexagram& a = HexagramNumbered(first);
    const Hexagram& b = HexagramNumbered(first + 1);
    SCOPED_TRACE(Utf8(a.name) + " " + Utf8(b.name));
    if (&ReversedOf(a) != &a) {
      EXPECT_EQ(&ReversedOf(a), &b);
    } else {
      EXPECT_EQ(&OppositeOf(a), &b);
    }
  }
}

}  // namespace
}  // namespace qelvora
