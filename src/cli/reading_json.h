#pragma once

// A reading as scripts read it: one JSON object, its texts as the worksheet
// shows them and its numbers as JSON numbers; and as text for a terminal.

#include <string>
#include <string_view>

#include "json/json.h"
#include "session/comparison.h"
#include "session/headless_reading.h"
#include "session/ruled_reading.h"

namespace qelvora {

// Writes the reading's JSON object: "solar", "lunar" (its "text" as a reader
// writes the date: "2023年閏2月20日"), "pillars", "void",
// "cast", the five hexagrams, "body", "use", "relations", and for a moment of
// 1900 to 2100 "solar_terms" and "solar_pillars", the keys in the order a
// reader meets them on the worksheet; last, when asked, the classic's
// "texts" (reading_classic.h). "cast" holds the method's id, its inputs (a
// cast by three numbers or one "numbers", by a text "text" and "counts", by
// two trigrams "upper" and "lower", as given), "lower_number",
// "upper_number" and "moving_line". One writer kept for many readings keeps
// its buffers too, as a batch does.
class ReadingJsonWriter {
 public:
  explicit ReadingJsonWriter(bool with_texts = false) : with_texts_(with_texts) {}

  // The object for one reading, without a line feed; valid until the next Write.
  std::string_view Write(const MemoryWorksheet& sheet, const Reading& reading);
  std::string_view Write(const HeadlessReading& reading) { return Write(reading.sheet, reading.reading); }
  // A reading under the rules adds "rules" and "moment" first, "month_command"
  // after "relations", the numbers of "cast" as typed, and the solar terms at
  // the instant of the moment used; with a comparison, "schools" (流派對照)
  // and "boundaries" (邊界) before the texts.
  std::string_view Write(const RuledView& ruled, const Comparison* compared = nullptr);

 private:
  bool with_texts_;
  JsonWriter json_;
};

// The reading's JSON object as text, with its "texts" when asked.
std::string ReadingToJson(const HeadlessReading& reading, bool with_texts = false);

// The report's rows (a leap month shown as 閏2, where the report has the
// field's four blanks), an empty line, then the reading's analysis, then
// 本卦卦辭, the moving line's 爻辭 and 變卦卦辭; UTF-8, a line feed after
// every line.
std::string ReadingToText(const HeadlessReading& reading);
// The same under the rules, after the line of the rules it follows: 「依：月令
// 節氣 · 子時 同日 · …」, and with a comparison a line 流派對照：… for each other
// choice, then 邊界：… for each boundary.
std::string ReadingToText(const RuledView& reading, const Comparison* compared = nullptr);

}  // namespace qelvora
