#pragma once

// A reading as scripts read it: one JSON object, its texts as the worksheet
// shows them and its numbers as JSON numbers; and as text for a terminal.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <string_view>

#include "cli/headless_reading.h"

namespace qelvora {

// Writes the reading's JSON object: "solar", "lunar", "pillars", "void",
// "cast", the five hexagrams, "body", "use", "relations", and for a moment of
// 1900 to 2100 "solar_terms" and "solar_pillars", the keys in the order a
// reader meets them on the worksheet.
//
// RapidJSON's writer puts the values straight into text as they come, with no
// object in between; one writer kept for many readings keeps its buffers too,
// which is what lets a batch answer a line in a few microseconds.
class ReadingJsonWriter {
 public:
  // UTF-8 as char8_t, which aliases nothing else, so that the compiler keeps
  // the buffer's end in a register while a text goes in.
  using Buffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<char8_t>>;
  using Writer = rapidjson::Writer<Buffer, rapidjson::UTF16<char16_t>, rapidjson::UTF8<char8_t>>;

  ReadingJsonWriter() : writer_(buffer_) {}

  // The object for one reading, without a line feed; valid until the next Write.
  std::string_view Write(const MemoryWorksheet& sheet, const Reading& reading);
  std::string_view Write(const HeadlessReading& reading) { return Write(reading.sheet, reading.reading); }

 private:
  Buffer buffer_;
  Writer writer_;
  std::u16string wide_;
};

// The reading's JSON object as text.
std::string ReadingToJson(const HeadlessReading& reading);

// The report's rows, an empty line, then the reading's analysis; UTF-8, a
// line feed after every line.
std::string ReadingToText(const HeadlessReading& reading);

}  // namespace qelvora
