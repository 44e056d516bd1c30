#pragma once

// A reading as scripts read it: one JSON object, its texts as the worksheet
// shows them and its numbers as JSON numbers; and as text for a terminal.

#include <string>
#include <string_view>

#include "json/json.h"
#include "session/headless_reading.h"

namespace qelvora {

// Writes the reading's JSON object: "solar", "lunar" (its "text" as a reader
// writes the date: "2023年閏2月20日"), "pillars", "void",
// "cast", the five hexagrams, "body", "use", "relations", and for a moment of
// 1900 to 2100 "solar_terms" and "solar_pillars", the keys in the order a
// reader meets them on the worksheet. One writer kept for many readings
// keeps its buffers too, as a batch does.
class ReadingJsonWriter {
 public:
  // The object for one reading, without a line feed; valid until the next Write.
  std::string_view Write(const MemoryWorksheet& sheet, const Reading& reading);
  std::string_view Write(const HeadlessReading& reading) { return Write(reading.sheet, reading.reading); }

 private:
  JsonWriter json_;
};

// The reading's JSON object as text.
std::string ReadingToJson(const HeadlessReading& reading);

// The report's rows (a leap month shown as 閏2, where the report has the
// field's four blanks), an empty line, then the reading's analysis; UTF-8, a
// line feed after every line.
std::string ReadingToText(const HeadlessReading& reading);

}  // namespace qelvora
