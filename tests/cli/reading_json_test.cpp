// The reading's JSON written by the writer of the reading before, as a batch
// does: it must come out as if written afresh, also where the program never
// gets through the worksheet (a moment outside 1900 to 2100, a month not known).

#include "cli/reading_json.h"

#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>

#include "session/headless_reading.h"
#include "common/utf8.h"
#include "support/moments.h"

namespace qelvora {
namespace {

using namespace std::chrono;

HeadlessReading ReadingAt(year_month_day date, int hour, std::optional<std::array<std::u16string, 2>> numbers = {}) {
  return *RunReading({testing_support::ChinaClock(date, hour, 7, 9), std::move(numbers)});
}

TEST(ReadingJson, WrittenOverAnotherReadingIsAsIfWrittenAfresh) {
  const HeadlessReading by_time = ReadingAt(2024y / March / 5, 14);
  const HeadlessReading by_numbers =
      ReadingAt(1950y / October / 1, 23, std::array{std::u16string(u"8"), std::u16string(u"3")});

  HeadlessReading outside = by_time;  // the same cast, dated on a day that has no solar terms
  outside.sheet.SetText(Field::Text13, u"1899");
  outside.sheet.SetText(Field::Text14, u"12");
  outside.sheet.SetText(Field::Text15, u"31");
  HeadlessReading month_unknown = by_numbers;
  month_unknown.reading = ReadingOf(CastInput{month_unknown.reading.primary.upper, month_unknown.reading.primary.lower,
                                              month_unknown.reading.moving_line, std::nullopt});

  const auto parsed = [](const HeadlessReading& reading) { return nlohmann::json::parse(ReadingToJson(reading)); };
  ASSERT_TRUE(parsed(by_time).contains("solar_terms"));
  EXPECT_FALSE(parsed(outside).contains("solar_terms"));
  EXPECT_FALSE(parsed(outside).contains("solar_pillars"));
  EXPECT_TRUE(parsed(month_unknown)["body"]["strength"].is_null());

  ReadingJsonWriter writer;
  for (const HeadlessReading* reading : std::initializer_list<const HeadlessReading*>{
           &by_time, &by_numbers, &outside, &by_time, &month_unknown, &by_numbers}) {
    EXPECT_EQ(writer.Write(*reading), ReadingToJson(*reading)) << "keys, values and their order";
  }
}

// The worksheet's texts are mostly names, written straight through; a text
// with what JSON must escape, or beyond the Basic Multilingual Plane, takes
// the writer's own escaping, and the object still parses around it.
TEST(ReadingJson, TextsThatNeedEscapingComeBackAsTheyWere) {
  HeadlessReading reading = ReadingAt(2024y / March / 5, 14);
  for (const std::u16string_view text : {u"甲子", u"say \"yes\"", u"back\\slash", u"tab\there", u"\x01",
                                         u"café", u"\U0001D11E clef", u""}) {
    reading.sheet.SetText(Field::Text19, text);
    const nlohmann::json parsed = nlohmann::json::parse(ReadingToJson(reading));
    EXPECT_EQ(parsed["void"], ToUtf8(text));
    EXPECT_EQ(parsed["cast"]["method"], "time") << "the keys after it are in place";
  }
}

}  // namespace
}  // namespace qelvora
