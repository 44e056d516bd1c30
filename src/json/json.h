#pragma once

// JSON as every program of the project reads and writes it: one reader, the
// nlohmann library's, behind a nesting limit, so no text read from outside
// can nest deep enough to exhaust the stack of whatever walks it; and one
// writer, JsonWriter, which puts values straight into text as they come,
// fast enough for a batch of readings, and which writes a value read back
// the same way (WriteJson).

#include <cstdint>
#include <memory>
#include <span>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "common/result.h"

namespace qelvora {

// A JSON value as read: objects keep their keys in the order they came.
using Json = nlohmann::ordered_json;

// How deep objects and arrays may nest in a text the reader takes.
inline constexpr int kJsonNestingLimit = 64;

enum class JsonError : std::uint8_t {
  NotJson,  // the text is no JSON value, or more than one
  TooDeep,  // objects and arrays nest deeper than kJsonNestingLimit
};

// The value text holds. Refuses a text that nests deeper than the limit
// before building anything of it.
Result<Json, JsonError> ParseJson(std::string_view text);

// Writes JSON into text as it comes: objects, arrays, keys and values in the
// order of the calls, with no white space. A writer kept for many values
// keeps its buffers too. Texts are written as UTF-8, escaping only what JSON
// must escape (the quote, the backslash and the control characters); a lone
// surrogate of a UTF-16 text, or a byte of a UTF-8 text that belongs to no
// character, becomes U+FFFD. A text as char8_t is a word known to be UTF-8
// that JSON need not escape, such as a constant of a table, and is copied
// whole without a look (a debug build checks it).
class JsonWriter {
 public:
  JsonWriter();
  ~JsonWriter();
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

  void StartObject();
  void EndObject();
  void StartArray();
  void EndArray();
  // A key of an object: ASCII letters, digits and "_", as every key of the program's is.
  void Key(std::string_view key);
  void String(std::u16string_view text);
  void String(std::string_view utf8);
  void String(std::u8string_view utf8);
  void Int(std::int64_t value);
  void Double(double value);
  void Bool(bool value);
  void Null();
  // A value read with ParseJson, as the calls above would write it.
  void Value(const Json& value);

  // A key and its value at once, for a writer of many values: each call
  // costs, and a key with its value is the most common pair.
  void Member(std::string_view key, std::u16string_view text);
  void Member(std::string_view key, std::string_view utf8);
  void Member(std::string_view key, std::u8string_view utf8);
  void Member(std::string_view key, std::int64_t value);
  // A key whose value is an object, which EndObject() ends.
  void StartObject(std::string_view key);
  // An array of texts.
  void Strings(std::span<const std::u8string_view> texts);

  // What was written since the last Clear(); valid until the next call.
  std::string_view Text() const;
  // Starts a new value, keeping the buffers.
  void Clear();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The text of a value read with ParseJson, as JsonWriter writes it.
std::string WriteJson(const Json& value);

}  // namespace qelvora
