#pragma once

// The reading of a cast: from the primary hexagram, its moving line and the
// month, the hexagrams a practitioner reads beside it (mutual 互卦, changed
// 變卦, opposite 錯卦, reversed 綜卦), the body 體 and use 用 trigrams with
// their elements and strengths in the month, and how the other trigrams stand
// to the body. A pure value of its input, cheap enough to compute on every cast.
//
// Lines count from the bottom, line 1 to line 6. The trigram that holds the
// moving line is 用, the other one 體.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "casting/hexagram_tables.h"
#include "common/result.h"
#include "worksheet/worksheet.h"
#include "reading/five_elements.h"
#include "settings/rules.h"

namespace qelvora {

// A line of a hexagram, 1 (bottom) to 6 (top). A literal is checked when the
// program is compiled; any other number becomes one only through LineNumberOf.
class LineNumber {
 public:
  consteval explicit LineNumber(int number) : number_(number) {
    if (number < 1 || number > 6) OutOfOneToSix();
  }
  constexpr int Value() const { return number_; }  // 1 to 6
  constexpr bool InUpperTrigram() const { return number_ > 3; }
  friend constexpr bool operator==(LineNumber, LineNumber) = default;

 private:
  struct Checked {};
  constexpr LineNumber(int number, Checked) : number_(number) {}
  static void OutOfOneToSix() {}  // not constexpr: reaching it stops the compilation
  friend constexpr std::optional<LineNumber> LineNumberOf(int number);

