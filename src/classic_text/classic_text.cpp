#include "classic_text/classic_text.h"

#include <cstddef>

#include "classic_text/lower_canon.h"
#include "classic_text/upper_canon.h"

namespace qelvora {
namespace {

constexpr bool NumberedInOrder() {
  for (std::size_t i = 0; i < kUpperCanon.size(); ++i) {
    if (kUpperCanon[i].king_wen != static_cast<int>(i) + 1) return false;
  }
  for (std::size_t i = 0; i < kLowerCanon.size(); ++i) {
    if (kLowerCanon[i].king_wen != static_cast<int>(kUpperCanon.size() + i) + 1) return false;
  }
  return true;
}

static_assert(NumberedInOrder(), "the upper canon holds 1 to 30 and the lower 31 to 64, each in its row");

constexpr HexagramText kNoText{};

}  // namespace

const HexagramText& HexagramTextOf(int king_wen) {
  if (king_wen < 1 || king_wen > 64) return kNoText;
  const auto row = static_cast<std::size_t>(king_wen - 1);
  return row < kUpperCanon.size() ? kUpperCanon[row] : kLowerCanon[row - kUpperCanon.size()];
}

const LineOfText& LineTextOf(int king_wen, int line) {
  if (line < 1 || line > 6) return kNoText.lines[0];
  return HexagramTextOf(king_wen).lines[static_cast<std::size_t>(line - 1)];
}

}  // namespace qelvora
