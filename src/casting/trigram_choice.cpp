#include "casting/trigram_choice.h"

namespace qelvora {
namespace {

std::u16string_view Trimmed(std::u16string_view text) {
  constexpr std::u16string_view kBlanks = u" \u3000\t\r\n";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::u16string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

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
  text = Trimmed(text);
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
