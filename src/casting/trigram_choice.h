#pragma once

// A trigram chosen directly, as the casts from two trigrams take it: by its
// name, by its Earlier Heaven (先天) number, or by the direction the Later
// Heaven (後天) arrangement gives it, where a thing seen or heard came from.

#include <array>
#include <optional>
#include <string_view>

#include "casting/hexagram_tables.h"
#include "common/conversions.h"

namespace qelvora {

struct TrigramDirection {
  char16_t trigram;             // its name, 乾 to 坤
  std::u16string_view direction;
};

// The Later Heaven arrangement, south first and then clockwise by the four
// cardinal directions, then the four between them.
inline constexpr std::array<TrigramDirection, 8> kLaterHeavenDirections{{
    {u'離', u"南"},
    {u'坎', u"北"},
    {u'震', u"東"},
    {u'兌', u"西"},
    {u'乾', u"西北"},
    {u'坤', u"西南"},
    {u'艮', u"東北"},
    {u'巽', u"東南"},
}};

// The trigram text names, blanks around it ignored: a trigram's name (巽), its
// 先天 number 1 to 8 as TextToLong reads it (5, ５), or a direction of the
// Later Heaven arrangement (東南); a name or a direction may be followed by
// 方, as in 巽方 or 東南方. None for any other text.
std::optional<TrigramNumber> TrigramByChoice(std::u16string_view text, Separators separators = {});

// The trigram of a name, 乾 to 坤; none for any other character.
constexpr std::optional<TrigramNumber> TrigramByName(char16_t name) {
  for (const Trigram& trigram : kTrigramTable) {
    if (trigram.name == name) return TrigramFromNumber(trigram.number);
  }
  return std::nullopt;
}

}  // namespace qelvora
