#include "cli/reading_json.h"

#include <chrono>
#include <optional>
#include <string_view>

#include "calendar/convert_to_lunar.h"
#include "common/conversions.h"
#include "common/report.h"
#include "common/utf8.h"
#include "reading/reading_text.h"
#include "reading/reading_texts.h"
#include "solar_terms/solar_terms.h"

namespace qelvora {
namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

// The writer with the worksheet's kinds of values: UTF-16 texts, and fields
// that hold a number or, failing that, a text.
class JsonOut {
 public:
  JsonOut(JsonWriter& writer, std::string& utf8) : writer_(writer), utf8_(utf8) {}

  void Key(std::string_view key) { writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size())); }
  void Utf8(std::string_view text) { writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size())); }
  void Text(std::u16string_view text) {
    utf8_.clear();
    AppendUtf8(utf8_, text);
    Utf8(utf8_);
  }
  void NumberOrText(std::u16string_view text) {
    if (const Result<std::int32_t> number = TextToLong(text)) {
      writer_.Int(*number);
    } else {
      Text(text);  // a field that holds no number keeps its text
    }
  }
  void TextIn(const Worksheet& sheet, Field field) { Text(sheet.Text(field)); }
  void NumberIn(const Worksheet& sheet, Field field) { NumberOrText(sheet.Text(field)); }
  void Int(int value) { writer_.Int(value); }
  void Bool(bool value) { writer_.Bool(value); }
  void Null() { writer_.Null(); }
  void StartObject() { writer_.StartObject(); }
  void EndObject() { writer_.EndObject(); }
  void StartArray() { writer_.StartArray(); }
  void EndArray() { writer_.EndArray(); }

 private:
  JsonWriter& writer_;
  std::string& utf8_;
};

void WriteHexagram(JsonOut& json, const ReadingHexagram& hexagram) {
  json.StartObject();
  json.Key("name");
  json.Text(hexagram.name);
  json.Key("king_wen");
  json.Int(hexagram.king_wen);
  json.Key("lines");
  json.StartArray();
  for (const Line line : hexagram.lines) json.Text(LineText(line));  // bottom first
  json.EndArray();
  json.EndObject();
}

void WriteRole(JsonOut& json, const RoleTrigram& role) {
  json.StartObject();
  json.Key("trigram");
  json.Text(std::u16string_view(&role.trigram.name, 1));
  json.Key("element");
  json.Text(ElementWord(role.trigram.element));
  json.Key("strength");
  if (role.strength) {
    json.Text(StrengthWord(*role.strength));
  } else {
    json.Null();  // the month is not known
  }
  json.EndObject();
}

void WriteTerm(JsonOut& json, const SolarTerm& term) {
  json.StartObject();
  json.Key("name");
  json.Text(term.Name());
  json.Key("instant");
  json.Utf8(InstantText(term.instant));
  json.EndObject();
}

// The moment 取得系統時間 wrote, as China's civil time to the minute.
ChinaTime MomentOf(const Worksheet& sheet) {
  const ClockReading clock = sheet.Now();
  return std::chrono::local_days{clock.date} + std::chrono::hours{clock.hour} + std::chrono::minutes{clock.minute};
}

void WriteReading(JsonOut& json, const HeadlessReading& headless) {
  const Worksheet& sheet = headless.sheet;
  const Reading& reading = headless.reading;
  json.StartObject();

  json.Key("solar");
  json.StartObject();
  json.Key("year");
  json.NumberIn(sheet, Field::Text13);
  json.Key("month");
  json.NumberIn(sheet, Field::Text14);
  json.Key("day");
  json.NumberIn(sheet, Field::Text15);
  json.Key("hour");
  json.NumberIn(sheet, Field::Text16);
  json.Key("minute_second");
  json.TextIn(sheet, Field::Text18);
  json.EndObject();

  // A leap month stands in Text11 as blanks before its number.
  json.Key("lunar");
  json.StartObject();
  const std::u16string month = sheet.Text(Field::Text11);
  const bool leap = month.starts_with(kLeapMonthMark);
  json.Key("year");
  json.NumberIn(sheet, Field::Text10);
  json.Key("month");
  json.NumberOrText(std::u16string_view(month).substr(leap ? kLeapMonthMark.size() : 0));
  json.Key("day");
  json.NumberIn(sheet, Field::Text12);
  json.Key("leap");
  json.Bool(leap);
  json.EndObject();

  json.Key("pillars");
  json.StartObject();
  json.Key("year");
  json.TextIn(sheet, Field::Text1);
  json.Key("month");
  json.TextIn(sheet, Field::Text2);
  json.Key("day");
  json.TextIn(sheet, Field::Text3);
  json.Key("hour");
  json.TextIn(sheet, Field::Text17);
  json.EndObject();
  json.Key("void");
  json.TextIn(sheet, Field::Text19);

  json.Key("cast");
  json.StartObject();
  json.Key("method");
  json.Utf8(sheet.Vars().NumberCastFlag == 1 ? "numbers" : "time");
  json.Key("lower_number");
  json.NumberIn(sheet, Combo1(0));
  json.Key("upper_number");
  json.NumberIn(sheet, Combo1(1));
  json.Key("moving_line");
  json.Int(reading.moving_line.Value());
  json.EndObject();

  json.Key("primary");
  WriteHexagram(json, reading.primary);
  json.Key("mutual");
  WriteHexagram(json, reading.mutual);
  json.Key("changed");
  WriteHexagram(json, reading.changed);
  json.Key("opposite");
  WriteHexagram(json, reading.opposite);
  json.Key("reversed");
  WriteHexagram(json, reading.reversed);
  json.Key("body");
  WriteRole(json, reading.body);
  json.Key("use");
  WriteRole(json, reading.use);

  json.Key("relations");
  json.StartObject();
  json.Key("use");
  json.Text(RelationWord(reading.relations.use));
  json.Key("mutual_upper");
  json.Text(RelationWord(reading.relations.mutual_upper));
  json.Key("mutual_lower");
  json.Text(RelationWord(reading.relations.mutual_lower));
  json.Key("changed");
  json.Text(RelationWord(reading.relations.changed));
  json.EndObject();

  // The solar terms and the pillars they give reach only over 1900 to 2100.
  const ChinaTime moment = MomentOf(sheet);
  const std::optional<TermsAround> terms = SolarTermsAround(moment);
  const std::optional<SolarPillarSet> solar_pillars = SolarPillars(moment);
  if (terms && solar_pillars) {
    json.Key("solar_terms");
    json.StartObject();
    json.Key("previous");
    WriteTerm(json, terms->previous);
    json.Key("next");
    WriteTerm(json, terms->next);
    json.EndObject();
    json.Key("solar_pillars");
    json.StartObject();
    json.Key("year");
    json.Text(solar_pillars->year);
    json.Key("month");
    json.Text(solar_pillars->month);
    json.Key("day");
    json.Text(solar_pillars->day);
    json.Key("hour");
    json.Text(solar_pillars->hour);
    json.EndObject();
  }
  json.EndObject();
}

}  // namespace

std::string_view ReadingJsonWriter::Write(const HeadlessReading& reading) {
  buffer_.Clear();
  writer_.Reset(buffer_);
  JsonOut json(writer_, utf8_);
  WriteReading(json, reading);
  return {buffer_.GetString(), buffer_.GetSize()};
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
