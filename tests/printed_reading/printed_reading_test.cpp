#include "printed_reading/printed_reading.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "casting/casting_machinery.h"
#include "casting/method_cast.h"
#include "classic_text/classic_text.h"
#include "printed_reading/printed_reading_texts.h"
#include "session/headless_reading.h"
#include "support/text.h"
#include "support/moments.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using testing_support::Utf8;

HeadlessReading ReadingAt(year_month_day date, int hour, int minute, int second,
                          std::optional<std::array<std::u16string, 2>> numbers = std::nullopt) {
  Result<HeadlessReading, Stop> reading = RunReading({testing_support::ChinaClock(date, hour, minute, second), std::move(numbers)});
  if (!reading) throw std::runtime_error(Utf8(reading.error().message));
  return std::move(reading).value();
}

std::u16string TextOf(const PrintedReading& page, std::u16string_view caption) {
  for (const TitledText& row : page.moment) {
    if (row.title == caption) return row.text;
  }
  return std::u16string(u"<no row ").append(caption).append(u">");
}

// 2023-04-05 23:07:09 falls in the leap second month, after 清明 that morning,
// in the 子 hour: 時間取卦 gives 風水渙 with its fourth line moving.
TEST(PrintedReading, ShowsTheMomentPillarsTermsAndCastAsTheWorksheetHasThem) {
  HeadlessReading reading = ReadingAt(2023y / April / 5, 23, 7, 9);
  reading.sheet.SetQuestion(u"問工作的去留");
  const PrintedReading page = PrintedReadingOf(reading.sheet, reading.reading);

  EXPECT_EQ(Utf8(page.question), "問工作的去留");
  EXPECT_EQ(Utf8(TextOf(page, kGregorianCaption)), "2023-04-05 23:07:09");
  EXPECT_EQ(Utf8(TextOf(page, kLunarCaption)), "2023年閏二月十五");
  EXPECT_EQ(Utf8(TextOf(page, kPillarsCaption)), "年柱 癸卯　月柱 乙卯　日柱 癸巳　時柱 壬子");
  EXPECT_EQ(Utf8(TextOf(page, kVoidCaption)), "午未");
  EXPECT_EQ(Utf8(TextOf(page, kSolarTermsCaption)),
            "前一節氣 清明 2023-04-05 09:13　後一節氣 穀雨 2023-04-20 16:14（中國時間，UTC+8）");
  EXPECT_EQ(Utf8(TextOf(page, kCastCaption)), "時間取卦　下卦數 22　上卦數 21");
  EXPECT_FALSE(page.out_of_date);
  EXPECT_TRUE(page.rules.empty());
  EXPECT_TRUE(page.note.empty());

  const struct {
    const PrintedHexagram& hexagram;
    const char* title;
    const char* name;
    const char* number;
    const char* upper;
    const char* lower;
  } hexagrams[] = {
      {page.chain[0], "本卦", "風水渙", "第59卦", "用 巽 木 旺", "體 坎 水 休"},
      {page.chain[1], "互卦", "山雷頤", "第27卦", "艮 土", "震 木"},
      {page.chain[2], "變卦", "天水訟", "第6卦", "乾 金", "坎 水"},
      {page.others[0], "錯卦", "雷火豐", "第55卦", "震 木", "離 火"},
      {page.others[1], "綜卦", "水澤節", "第60卦", "坎 水", "兌 金"},
  };
  for (const auto& expected : hexagrams) {
    SCOPED_TRACE(expected.title);
    EXPECT_EQ(Utf8(expected.hexagram.title), expected.title);
    EXPECT_EQ(Utf8(expected.hexagram.name), expected.name);
    EXPECT_EQ(Utf8(expected.hexagram.number), expected.number);
    EXPECT_EQ(Utf8(expected.hexagram.upper), expected.upper);
    EXPECT_EQ(Utf8(expected.hexagram.lower), expected.lower);
  }
  EXPECT_EQ(page.chain[0].moving_line, 4);
  EXPECT_EQ(page.chain[0].lines, reading.reading.primary.lines);
  EXPECT_EQ(page.chain[1].moving_line + page.chain[2].moving_line, 0);
  EXPECT_EQ(Utf8(page.moving_line), "四爻（六四）");
  EXPECT_EQ(page.analysis, AnalysisRows(reading.reading));

  ASSERT_EQ(page.texts.size(), 4u);
  EXPECT_EQ(Utf8(page.texts[1].heading), "動爻　六四");
  EXPECT_EQ(Utf8(page.texts[1].passages[0].text), "渙其群，元吉。渙有丘，匪夷所思。");
  EXPECT_EQ(Utf8(page.texts[1].passages[1].text), "渙其群元吉，光大也。");
}

