#pragma once

// How a reading is cast, as the command line's options and a batch line's
// words give it: the method (MethodOf) and the inputs it takes:
//
//   numbers   --numbers FIRST SECOND, in the order typed for the number order
//             to place (the first the upper unless it is lower-first), or
//             --upper N --lower N
//   time      nothing
//   three     --numbers A B C
//   one       --numbers N
//   text      --text TEXT, its strokes counted as --strokes says
//   trigrams  --upper T --lower T
//
// --upper and --lower name their trigram whatever the order of --numbers: a
// number, a trigram's name or a direction of the Later Heaven arrangement; a
// name or a direction stands for its Earlier Heaven (先天) number.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casting/cast_methods.h"
#include "common/result.h"
#include "session/headless_reading.h"
#include "strokes/strokes.h"

namespace qelvora {

struct CastWords {
  std::optional<CastMethod> method;  // none: as MethodOf tells
  std::vector<std::string> numbers;
  std::optional<std::string> text;
  std::optional<std::string> upper;
  std::optional<std::string> lower;
};

// The method named, else text for a text, numbers (心易加時辰) for numbers,
// --upper or --lower, and time (時間取卦) for nothing.
CastMethod MethodOf(const CastWords& words);

// The method's id, as --method and a batch line's prefix give it; none for any other text.
std::optional<CastMethod> MethodNamed(std::string_view id);

// "numbers, time, three, one, text or trigrams"
std::string MethodIds();

// request with the cast the words choose: its numbers for 心易加時辰 (a
// trigram's name or direction as its 先天 number), a method's inputs for
// the other four, nothing for 時間取卦. Else the one line that says what the
// method takes, or which word is no number or trigram.
Result<ReadingRequest, std::string> WithCast(ReadingRequest request, const CastWords& words, StrokeCount strokes);

}  // namespace qelvora
