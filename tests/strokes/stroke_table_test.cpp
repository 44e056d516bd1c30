// The committed stroke table against Unihan: every entry recomputed, and the
// 康熙 radicals' strokes against the counts of the radicals' own characters.

#include <gtest/gtest.h>

#include <cstddef>
#include <set>

#include "strokes/strokes.h"
#include "strokes/unihan/unihan_strokes.h"

namespace qelvora {
namespace {

TEST(StrokeTable, EqualsUnihan) {
  const auto table = unihan::ReadStrokeTable(QELVORA_UNIHAN_DIR);
  ASSERT_TRUE(table.has_value()) << table.error();
  ASSERT_EQ(table->blocks.size(), kStrokeBlocks.size());
  for (std::size_t b = 0; b < kStrokeBlocks.size(); ++b) {
    const StrokeBlock& block = kStrokeBlocks[b];
    ASSERT_EQ(table->blocks[b].size(), block.last - block.first + 1);
    std::size_t differing = 0;
    for (char32_t c = block.first; c <= block.last; ++c) {
      const StrokeData& expected = table->blocks[b][c - block.first];
      if (StrokeDataOf(c) != expected && ++differing <= 10) {
        ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << std::dec << ": written "
                      << int{expected.written} << ", radical " << int{expected.radical} << "." << int{expected.residual};
      }
    }
    EXPECT_EQ(differing, 0u) << block.name;
  }
}

// A radical's strokes in the 康熙 reckoning are its character's strokes as
// written today, but for the few the dictionary counts otherwise.
TEST(StrokeTable, RadicalStrokesAreThoseOfTheRadicalsCharacters) {
  const auto written = unihan::ReadRadicalCharacterStrokes(QELVORA_UNIHAN_DIR);
  ASSERT_TRUE(written.has_value()) << written.error();
  // 廴 3 (written 2), 瓦 5 (4), 禸 5 (4), 鬼 10 (9), 鼎 13 (12), 龜 16 (17).
  const std::set<int> counted_otherwise{54, 98, 114, 194, 206, 213};
  for (int radical = 1; radical <= 214; ++radical) {
    SCOPED_TRACE(radical);
    if (counted_otherwise.contains(radical)) {
      EXPECT_NE(KangxiRadicalStrokes(radical), (*written)[radical]);
    } else {
      EXPECT_EQ(KangxiRadicalStrokes(radical), (*written)[radical]);
    }
  }
}

}  // namespace
}  // namespace qelvora
