#pragma once

// The reading as plain text: what 複製 copies and what the command line
// prints after the report's rows.

#include <string>
#include <vector>

#include "reading/reading.h"

namespace qelvora {

// The lines of the reading, without line ends: the five hexagrams with their
// King Wen numbers, the primary, mutual and changed lines drawn side by side
// (top line first, the moving line marked), 體 and 用, the month and the
// relations to the body.
std::vector<std::u16string> ReadingLines(const Reading& reading);

// ReadingLines in UTF-8, each line ended by a line feed.
std::string ReadingTextUtf8(const Reading& reading);

}  // namespace qelvora
