#pragma once

// A reading as scripts read it: one JSON object, its texts as the worksheet
// shows them and its numbers as JSON numbers; and as text for a terminal.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "session/headless_reading.h"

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
  // RapidJSON's writer, which takes the worksheet's UTF-16 texts, with two
  // ways in for the texts of a reading that need no escape: its writer goes
  // through a text a code unit at a time, which was most of a batch line.
  class Writer : public rapidjson::Writer<Buffer, rapidjson::UTF16<char16_t>, rapidjson::UTF8<char8_t>> {
   public:
    using rapidjson::Writer<Buffer, rapidjson::UTF16<char16_t>, rapidjson::UTF8<char8_t>>::Writer;

    // A text of plain letters known to need no escape, copied whole.
    bool Plain(std::u8string_view text);
    // A key, its length known where it is written, so that its copy is a
    // move or two rather than a call.
    template <std::size_t N>
    bool Key(const char8_t (&key)[N]) {
      Prefix(rapidjson::kStringType);
      char8_t* out = os_->Push(N + 1);
      out[0] = u8'"';
      std::memcpy(out + 1, key, N - 1);
      out[N] = u8'"';
      return EndValue(true);
    }
    // A worksheet's text; one with a quote, a backslash, a control character
    // or a surrogate goes through String, which escapes it.
    bool Text(std::u16string_view text);

   private:
    // Takes back what Text put in after the comma or colon, and lets String's
    // own writing escape the text.
    bool Escaped(std::u16string_view text, std::size_t pushed);
  };

  ReadingJsonWriter() : writer_(buffer_) {}

  // The object for one reading, without a line feed; valid until the next Write.
  std::string_view Write(const MemoryWorksheet& sheet, const Reading& reading);
  std::string_view Write(const HeadlessReading& reading) { return Write(reading.sheet, reading.reading); }

 private:
  Buffer buffer_;
  Writer writer_;
};

// The reading's JSON object as text.
std::string ReadingToJson(const HeadlessReading& reading);

// The report's rows, an empty line, then the reading's analysis; UTF-8, a
// line feed after every line.
std::string ReadingToText(const HeadlessReading& reading);

}  // namespace qelvora
