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

// A text written over the text a node holds, in its own storage.
void SetText(ReadingJson& node, std::u16string_view text) {
  if (!node.is_string()) node = std::string();
  std::string& stored = node.get_ref<std::string&>();
  stored.clear();
  AppendUtf8(stored, text);
}

void SetUtf8(ReadingJson& node, std::string_view text) {
  if (!node.is_string()) node = std::string();
  node.get_ref<std::string&>().assign(text);
}

void SetNumberOrText(ReadingJson& node, std::u16string_view text) {
  if (const Result<std::int32_t> number = TextToLong(text)) {
    node = *number;
  } else {
    SetText(node, text);  // a field that holds no number keeps its text
  }
}

void SetField(ReadingJson& node, const Worksheet& sheet, Field field) { SetText(node, sheet.Text(field)); }
void SetNumberIn(ReadingJson& node, const Worksheet& sheet, Field field) { SetNumberOrText(node, sheet.Text(field)); }

void SetHexagram(ReadingJson& json, const ReadingHexagram& hexagram) {
  SetText(json["name"], hexagram.name);
  json["king_wen"] = hexagram.king_wen;
  ReadingJson& lines = json["lines"];
  if (!lines.is_array() || lines.size() != hexagram.lines.size()) lines = ReadingJson::array({"", "", "", "", "", ""});
  for (std::size_t i = 0; i < hexagram.lines.size(); ++i)
    SetText(lines[i], LineText(hexagram.lines[i]));  // bottom first
}

void SetRole(ReadingJson& json, const RoleTrigram& role) {
  SetText(json["trigram"], std::u16string_view(&role.trigram.name, 1));
  SetText(json["element"], ElementWord(role.trigram.element));
  ReadingJson& strength = json["strength"];
  if (role.strength) {
    SetText(strength, StrengthWord(*role.strength));
  } else {
    strength = nullptr;  // the month is not known
  }
}

void SetTerm(ReadingJson& json, const SolarTerm& term) {
  SetText(json["name"], term.Name());
  SetUtf8(json["instant"], InstantText(term.instant));
}

// The moment 取得系統時間 wrote, as China's civil time to the minute.
ChinaTime MomentOf(const Worksheet& sheet) {
  const ClockReading clock = sheet.Now();
  return std::chrono::local_days{clock.date} + std::chrono::hours{clock.hour} + std::chrono::minutes{clock.minute};
}

}  // namespace

ReadingJson ReadingToJson(const HeadlessReading& reading) {
  ReadingJson json;
  WriteReadingJson(reading, json);
  return json;
}

void WriteReadingJson(const HeadlessReading& headless, ReadingJson& json) {
  const Worksheet& sheet = headless.sheet;
  const Reading& reading = headless.reading;
  if (!json.is_object()) json = ReadingJson::object();

  ReadingJson& solar = json["solar"];
  SetNumberIn(solar["year"], sheet, Field::Text13);
  SetNumberIn(solar["month"], sheet, Field::Text14);
  SetNumberIn(solar["day"], sheet, Field::Text15);
  SetNumberIn(solar["hour"], sheet, Field::Text16);
  SetField(solar["minute_second"], sheet, Field::Text18);

  // A leap month stands in Text11 as blanks before its number.
  ReadingJson& lunar = json["lunar"];
  const std::u16string month = sheet.Text(Field::Text11);
  const bool leap = month.starts_with(kLeapMonthMark);
  SetNumberIn(lunar["year"], sheet, Field::Text10);
  SetNumberOrText(lunar["month"], std::u16string_view(month).substr(leap ? kLeapMonthMark.size() : 0));
  SetNumberIn(lunar["day"], sheet, Field::Text12);
  lunar["leap"] = leap;

  ReadingJson& pillars = json["pillars"];
  SetField(pillars["year"], sheet, Field::Text1);
  SetField(pillars["month"], sheet, Field::Text2);
  SetField(pillars["day"], sheet, Field::Text3);
  SetField(pillars["hour"], sheet, Field::Text17);
  SetField(json["void"], sheet, Field::Text19);

  ReadingJson& cast = json["cast"];
  SetUtf8(cast["method"], sheet.Vars().NumberCastFlag == 1 ? "numbers" : "time");
  SetNumberIn(cast["lower_number"], sheet, Combo1(0));
  SetNumberIn(cast["upper_number"], sheet, Combo1(1));
  cast["moving_line"] = reading.moving_line.Value();

  SetHexagram(json["primary"], reading.primary);
  SetHexagram(json["mutual"], reading.mutual);
  SetHexagram(json["changed"], reading.changed);
  SetHexagram(json["opposite"], reading.opposite);
  SetHexagram(json["reversed"], reading.reversed);
  SetRole(json["body"], reading.body);
  SetRole(json["use"], reading.use);

  ReadingJson& relations = json["relations"];
  SetText(relations["use"], RelationWord(reading.relations.use));
  SetText(relations["mutual_upper"], RelationWord(reading.relations.mutual_upper));
  SetText(relations["mutual_lower"], RelationWord(reading.relations.mutual_lower));
  SetText(relations["changed"], RelationWord(reading.relations.changed));

  // The last two keys, so that leaving them out for one reading and writing
  // them again for the next keeps every key in its place.
  const ChinaTime moment = MomentOf(sheet);
  const std::optional<TermsAround> terms = SolarTermsAround(moment);
  const std::optional<SolarPillarSet> solar_pillars = SolarPillars(moment);
  if (terms && solar_pillars) {
    ReadingJson& around = json["solar_terms"];
    SetTerm(around["previous"], terms->previous);
    SetTerm(around["next"], terms->next);
    ReadingJson& by_terms = json["solar_pillars"];
    SetText(by_terms["year"], solar_pillars->year);
    SetText(by_terms["month"], solar_pillars->month);
    SetText(by_terms["day"], solar_pillars->day);
    SetText(by_terms["hour"], solar_pillars->hour);
  } else {
    json.erase("solar_terms");
    json.erase("solar_pillars");
  }
}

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
