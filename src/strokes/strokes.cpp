#include "strokes/strokes.h"

#include <cstddef>

#include "strokes/stroke_table.h"

namespace qelvora {
namespace {

bool IsBlank(char32_t c) { return c < 0x10000 && kBlanks.find(static_cast<char16_t>(c)) != std::u16string_view::npos; }

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The code point of one character's text: one code unit, or a surrogate pair.
char32_t CodePointOf(std::u16string_view character) {
  if (character.size() == 2) return 0x10000 + ((character[0] - 0xD800) << 10) + (character[1] - 0xDC00);
  return character[0];
}

}  // namespace

StrokeData StrokeDataOf(char32_t c) {
  for (std::size_t block = 0; block < kStrokeBlocks.size(); ++block) {
    if (c >= kStrokeBlocks[block].first && c <= kStrokeBlocks[block].last) {
      return stroke_table::kBlocks[block][c - kStrokeBlocks[block].first];
    }
  }
  return {0, 0, 0};
}

std::optional<int> StrokesOf(char32_t c, StrokeCount counting) {
  const StrokeData data = StrokeDataOf(c);
  if (counting == StrokeCount::Written) {
    if (data.written == 0) return std::nullopt;
    return data.written;
  }
  if (data.radical == 0) return std::nullopt;
  return KangxiRadicalStrokes(data.radical) + data.residual;
}

std::vector<std::u16string_view> CountedCharacters(std::u16string_view text) {
  std::vector<std::u16string_view> characters;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]) ? 2 : 1;
    const std::u16string_view character = text.substr(i, length);
    if (!IsBlank(CodePointOf(character))) characters.push_back(character);
    i += length;
  }
  return characters;
}

Result<std::vector<int>, std::u16string> CountStrokes(std::u16string_view text, StrokeCount counting) {
  std::vector<int> counts;
  counts.reserve(text.size());
  for (const std::u16string_view character : CountedCharacters(text)) {
    const std::optional<int> strokes = StrokesOf(CodePointOf(character), counting);
    if (!strokes) return Unexpected{std::u16string(character)};
    counts.push_back(*strokes);
  }
  return counts;
}

}  // namespace qelvora
