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

std::string Utf8(std::u16string_view text) { return ToUtf8(text); }

// A field that holds a number as a JSON number; its text, should it hold none.
ReadingJson NumberIn(const Worksheet& sheet, Field field) {
  const std::u16string text = sheet.Text(field);
  if (const Result<std::int32_t> number = TextToLong(text)) return *number;
  return Utf8(text);
}

ReadingJson HexagramJson(const ReadingHexagram& hexagram) {
  ReadingJson lines = ReadingJson::array();
  for (const Line line : hexagram.lines) lines.push_back(Utf8(LineText(line)));  // bottom first
  return {{"name", Utf8(hexagram.name)}, {"king_wen", hexagram.king_wen}, {"lines", std::move(lines)}};
}

ReadingJson RoleJson(const RoleTrigram& role) {
  ReadingJson strength = nullptr;  // the month is not known
  if (role.strength) strength = Utf8(StrengthWord(*role.strength));
  return {{"trigram", Utf8(std::u16string_view(&role.trigram.name, 1))},
          {"element", Utf8(ElementWord(role.trigram.element))},
          {"strength", std::move(strength)}};
}

ReadingJson TermJson(const SolarTerm& term) {
  return {{"name", Utf8(term.Name())}, {"instant", InstantText(term.instant)}};
}

// The moment 取得系統時間 wrote, as China's civil time to the minute.
ChinaTime MomentOf(const Worksheet& sheet) {
  const ClockReading clock = sheet.Now();
  return std::chrono::local_days{clock.date} + std::chrono::hours{clock.hour} + std::chrono::minutes{clock.minute};
}

}  // namespace

ReadingJson ReadingToJson(const HeadlessReading& headless) {
  const Worksheet& sheet = headless.sheet;
  const Reading& reading = headless.reading;

  // A leap month stands in Text11 as blanks before its number.
  std::u16string month = sheet.Text(Field::Text11);
  const bool leap = month.starts_with(kLeapMonthMark);
  if (leap) month.erase(0, kLeapMonthMark.size());
  ReadingJson lunar_month = Utf8(month);
  if (const Result<std::int32_t> number = TextToLong(month)) lunar_month = *number;

  const bool by_numbers = sheet.Vars().NumberCastFlag == 1;
  ReadingJson json = {
      {"solar",
       {{"year", NumberIn(sheet, Field::Text13)},
        {"month", NumberIn(sheet, Field::Text14)},
        {"day", NumberIn(sheet, Field::Text15)},
        {"hour", NumberIn(sheet, Field::Text16)},
        {"minute_second", Utf8(sheet.Text(Field::Text18))}}},
      {"lunar",
       {{"year", NumberIn(sheet, Field::Text10)},
        {"month", std::move(lunar_month)},
        {"day", NumberIn(sheet, Field::Text12)},
        {"leap", leap}}},
      {"pillars",
       {{"year", Utf8(sheet.Text(Field::Text1))},
        {"month", Utf8(sheet.Text(Field::Text2))},
        {"day", Utf8(sheet.Text(Field::Text3))},
        {"hour", Utf8(sheet.Text(Field::Text17))}}},
      {"void", Utf8(sheet.Text(Field::Text19))},
      {"cast",
       {{"method", by_numbers ? "numbers" : "time"},
        {"lower_number", NumberIn(sheet, Combo1(0))},
        {"upper_number", NumberIn(sheet, Combo1(1))},
        {"moving_line", reading.moving_line.Value()}}},
      {"primary", HexagramJson(reading.primary)},
      {"mutual", HexagramJson(reading.mutual)},
      {"changed", HexagramJson(reading.changed)},
      {"opposite", HexagramJson(reading.opposite)},
      {"reversed", HexagramJson(reading.reversed)},
      {"body", RoleJson(reading.body)},
      {"use", RoleJson(reading.use)},
      {"relations",
       {{"use", Utf8(RelationWord(reading.relations.use))},
        {"mutual_upper", Utf8(RelationWord(reading.relations.mutual_upper))},
        {"mutual_lower", Utf8(RelationWord(reading.relations.mutual_lower))},
        {"changed", Utf8(RelationWord(reading.relations.changed))}}},
  };

  const ChinaTime moment = MomentOf(sheet);
  if (const std::optional<TermsAround> terms = SolarTermsAround(moment)) {
    json["solar_terms"] = {{"previous", TermJson(terms->previous)}, {"next", TermJson(terms->next)}};
  }
  if (const std::optional<SolarPillarSet> pillars = SolarPillars(moment)) {
    json["solar_pillars"] = {{"year", Utf8(pillars->year)},
                             {"month", Utf8(pillars->month)},
                             {"day", Utf8(pillars->day)},
                             {"hour", Utf8(pillars->hour)}};
  }
  return json;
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
