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

// The worksheet's texts go in as UTF-16, which the writer turns into UTF-8 as it writes them.
using JsonWriter = ReadingJsonWriter::Writer;

// The writer with the worksheet's kinds of values: texts, and fields that
// hold a number or, failing that, a text.
class JsonOut {
 public:
  JsonOut(JsonWriter& writer, std::u16string& wide) : writer_(writer), wide_(wide) {}

  void Key(std::u16string_view key) { writer_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size())); }
  void Text(std::u16string_view text) { writer_.String(text.data(), static_cast<rapidjson::SizeType>(text.size())); }
  void Ascii(std::string_view text) {
    wide_.assign(text.begin(), text.end());
    Text(wide_);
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
  std::u16string& wide_;  // an ASCII text on its way to the writer
};

void WriteHexagram(JsonOut& json, const ReadingHexagram& hexagram) {
  json.StartObject();
  json.Key(u"name");
  json.Text(hexagram.name);
  json.Key(u"king_wen");
  json.Int(hexagram.king_wen);
  json.Key(u"lines");
  json.StartArray();
  for (const Line line : hexagram.lines) json.Text(LineText(line));  // bottom first
  json.EndArray();
  json.EndObject();
}

void WriteRole(JsonOut& json, const RoleTrigram& role) {
  json.StartObject();
  json.Key(u"trigram");
  json.Text(std::u16string_view(&role.trigram.name, 1));
  json.Key(u"element");
  json.Text(ElementWord(role.trigram.element));
  json.Key(u"strength");
  if (role.strength) {
    json.Text(StrengthWord(*role.strength));
  } else {
    json.Null();  // the month is not known
  }
  json.EndObject();
}

void WriteTerm(JsonOut& json, const SolarTerm& term) {
  json.StartObject();
  json.Key(u"name");
  json.Text(term.Name());
  json.Key(u"instant");
  json.Ascii(InstantText(term.instant));
  json.EndObject();
}

// The moment 取得系統時間 wrote, as China's civil time to the minute.
ChinaTime MomentOf(const Worksheet& sheet) {
  const ClockReading clock = sheet.Now();
  return std::chrono::local_days{clock.date} + std::chrono::hours{clock.hour} + std::chrono::minutes{clock.minute};
}

void WriteReading(JsonOut& json, const MemoryWorksheet& sheet, const Reading& reading) {
  json.StartObject();

  json.Key(u"solar");
  json.StartObject();
  json.Key(u"year");
  json.NumberIn(sheet, Field::Text13);
  json.Key(u"month");
  json.NumberIn(sheet, Field::Text14);
  json.Key(u"day");
  json.NumberIn(sheet, Field::Text15);
  json.Key(u"hour");
  json.NumberIn(sheet, Field::Text16);
  json.Key(u"minute_second");
  json.TextIn(sheet, Field::Text18);
  json.EndObject();

  // A leap month stands in Text11 as blanks before its number.
  json.Key(u"lunar");
  json.StartObject();
  const std::u16string& month = sheet.Texts()[IndexOf(Field::Text11)];
  const bool leap = month.starts_with(kLeapMonthMark);
  json.Key(u"year");
  json.NumberIn(sheet, Field::Text10);
  json.Key(u"month");
  json.NumberOrText(std::u16string_view(month).substr(leap ? kLeapMonthMark.size() : 0));
  json.Key(u"day");
  json.NumberIn(sheet, Field::Text12);
  json.Key(u"leap");
  json.Bool(leap);
  json.EndObject();

  json.Key(u"pillars");
  json.StartObject();
  json.Key(u"year");
  json.TextIn(sheet, Field::Text1);
  json.Key(u"month");
  json.TextIn(sheet, Field::Text2);
  json.Key(u"day");
  json.TextIn(sheet, Field::Text3);
  json.Key(u"hour");
  json.TextIn(sheet, Field::Text17);
  json.EndObject();
  json.Key(u"void");
  json.TextIn(sheet, Field::Text19);

  json.Key(u"cast");
  json.StartObject();
  json.Key(u"method");
  json.Text(sheet.Vars().NumberCastFlag == 1 ? u"numbers" : u"time");
  json.Key(u"lower_number");
  json.NumberIn(sheet, Combo1(0));
  json.Key(u"upper_number");
  json.NumberIn(sheet, Combo1(1));
  json.Key(u"moving_line");
  json.Int(reading.moving_line.Value());
  json.EndObject();

  json.Key(u"primary");
  WriteHexagram(json, reading.primary);
  json.Key(u"mutual");
  WriteHexagram(json, reading.mutual);
  json.Key(u"changed");
  WriteHexagram(json, reading.changed);
  json.Key(u"opposite");
  WriteHexagram(json, reading.opposite);
  json.Key(u"reversed");
  WriteHexagram(json, reading.reversed);
  json.Key(u"body");
  WriteRole(json, reading.body);
  json.Key(u"use");
  WriteRole(json, reading.use);

  json.Key(u"relations");
  json.StartObject();
  json.Key(u"use");
  json.Text(RelationWord(reading.relations.use));
  json.Key(u"mutual_upper");
  json.Text(RelationWord(reading.relations.mutual_upper));
  json.Key(u"mutual_lower");
  json.Text(RelationWord(reading.relations.mutual_lower));
  json.Key(u"changed");
  json.Text(RelationWord(reading.relations.changed));
  json.EndObject();

  // The solar terms and the pillars they give reach only over 1900 to 2100.
  const ChinaTime moment = MomentOf(sheet);
  const std::optional<TermsAround> terms = SolarTermsAround(moment);
  const std::optional<SolarPillarSet> solar_pillars = SolarPillars(moment);
  if (terms && solar_pillars) {
    json.Key(u"solar_terms");
    json.StartObject();
    json.Key(u"previous");
    WriteTerm(json, terms->previous);
    json.Key(u"next");
    WriteTerm(json, terms->next);
    json.EndObject();
    json.Key(u"solar_pillars");
    json.StartObject();
    json.Key(u"year");
    json.Text(solar_pillars->year);
    json.Key(u"month");
    json.Text(solar_pillars->month);
    json.Key(u"day");
    json.Text(solar_pillars->day);
    json.Key(u"hour");
    json.Text(solar_pillars->hour);
    json.EndObject();
  }
  json.EndObject();
}

}  // namespace

std::string_view ReadingJsonWriter::Write(const MemoryWorksheet& sheet, const Reading& reading) {
  buffer_.Clear();
  writer_.Reset(buffer_);
  JsonOut json(writer_, wide_);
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
