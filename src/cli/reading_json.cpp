#include "cli/reading_json.h"

#include <array>
#include <chrono>
#include <cstring>
#include <optional>
#include <string_view>

#include "calendar/convert_to_lunar.h"
#include "common/conversions.h"
#include "report/report_lines.h"
#include "common/utf8.h"
#include "reading/reading_text.h"
#include "reading/reading_texts.h"
#include "solar_terms/solar_terms.h"
#include "worksheet/reading_moment.h"

namespace qelvora {
namespace {

using JsonWriter = ReadingJsonWriter::Writer;

// The writer with the worksheet's kinds of values: texts, and fields that
// hold a number or, failing that, a text.
class JsonOut {
 public:
  explicit JsonOut(JsonWriter& writer) : writer_(writer) {}

  template <std::size_t N>
  void Key(const char8_t (&key)[N]) {
    writer_.Key(key);
  }
  void Text(std::u16string_view text) { writer_.Text(text); }
  // A text in UTF-8 that needs no escape.
  void Plain(std::u8string_view text) { writer_.Plain(text); }
  // Digits and signs such as an instant's, which need no escape.
  void Ascii(std::string_view text) {
    writer_.Plain(std::u8string_view(reinterpret_cast<const char8_t*>(text.data()), text.size()));
  }
  void NumberOrText(std::u16string_view text) {
    if (const Result<std::int32_t> number = TextToLong(text)) {
      writer_.Int(*number);
    } else {
      Text(text);  // a field that holds no number keeps its text
    }
  }
  // A field's text read where the worksheet in memory keeps it, not copied out.
  void TextIn(const MemoryWorksheet& sheet, Field field) { Text(sheet.Texts()[IndexOf(field)]); }
  void NumberIn(const MemoryWorksheet& sheet, Field field) { NumberOrText(sheet.Texts()[IndexOf(field)]); }
  void Int(int value) { writer_.Int(value); }
  void Bool(bool value) { writer_.Bool(value); }
  void Null() { writer_.Null(); }
  void StartObject() { writer_.StartObject(); }
  void EndObject() { writer_.EndObject(); }
  void StartArray() { writer_.StartArray(); }
  void EndArray() { writer_.EndArray(); }

