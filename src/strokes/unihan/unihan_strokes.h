#pragma once

// The stroke table recomputed from Unicode's Unihan database, for the program
// that writes stroke_table.h and for the test that checks it.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "common/result.h"
#include "strokes/strokes.h"

namespace qelvora::unihan {

struct StrokeTable {
  std::string unicode_version;                   // "15.0.0", as the files say
  std::vector<std::vector<StrokeData>> blocks;   // one entry a code point, in the order of kStrokeBlocks
};

// The entries of every code point of kStrokeBlocks from the files in folder:
// kTotalStrokes of Unihan_IRGSources.txt.bz2 (the second value where two are
// given, the Traditional one), and the radical and residual strokes of
// kRSKangXi in Unihan_RadicalStrokeCounts.txt.bz2, else those of kRSUnicode
// for a character the 康熙 dictionary lacks. Fails with a message naming a
// file that cannot be read.
Result<StrokeTable, std::string> ReadStrokeTable(const std::filesystem::path& folder);

// Index r, 1 to 214: kTotalStrokes of the character CJKRadicals.txt gives for
// radical r (水 for 85), the count as it is written today; index 0 is unused.
Result<std::array<int, 215>, std::string> ReadRadicalCharacterStrokes(const std::filesystem::path& folder);

}  // namespace qelvora::unihan