  int number_;
};

// The line numbered number; none outside 1 to 6.
constexpr std::optional<LineNumber> LineNumberOf(int number) {
  if (number < 1 || number > 6) return std::nullopt;
  return LineNumber(number, LineNumber::Checked{});
}

enum class Line : std::uint8_t { Yin, Yang };

// The text a line box shows for a line: "■■■" or "■．■".
std::u16string_view LineText(Line line);

// What the reading needs of a completed cast.
struct CastInput {
  TrigramNumber upper;
  TrigramNumber lower;
  LineNumber moving_line;
  std::optional<Branch> month;  // the branch of the month pillar; none when it is not known
  friend constexpr bool operator==(const CastInput&, const CastInput&) = default;
};

// The input of the hexagram with this line code (top line first, as the
// worksheet writes it); none when the code is not one of the sixty-four.
std::optional<CastInput> CastInputFromLineCode(std::u16string_view line_code, LineNumber moving_line,
                                               std::optional<Branch> month);

// The branch of a month pillar such as "己未": its second character; none
// unless the text is two characters and the second a branch.
std::optional<Branch> MonthBranchOf(std::u16string_view month_pillar);

// Why a worksheet has no cast to read.
enum class NoCast : std::uint8_t {
  NotCastYet,    // nothing has been cast: neither worksheet cast, nor one by method
  Stopped,       // the last cast stopped with a message, and drew nothing
  NoMovingLine,  // the last cast moved no line (a negative moving-line number)
};

// The cast the worksheet shows, by whichever method it was cast
// (LastCastMethod): the primary hexagram of PrimaryLineCode, the
// line MovingLineNo moved and the month of Text2. A cast counts only when
// Text21 shows the changed hexagram that cast gives, which a completed cast
// writes and every click of a cast clears before its checks; so a stopped
// cast reads as no cast, even though the variables keep the cast before it.
Result<CastInput, NoCast> LastCast(const Worksheet& sheet);

// One hexagram of a reading.
struct ReadingHexagram {
  TrigramNumber upper;
  TrigramNumber lower;
  std::u16string_view name;   // as the hexagram table names it
  int king_wen;               // 1 to 64
  std::array<Line, 6> lines;  // bottom first
  friend constexpr bool operator==(const ReadingHexagram&, const ReadingHexagram&) = default;
};

enum class TrigramPlace : std::uint8_t { Lower, Upper };

// A trigram with its element.
struct ElementTrigram {
  TrigramNumber number;
  char16_t name;  // 乾 to 坤
  Element element;
  friend constexpr bool operator==(const ElementTrigram&, const ElementTrigram&) = default;
};

ElementTrigram ElementTrigramOf(TrigramNumber number);

// 體 or 用: one trigram of the primary hexagram and its strength in the month.
struct RoleTrigram {
  TrigramPlace place;
  ElementTrigram trigram;
  std::optional<Strength> strength;  // none when the month is not known
  friend constexpr bool operator==(const RoleTrigram&, const RoleTrigram&) = default;
};

// How the trigrams stand to the body.
struct Relations {
  Relation use;           // 用
  Relation mutual_upper;  // the mutual hexagram's upper trigram
  Relation mutual_lower;  // the mutual hexagram's lower trigram
  Relation changed;       // the changed hexagram's trigram on the use side, the only one that changes
  friend constexpr bool operator==(const Relations&, const Relations&) = default;
};

// The sentence that says why each conclusion holds, for a tooltip. Each is
// one of the fixed texts of reading_texts.h.
struct Reasons {
  std::u16string_view body;  // 「上卦無動爻，上卦為體」
  std::u16string_view use;   // 「動爻在下卦，下卦為用」
  std::u16string_view mutual;
  std::u16string_view changed;
  std::u16string_view opposite;
  std::u16string_view reversed;
  std::u16string_view changed_use;  // why only the use side changes
  std::u16string_view body_element;
  std::u16string_view use_element;
  std::u16string_view month;  // the element that rules it, or that it is not known
  std::u16string_view body_strength;  // empty when the month is not known
  std::u16string_view use_strength;   // empty when the month is not known
  std::u16string_view use_relation;
  std::u16string_view mutual_upper_relation;
  std::u16string_view mutual_lower_relation;
  std::u16string_view changed_relation;
  friend constexpr bool operator==(const Reasons&, const Reasons&) = default;
};

struct Reading {
  ReadingHexagram primary;
  LineNumber moving_line;  // of the primary hexagram
  ReadingHexagram mutual;
  ReadingHexagram changed;
  ReadingHexagram opposite;
  ReadingHexagram reversed;
  std::optional<Branch> month;
  std::optional<Element> month_ruler;  // none when the month is not known
  RoleTrigram body;
  RoleTrigram use;
  ElementTrigram mutual_upper;
  ElementTrigram mutual_lower;
  ElementTrigram changed_use;  // the changed hexagram's trigram on the use side
  Relations relations;
  Reasons why;
  friend constexpr bool operator==(const Reading&, const Reading&) = default;
};

// The choices of the schools a reading follows beyond its cast; the defaults
// are the worksheet's. The month rule takes the month of the cast.
struct ReadingRules {
  QianKun qian_kun = QianKun::Lines;
  MonthRule month;
  friend constexpr bool operator==(const ReadingRules&, const ReadingRules&) = default;
};

// The reading of a cast under the rules. Never fails: every input is a cast.
Reading ReadingOf(const CastInput& cast, const ReadingRules& rules = {});

// The maps between hexagrams that the reading is made of.
const Hexagram& MutualOf(const Hexagram& primary);      // lines 2-4 below, 3-5 above
// The mutual hexagram under the rule for 乾為天 and 坤為地, whose line-rule
// mutual is themselves: under changed theirs is the mutual of the changed
// hexagram; every other hexagram's is its MutualOf.
const Hexagram& MutualOf(const Hexagram& primary, LineNumber moving_line, QianKun rule);
const Hexagram& OppositeOf(const Hexagram& primary);    // every line inverted
const Hexagram& ReversedOf(const Hexagram& primary);    // upside down: line 1 <-> 6, 2 <-> 5, 3 <-> 4
const Hexagram& ChangedOf(const Hexagram& primary, LineNumber moving_line);  // that one line inverted

}  // namespace qelvora
