#pragma once

// The classic's texts of a reading as the command line gives them: in the
// JSON's "texts", when asked, and as three lines of the text form.

#include <string>

#include "json/json.h"
#include "reading/reading.h"

namespace qelvora {

// The member "texts": {"primary", "mutual", "changed"}, each {"judgement",
// "tuan", "image", "lines": six from the bottom, each {"label", "text",
// "image"}, and for 乾為天 and 坤為地 alone "extra_line" (用九, 用六) alike}.
void WriteClassicTexts(JsonWriter& json, const Reading& reading);

// 本卦卦辭, the moving line's 爻辭 with its label, and 變卦卦辭, a line each:
//   本卦卦辭：鼎：元吉，亨。
//   動爻爻辭：九四：鼎折足，覆公餗，其形渥，凶。
//   變卦卦辭：…
// UTF-8, each line ended by a line feed.
std::string ClassicTextLines(const Reading& reading);

}  // namespace qelvora