 private:
  JsonWriter& writer_;
};

// The words of a constant table in UTF-8, encoded once: a reading writes
// thirty lines and a dozen words, and these need no escape.
template <std::size_t N>
std::array<std::u8string, N> Utf8Words(const std::array<std::u16string_view, N>& words) {
  std::array<std::u8string, N> encoded;
  for (std::size_t i = 0; i < N; ++i) {
    const std::string utf8 = ToUtf8(words[i]);
    encoded[i].assign(utf8.begin(), utf8.end());
  }
  return encoded;
}

struct Utf8Tables {
  std::array<std::u8string, 2> lines = Utf8Words(std::array{LineText(Line::Yin), LineText(Line::Yang)});
  std::array<std::u8string, 5> elements = Utf8Words(kElementWords);
  std::array<std::u8string, 5> strengths = Utf8Words(kStrengthWords);
  std::array<std::u8string, 5> relations = Utf8Words(kRelationWords);
};

const Utf8Tables& Utf8Of() {
  static const Utf8Tables tables;
  return tables;
}

template <class Enum>
constexpr std::size_t At(Enum value) {
  return static_cast<std::size_t>(value);
}

void WriteHexagram(JsonOut& json, const ReadingHexagram& hexagram) {
  json.StartObject();
  json.Key(u8"name");
  json.Text(hexagram.name);
  json.Key(u8"king_wen");
  json.Int(hexagram.king_wen);
  json.Key(u8"lines");
  json.StartArray();
  const Utf8Tables& words = Utf8Of();
  for (const Line line : hexagram.lines) json.Plain(words.lines[At(line)]);  // bottom first
  json.EndArray();
  json.EndObject();
}

void WriteRole(JsonOut& json, const RoleTrigram& role) {
  json.StartObject();
  json.Key(u8"trigram");
  json.Text(std::u16string_view(&role.trigram.name, 1));
  json.Key(u8"element");
  json.Plain(Utf8Of().elements[At(role.trigram.element)]);
  json.Key(u8"strength");
  if (role.strength) {
    json.Plain(Utf8Of().strengths[At(*role.strength)]);
  } else {
    json.Null();  // the month is not known
  }
  json.EndObject();
}

void WriteTerm(JsonOut& json, const SolarTerm& term) {
  json.StartObject();
  json.Key(u8"name");
  json.Text(term.Name());
  json.Key(u8"instant");
  json.Ascii(InstantText(term.instant));
  json.EndObject();
}

void WriteReading(JsonOut& json, const MemoryWorksheet& sheet, const Reading& reading) {
  json.StartObject();

  json.Key(u8"solar");
  json.StartObject();
  json.Key(u8"year");
  json.NumberIn(sheet, Field::Text13);
  json.Key(u8"month");
  json.NumberIn(sheet, Field::Text14);
  json.Key(u8"day");
  json.NumberIn(sheet, Field::Text15);
  json.Key(u8"hour");
  json.NumberIn(sheet, Field::Text16);
  json.Key(u8"minute_second");
  json.TextIn(sheet, Field::Text18);
  json.EndObject();

  // A leap month stands in Text11 as blanks before its number.
  json.Key(u8"lunar");
  json.StartObject();
  const std::u16string& month = sheet.Texts()[IndexOf(Field::Text11)];
  const bool leap = month.starts_with(kLeapMonthMark);
  json.Key(u8"year");
  json.NumberIn(sheet, Field::Text10);
  json.Key(u8"month");
  json.NumberOrText(std::u16string_view(month).substr(leap ? kLeapMonthMark.size() : 0));
  json.Key(u8"day");
  json.NumberIn(sheet, Field::Text12);
  json.Key(u8"leap");
  json.Bool(leap);
  json.EndObject();

  json.Key(u8"pillars");
  json.StartObject();
  json.Key(u8"year");
  json.TextIn(sheet, Field::Text1);
  json.Key(u8"month");
  json.TextIn(sheet, Field::Text2);
  json.Key(u8"day");
  json.TextIn(sheet, Field::Text3);
  json.Key(u8"hour");
  json.TextIn(sheet, Field::Text17);
  json.EndObject();
  json.Key(u8"void");
  json.TextIn(sheet, Field::Text19);

  json.Key(u8"cast");
  json.StartObject();
  json.Key(u8"method");
  json.Ascii(sheet.Vars().NumberCastFlag == 1 ? "numbers" : "time");
  json.Key(u8"lower_number");
  json.NumberIn(sheet, Combo1(0));
  json.Key(u8"upper_number");
  json.NumberIn(sheet, Combo1(1));
  json.Key(u8"moving_line");
  json.Int(reading.moving_line.Value());
  json.EndObject();

  json.Key(u8"primary");
  WriteHexagram(json, reading.primary);
  json.Key(u8"mutual");
  WriteHexagram(json, reading.mutual);
  json.Key(u8"changed");
  WriteHexagram(json, reading.changed);
  json.Key(u8"opposite");
  WriteHexagram(json, reading.opposite);
  json.Key(u8"reversed");
  WriteHexagram(json, reading.reversed);
  json.Key(u8"body");
  WriteRole(json, reading.body);
  json.Key(u8"use");
  WriteRole(json, reading.use);

  json.Key(u8"relations");
  json.StartObject();
  const std::array<std::u8string, 5>& relation_words = Utf8Of().relations;
  json.Key(u8"use");
  json.Plain(relation_words[At(reading.relations.use)]);
  json.Key(u8"mutual_upper");
  json.Plain(relation_words[At(reading.relations.mutual_upper)]);
  json.Key(u8"mutual_lower");
  json.Plain(relation_words[At(reading.relations.mutual_lower)]);
  json.Key(u8"changed");
  json.Plain(relation_words[At(reading.relations.changed)]);
  json.EndObject();

  // The solar terms and the pillars they give reach only over 1900 to 2100,
  // looked up to the minute of the reading.
  const std::optional<ReadingMoment> civil = MomentOf(sheet);
  const ChinaTime moment = std::chrono::floor<std::chrono::minutes>(civil.value_or(ReadingMoment{}));
  if (const std::optional<TermsAround> terms = civil ? SolarTermsAround(moment) : std::nullopt) {
    const SolarPillarSet solar_pillars = SolarPillars(moment, *terms);
    json.Key(u8"solar_terms");
    json.StartObject();
    json.Key(u8"previous");
    WriteTerm(json, terms->previous);
    json.Key(u8"next");
    WriteTerm(json, terms->next);
    json.EndObject();
    json.Key(u8"solar_pillars");
    json.StartObject();
    json.Key(u8"year");
    json.Text(solar_pillars.year);
    json.Key(u8"month");
    json.Text(solar_pillars.month);
    json.Key(u8"day");
    json.Text(solar_pillars.day);
    json.Key(u8"hour");
    json.Text(solar_pillars.hour);
    json.EndObject();
  }
  json.EndObject();
}

}  // namespace

bool ReadingJsonWriter::Writer::Plain(std::u8string_view text) {
  Prefix(rapidjson::kStringType);
  char8_t* out = os_->Push(text.size() + 2);
  out[0] = u8'"';
  std::memcpy(out + 1, text.data(), text.size());
  out[text.size() + 1] = u8'"';
  return EndValue(true);
}

bool ReadingJsonWriter::Writer::Text(std::u16string_view text) {
  // Each code unit of the Basic Multilingual Plane is at most three bytes.
  Prefix(rapidjson::kStringType);
  const std::size_t most = text.size() * 3 + 2;
  char8_t* const start = os_->Push(most);
  char8_t* out = start;
  *out++ = u8'"';
  for (const char16_t c : text) {
    if (c < 0x80) {
      if (c < 0x20 || c == u'"' || c == u'\\') return Escaped(text, most);
      *out++ = static_cast<char8_t>(c);
    } else if (c < 0x800) {
      *out++ = static_cast<char8_t>(0xC0 | c >> 6);
      *out++ = static_cast<char8_t>(0x80 | (c & 0x3F));
    } else if (c < 0xD800 || c >= 0xE000) {
      *out++ = static_cast<char8_t>(0xE0 | c >> 12);
      *out++ = static_cast<char8_t>(0x80 | (c >> 6 & 0x3F));
      *out++ = static_cast<char8_t>(0x80 | (c & 0x3F));
    } else {
      return Escaped(text, most);
    }
  }
  *out++ = u8'"';
  os_->Pop(most - static_cast<std::size_t>(out - start));
  return EndValue(true);
}

bool ReadingJsonWriter::Writer::Escaped(std::u16string_view text, std::size_t pushed) {
  os_->Pop(pushed);
  return EndValue(WriteString(text.data(), static_cast<rapidjson::SizeType>(text.size())));
}

std::string_view ReadingJsonWriter::Write(const MemoryWorksheet& sheet, const Reading& reading) {
  buffer_.Clear();
  writer_.Reset(buffer_);
  JsonOut json(writer_);
  WriteReading(json, sheet, reading);
  return {reinterpret_cast<const char*>(buffer_.GetString()), buffer_.GetSize()};
}

std::string ReadingToJson(const HeadlessReading& reading) { return std::string(ReadingJsonWriter().Write(reading)); }

std::string ReadingToText(const HeadlessReading& headless) {
  std::string text;
  for (const std::u16string& line : ReportLines(headless.sheet)) {
    AppendUtf8(text, line);
    text += '\n';
  }
  text += '\n';
  text += ReadingTextUtf8(headless.reading);
  return text;
}

}  // namespace qelvora
