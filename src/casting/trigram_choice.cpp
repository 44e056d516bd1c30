#include "casting/trigram_choice.h"

#include "strokes/strokes.h"

namespace qelvora {
namespace {

std::optional<TrigramNumber> ByNameOrDirection(std::u16string_view text) {
  if (text.size() == 1) {
    if (const std::optional<TrigramNumber> named = TrigramByName(text[0])) return named;
  }
  for (const TrigramDirection& direction : kLaterHeavenDirections) {
    if (direction.direction == text) return TrigramByName(direction.trigram);
  }
  return std::nullopt;
}

}  // namespace

std::optional<TrigramNumber> TrigramByChoice(std::u16string_view text, Separators separators) {
  text = TrimBlanks(text);
  if (const std::optional<TrigramNumber> trigram = ByNameOrDirection(text)) return trigram;
  if (text.size() > 1 && text.ends_with(u'方')) {
    if (const std::optional<TrigramNumber> trigram = ByNameOrDirection(text.substr(0, text.size() - 1))) {
      return trigram;
    }
  }
  const Result<std::int32_t> number = TextToLong(text, separators);
  const Result<double> exact = TextToDouble(text, separators);
  if (!number || !exact || *exact != *number || *number < 1 || *number > 8) return std::nullopt;
  return TrigramFromNumber(*number);
}

}  // namespace qelvora