TEST(PrintedReading, NamesTheNumberCastWithItsNumbersAsTyped) {
  const HeadlessReading reading = ReadingAt(2024y / March / 5, 14, 7, 0, std::array<std::u16string, 2>{u"5", u"3"});
  const PrintedReading page = PrintedReadingOf(reading.sheet, reading.reading);
  EXPECT_EQ(Utf8(TextOf(page, kCastCaption)), "心易加時辰　下卦數 5　上卦數 3");
  EXPECT_EQ(Utf8(TextOf(page, kGregorianCaption)), "2024-03-05 14:07:00");
  EXPECT_EQ(Utf8(TextOf(page, kLunarCaption)), "2024年正月廿五");
}

// A cast by method names it and what it was cast from, then the numbers its
// rule gave: three numbers give the first as the upper number and the second
// as the lower; 西林寺 counts 西 for the upper trigram and 林寺, 8 + 6
// strokes, for the lower.
TEST(PrintedReading, NamesACastByMethodWithItsInputs) {
  const struct {
    MethodInputs inputs;
    const char* cast;
  } cases[] = {
      {ThreeNumbersInput{u"3", u"5", u"8"}, "三數 3 5 8　下卦數 5　上卦數 3"},
      {TextInput{u"西林寺"}, "字占 西林寺 (6 8 6)　下卦數 14　上卦數 6"},
  };
  for (const auto& method : cases) {
    SCOPED_TRACE(method.cast);
    HeadlessReading reading = ReadingAt(2024y / March / 5, 14, 7, 0);
    CastByMethod(reading.sheet, method.inputs);
    ASSERT_TRUE(reading.sheet.Messages().empty()) << Utf8(reading.sheet.Messages().front());
    // MovingLineNo is the number before it is counted down to a line.
    const Variables& vars = reading.sheet.Vars();
    const std::optional<int> line = MovingLineOf(vars.MovingLineNo);
    ASSERT_TRUE(line.has_value());
    const std::optional<CastInput> cast =
        CastInputFromLineCode(vars.PrimaryLineCode, *LineNumberOf(*line), std::nullopt);
    ASSERT_TRUE(cast.has_value());
    const PrintedReading page = PrintedReadingOf(reading.sheet, ReadingOf(*cast));
    EXPECT_EQ(Utf8(TextOf(page, kCastCaption)), method.cast);
  }
}

// What the worksheet shows after the cast is printed, even when it no longer
// reads as a moment, and the page says its results are out of date.
TEST(PrintedReading, FieldsChangedAfterTheCastArePrintedAsTheyStand) {
  const struct {
    const char16_t* year;
    const char* gregorian;
    std::u16string_view terms;
  } cases[] = {
      {u"二〇二三", "二〇二三/4/5/23:7:9", kNoMoment},
      {u"2200", "2200-04-05 23:07:09", kOutsideSolarTermYears},
  };
  for (const auto& typed : cases) {
    SCOPED_TRACE(Utf8(typed.year));
    HeadlessReading reading = ReadingAt(2023y / April / 5, 23, 7, 9);
    reading.sheet.SetText(Field::Text13, typed.year);
    const PrintedReading page = PrintedReadingOf(reading.sheet, reading.reading);
    EXPECT_EQ(Utf8(TextOf(page, kGregorianCaption)), typed.gregorian);
    EXPECT_EQ(TextOf(page, kSolarTermsCaption), typed.terms);
    EXPECT_TRUE(page.out_of_date);
    EXPECT_EQ(Utf8(page.chain[0].name), "風水渙");  // the reading stays the one cast
  }
}

