#pragma once

// The cast by one of the four methods beside the worksheet's two: from three
// numbers, from one number and the hour, from the strokes of a text, or from
// two trigrams chosen directly and the hour (cast_methods.h gives each rule).

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "casting/cast_methods.h"
#include "strokes/strokes.h"
#include "worksheet/worksheet.h"

namespace qelvora {

// Each method's inputs as the user gives them. A number is a whole number,
// 0 or more, as TextToDouble reads it; a trigram as TrigramByChoice reads it.
struct ThreeNumbersInput {
  std::u16string first, second, third;
};
struct OneNumberInput {
  std::u16string number;
};
struct TextInput {
  std::u16string text;  // its characters but blanks count
  StrokeCount counting = StrokeCount::Written;
  // Where a book counts the characters its own way (西 as 7 strokes, or by
  // tones), one count a character, in place of the stroke table's; empty:
  // each character counted as counting says.
  std::vector<int> counts = {};
};
struct TrigramsInput {
  std::u16string upper, lower;
};
using MethodInputs = std::variant<ThreeNumbersInput, OneNumberInput, TextInput, TrigramsInput>;

CastMethod MethodOf(const MethodInputs& inputs);

// Casts by the method of inputs: writes the upper and the lower number its
// rule gives into Combo1(1) and Combo1(0), draws the primary hexagram and the
// changed one as the worksheet's casts do, keeps the line number in
// MovingLineNo, and the method and its inputs in CastMethod, CastInputs and
// CastCounts, with NumberCastFlag and TimeCastFlag 0.
//
// Refuses, and changes nothing, with 「…」不是起卦之數 for a number that is
// no whole number from 0 to 2147483647; 「…」不是卦名、先天數或方位 for a
// trigram; 「…」沒有筆畫資料 for the first character without a count;
// 字占至少要有兩個字 for a text of fewer than two characters, and
// 筆畫數與字數不符 when a book's counts are not one a character; then, for
// the methods that take the hour, with "Please Check Input Time" when the
// hour pillar Text17 is empty or HourBranchNo is no branch's number; then
// with "請檢查下/上卦數" when a number its rule gives leaves 16 bits.
void CastByMethod(Worksheet& sheet, const MethodInputs& inputs);

// The inputs of the worksheet's last cast by method as CastByMethod keeps
// them in CastMethod, CastInputs and CastCounts, which cast it again alike:
// a text with the counts it was cast with, whatever the stroke rule now.
// None when the last cast was none of the four methods, or when its inputs
// do not split again into the method's (a number typed with a blank inside).
std::optional<MethodInputs> KeptMethodInputs(const Variables& vars);

}  // namespace qelvora
