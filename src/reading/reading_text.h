#pragma once

// The reading as plain text: what 複製 copies and what the command line
// prints after the report's rows.

#include <string>
#include <string_view>
#include <vector>

#include "reading/reading.h"

namespace qelvora {

// The lines of the reading, without line ends: the five hexagrams with their
// King Wen numbers, the primary, mutual and changed lines drawn side by side
// (top line first, the moving line marked), 體 and 用, the month and the
// relations to the body.
std::vector<std::u16string> ReadingLines(const Reading& reading);

// A line of the analysis: its title and its text, 體 and 下卦 坎 水 休.
struct TitledText {
  std::u16string_view title;
  std::u16string text;
  friend bool operator==(const TitledText&, const TitledText&) = default;
};

// 體 and 用 with their places, elements and strengths, 月令 and its element,
// and the relations to the body of 用, the mutual hexagram's two trigrams and
// the changed hexagram's use trigram, in that order: the last lines of ReadingLines.
std::vector<TitledText> AnalysisRows(const Reading& reading);

// A trigram and its element: 巽 木
std::u16string TrigramAndElement(const ElementTrigram& trigram);

// ReadingLines in UTF-8, each line ended by a line feed.
std::string ReadingTextUtf8(const Reading& reading);

}  // namespace qelvora