// Every cast's page carries its own texts: the primary's judgement, 彖 and
// great image, the moving line's text and small image set apart, the changed
// hexagram's judgement and image, and the mutual's judgement.
TEST(PrintedReading, CarriesTheClassicsTextsOfEveryCast) {
  constexpr std::u16string_view kPlaces = u"初二三四五上";
  const MemoryWorksheet sheet;
  for (int upper = 1; upper <= 8; ++upper) {
    for (int lower = 1; lower <= 8; ++lower) {
      for (int line = 1; line <= 6; ++line) {
        const Reading reading =
            ReadingOf({*TrigramFromNumber(upper), *TrigramFromNumber(lower), *LineNumberOf(line), std::nullopt});
        SCOPED_TRACE(Utf8(reading.primary.name) + " line " + std::to_string(line));
        const PrintedReading page = PrintedReadingOf(sheet, reading);
        ASSERT_EQ(page.texts.size(), 4u);
        const TextSection& primary = page.texts[0];
        const TextSection& moving = page.texts[1];
        const TextSection& changed = page.texts[2];
        const TextSection& mutual = page.texts[3];
        EXPECT_EQ(primary.heading, std::u16string(u"本卦　").append(reading.primary.name));
        EXPECT_EQ(changed.heading, std::u16string(u"變卦　").append(reading.changed.name));
        EXPECT_EQ(mutual.heading, std::u16string(u"互卦　").append(reading.mutual.name));
        EXPECT_TRUE(moving.set_apart && !primary.set_apart && !changed.set_apart && !mutual.set_apart);

        // The label names the moving line by its place and its kind: 九 yang, 六 yin.
        const std::u16string label = moving.heading.substr(3);
        const char16_t kind = reading.primary.lines[static_cast<std::size_t>(line - 1)] == Line::Yang ? u'九' : u'六';
        const char16_t place = kPlaces[static_cast<std::size_t>(line - 1)];
        const std::u16string expected_label =
            line == 1 || line == 6 ? std::u16string{place, kind} : std::u16string{kind, place};
        EXPECT_EQ(label, expected_label);
        EXPECT_EQ(page.moving_line.substr(page.moving_line.size() - 4), std::u16string(u"（").append(label).append(u"）"));

        const HexagramText& primary_text = HexagramTextOf(reading.primary.king_wen);
        const LineOfText& line_text = primary_text.lines[static_cast<std::size_t>(line - 1)];
        const HexagramText& changed_text = HexagramTextOf(reading.changed.king_wen);
        const auto passages = [](const TextSection& section) {
          std::vector<std::pair<std::u16string, std::u16string>> found;
          for (const Passage& passage : section.passages) found.emplace_back(passage.label, passage.text);
          return found;
        };
        using Passages = std::vector<std::pair<std::u16string, std::u16string>>;
        EXPECT_EQ(passages(primary), (Passages{{u"卦辭", std::u16string(primary_text.judgement)},
                                               {u"彖曰", std::u16string(primary_text.tuan)},
                                               {u"象曰", std::u16string(primary_text.image)}}));
        EXPECT_EQ(passages(moving), (Passages{{u"爻辭", std::u16string(line_text.text)},
                                              {u"象曰", std::u16string(line_text.image)}}));
        EXPECT_EQ(passages(changed), (Passages{{u"卦辭", std::u16string(changed_text.judgement)},
                                               {u"象曰", std::u16string(changed_text.image)}}));
        EXPECT_EQ(passages(mutual),
                  (Passages{{u"卦辭", std::u16string(HexagramTextOf(reading.mutual.king_wen).judgement)}}));
        for (const TextSection& section : page.texts) {
          for (const Passage& passage : section.passages) EXPECT_FALSE(passage.text.empty()) << Utf8(passage.label);
        }
      }
    }
  }
}

TEST(LunarDateText, WritesTheMonthAndDayInWordsAndALeapMonthWithItsMark) {
  const struct {
    const char16_t* year;
    const char16_t* month;
    const char16_t* day;
    const char* text;
  } cases[] = {
      {u"2023", u"    2", u"15", "2023年閏二月十五"},
      {u"2024", u"1", u"1", "2024年正月初一"},
      {u"1912", u"10", u"10", "1912年十月初十"},
      {u"2048", u"11", u"20", "2048年十一月二十"},
      {u"2024", u"12", u"30", "2024年十二月三十"},
      {u"1984", u"    10", u"21", "1984年閏十月廿一"},
      {u"2024", u"13", u"0", "2024年130"},  // no month or day: kept as typed
      {u"", u"", u"", ""},                    // not converted yet
  };
  for (const auto& date : cases) {
    SCOPED_TRACE(date.text);
    EXPECT_EQ(Utf8(LunarDateText(date.year, date.month, date.day)), date.text);
  }
}

}  // namespace
}  // namespace qelvora
