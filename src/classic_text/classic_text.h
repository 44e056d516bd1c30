#pragma once

// The received text of each hexagram by its King Wen number, and the text of
// one of its lines.

#include "classic_text/hexagram_texts.h"

namespace qelvora {

// The text of the hexagram numbered king_wen, 1 to 64; for any other number
// an empty text (king_wen 0, every text empty), so that nothing is shown.
const HexagramText& HexagramTextOf(int king_wen);

// Line `line` of that hexagram, counted from the bottom, 1 to 6; for any other
// hexagram or line number an empty line.
const LineOfText& LineTextOf(int king_wen, int line);

}  // namespace qelvora
