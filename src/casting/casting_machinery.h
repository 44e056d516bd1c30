#pragma once

// The drawing both casts share once their two trigram numbers stand in
// Combo1: the primary hexagram's name in Text20 and its six lines in both
// line columns, then the moving line flipped in Combo3 and the changed
// hexagram named in Text21. Line box 0 is the bottom line, 5 the top.
//
// PrimaryHexagramName and PrimaryLineCode keep the last hexagram selected, so
// numbers that select none draw that one again; before the first selection
// they are empty and nothing is drawn.

#include <cstdint>
#include <optional>

#include "worksheet/worksheet.h"

namespace qelvora {

// Selects the hexagram of Combo1(1) (upper) over Combo1(0) (lower), each read
// with TextToLong; a number that selects no trigram, or is no number, selects
// nothing. Writes Text20, Combo2(0..5) and Combo3(0..5), so that Combo3 starts
// as a copy of Combo2.
void ShowPrimaryHexagram(WorksheetEdit& edit);

// Flips line moving_line_no ModInt 6 of Combo3, counted from 1 at the bottom,
// with 0 the top line; a negative remainder moves no line. Reads Combo3 back
// into ChangedLineCode and writes the changed hexagram's name into Text21,
// which it leaves alone when the lines read back name no hexagram.
void ShowChangedHexagram(WorksheetEdit& edit, std::int16_t moving_line_no);

// The line a moving-line number moves, 1 (bottom) to 6 (top): remainder 1 to
// 5 of ModInt 6 is that line, remainder 0 the top line; none for a negative
// remainder, which moves no line.
constexpr std::optional<int> MovingLineOf(std::int16_t moving_line_no) {
  const int remainder = moving_line_no % 6;  // ModInt: the remainder takes the sign
  if (remainder < 0) return std::nullopt;
  return remainder == 0 ? 6 : remainder;
}

}  // namespace qelvora
