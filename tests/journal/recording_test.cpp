// The recorded reading: what a worksheet records, what comes back into a
// worksheet from each shape a recording has had, and which readings from
// outside are the program's own.

#include "journal/recording.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "journal/journal_messages.h"
#include "journal_fixture.h"
#include "casting/method_cast.h"
#include "reading/reading.h"
#include "session/ruled_reading.h"
#include "worksheet/reading_moment.h"

namespace qelvora {
namespace {

using namespace testing_support;
using Json = nlohmann::ordered_json;

RecordedReading AsRecorded(const NewReading& reading) {
  RecordedReading recorded;
  recorded.row.question = reading.question;
  recorded.row.summary = reading.summary;
  recorded.row.moment = reading.moment;
  recorded.row.lunar = reading.lunar;
  recorded.fields = reading.fields;
  recorded.analysis_json = reading.analysis_json;
  return recorded;
}

// The analysis as the command line recorded it: its reading's JSON, whose
// hexagrams are all that loading and the checks read of it.
std::string CommandLineShape(const Worksheet& sheet) {
  const Reading reading = ReadingOf(LastCast(sheet).value());
  const auto hexagram = [](const ReadingHexagram& h) { return Json{{"name", Utf8(h.name)}, {"king_wen", h.king_wen}}; };
  return Json{{"solar", {{"year", 2024}}},
              {"cast", {{"method", "time"}, {"moving_line", reading.moving_line.Value()}}},
              {"primary", hexagram(reading.primary)},
              {"mutual", hexagram(reading.mutual)},
              {"changed", hexagram(reading.changed)},
              {"opposite", hexagram(reading.opposite)},
              {"reversed", hexagram(reading.reversed)}}
      .dump();
}

// The analysis as the window recorded it before the format had a number.
std::string WindowShape(const std::string& current) {
  Json analysis = Json::parse(current);
  analysis.erase("format");
  return analysis.dump();
}

TEST(Recording, RecordsTheWorksheetAndLoadsItBackExactly) {
  for (const int n : {14, 15}) {  // by the date and hour; from two numbers
    SCOPED_TRACE(n);
    const MemoryWorksheet cast = CastSheet(n, u"搬家吉凶");
    const NewReading reading = NewReadingOf(cast, {At(1000), u"2024-03-05 16:00:00"});
    const Reading shown = ReadingOf(LastCast(cast).value());
    EXPECT_EQ(reading.question, u"搬家吉凶");
    EXPECT_EQ(reading.fields, FieldsOf(cast));
    EXPECT_EQ(reading.summary, HexagramSummary(shown.primary.name, shown.changed.name));
    EXPECT_EQ(reading.moment, u"2024-03-05 " + FromUtf8Lenient(std::to_string(n)) + u":07:09");
    EXPECT_EQ(reading.recorded_local, u"2024-03-05 16:00:00");
    EXPECT_EQ(reading.lunar, u"2024年" + cast.Text(Field::Text11) + u"月" + cast.Text(Field::Text12) + u"日");
    EXPECT_EQ(reading.names, std::u16string(shown.primary.name) + u" " + std::u16string(shown.mutual.name) + u" " +
                                 std::u16string(shown.changed.name));
    EXPECT_EQ(Json::parse(reading.analysis_json)["format"], kAnalysisFormat);

    MemoryWorksheet loaded = CastSheet(3);  // another reading before
    loaded.SetText(Field::Text13, u"2030");
    LoadIntoWorksheet(AsRecorded(reading), loaded);
    EXPECT_EQ(loaded.Texts(), cast.Texts());
    EXPECT_EQ(loaded.Vars(), cast.Vars());
    EXPECT_EQ(loaded.Question(), u"搬家吉凶");
    EXPECT_FALSE(loaded.AnyOutOfDate());
    EXPECT_EQ(ReadingOf(LastCast(loaded).value()), shown);
  }
}

// A cast by method comes back with its method and inputs, and current.
TEST(Recording, ACastByMethodLoadsBackWithItsMethodAndInputs) {
  const MethodInputs casts[] = {ThreeNumbersInput{u"3", u"5", u"8"}, OneNumberInput{u"7"}, TextInput{u"西林寺"},
                                TrigramsInput{u"乾", u"東南"}};
  for (const MethodInputs& inputs : casts) {
    SCOPED_TRACE(Utf8(InfoOf(MethodOf(inputs)).id));
    MemoryWorksheet cast = CastSheet(14);
    CastByMethod(cast, inputs);
    ASSERT_TRUE(cast.Messages().empty()) << Utf8(cast.Messages().front());
    ASSERT_EQ(cast.Vars().CastMethod, InfoOf(MethodOf(inputs)).id);
    MemoryWorksheet loaded = CastSheet(15);
    LoadIntoWorksheet(AsRecorded(NewReadingOf(cast, {At(1000), u""})), loaded);
    EXPECT_EQ(loaded.Texts(), cast.Texts());
    EXPECT_EQ(loaded.Vars(), cast.Vars());
    EXPECT_FALSE(loaded.AnyOutOfDate());
    loaded.SetText(Field::Text16, u"3");
    EXPECT_EQ(loaded.IsOutOfDate(Field::Text20), MethodOf(inputs) == CastMethod::One ||
                                                       MethodOf(inputs) == CastMethod::Trigrams)
        << "the methods that add the hour";
  }
}

// Every shape a recording has had comes back with the variables it was
// recorded with: kept in it, or found again from the fields by taking the
// reading afresh as the command line took it.
TEST(Recording, LoadsEveryShapeWrittenBefore) {
  for (const int n : {14, 15}) {
    const MemoryWorksheet cast = CastSheet(n);
    const NewReading current = NewReadingOf(cast, {At(1000), u""});
    struct Case {
      const char* shape;
      std::string analysis;
    };
    const Case cases[] = {
        {"the current format", current.analysis_json},
        {"the window's before the format had a number", WindowShape(current.analysis_json)},
        {"the command line's, without the variables", CommandLineShape(cast)},
        {"none", ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(n) + ": " + c.shape);
      RecordedReading recorded = AsRecorded(current);
      recorded.analysis_json = c.analysis;
      MemoryWorksheet loaded = CastSheet(2);
      LoadIntoWorksheet(recorded, loaded);
      EXPECT_EQ(loaded.Vars(), cast.Vars());
      EXPECT_TRUE(LastCast(loaded));
    }
  }
  // Fields no reading of a clock gives, without their variables, start afresh.
  RecordedReading edited = AsRecorded(NewReadingOf(CastSheet(14), {At(1000), u""}));
  edited.analysis_json.clear();
  edited.fields[IndexOf(Field::Text16)] = u"9";
  MemoryWorksheet loaded = CastSheet(15);
  LoadIntoWorksheet(edited, loaded);
  EXPECT_EQ(loaded.Vars(), Variables{});
  EXPECT_EQ(LastCast(loaded).error(), NoCast::NotCastYet);
}

// A reading from outside is the program's own when its summary and its
// analysis are those its fields give; then it is kept in the current format.
// A reading keeps the rules it was cast under, and comes back under them: its
// analysis, its detail and a check of it as an import read it so. 乾為天 at
// 23:30 under 乾坤無互，互其變卦 takes the mutual of 天澤履, not 乾為天 itself.
TEST(Recording, KeepsTheRulesItWasCastUnderAndLoadsBackUnderThem) {
  Rules rules;
  rules.zi_hour = ZiHour::NextDay;
  rules.qian_kun = QianKun::Changed;
  rules.zone = "Asia/Taipei";
  rules.longitude = 121.5;
  const std::array<std::u16string, 2> typed{u"1", u"1"};
  const WallTime entered = std::chrono::local_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours{23} +
                           std::chrono::minutes{30};
  Result<RuledReading, Stop> ruled = RunRuledReading(rules, {entered, typed});
  ASSERT_TRUE(ruled);
  ASSERT_NE(ruled->under.reading.mutual, ReadingOf(LastCast(ruled->sheet).value()).mutual);
  const RecordedRules kept{rules, entered, typed};
  const NewReading reading = NewReadingOf(ruled->sheet, {At(1000), u""}, kept);
  const RecordedReading recorded = AsRecorded(reading);

  EXPECT_EQ(RulesOfRecording(recorded), kept);
  const Json analysis = Json::parse(reading.analysis_json);
  EXPECT_EQ(analysis["format"], 3);
  EXPECT_EQ(analysis["互卦"]["name"], Utf8(ruled->under.reading.mutual.name));
  EXPECT_EQ(analysis["rules"]["zi_hour"], "next-day");
  EXPECT_EQ(analysis["rules"]["longitude"], 121.5);
  EXPECT_EQ(analysis["entered"], "2024-03-05T23:30:00");
  EXPECT_EQ(reading.names, std::u16string(ruled->under.reading.primary.name) + u" " +
                               std::u16string(ruled->under.reading.mutual.name) + u" " +
                               std::u16string(ruled->under.reading.changed.name));

  MemoryWorksheet loaded;
  LoadIntoWorksheet(recorded, loaded);
  EXPECT_EQ(loaded.Texts(), ruled->sheet.Texts());
  const std::u16string detail = ReadingDetail(recorded);
  EXPECT_NE(detail.find(RulesLine(rules) + u"\n"), std::u16string::npos);
  EXPECT_NE(detail.find(u"互卦:" + std::u16string(ruled->under.reading.mutual.name)), std::u16string::npos);

  // As an import: its own under its rules, and no reading of the line rule's.
  const Result<CheckedReading, std::u16string_view> checked =
      CheckReading(reading.fields, reading.analysis_json, reading.summary);
  ASSERT_TRUE(checked);
  EXPECT_EQ(Json::parse(checked->analysis_json)["rules"], analysis["rules"]);
  Json without_rules = analysis;
  without_rules.erase("rules");
  without_rules.erase("entered");
  EXPECT_FALSE(CheckReading(reading.fields, without_rules.dump(), reading.summary));
}

// A recording of a shape that kept no rules was read under the worksheet's own.
TEST(Recording, AReadingOfAnEarlierShapeHasTheWorksheetsRules) {
  const MemoryWorksheet cast = CastSheet(14);
  const NewReading current = NewReadingOf(cast, {At(1000), u""});
  Json format_two = Json::parse(current.analysis_json);
  format_two["format"] = 2;
  for (const char* key : {"rules", "entered", "typed"}) format_two.erase(key);
  const RecordedRules worksheet{WorksheetRules(), MomentOf(cast, Zone())->wall, std::nullopt};
  for (const std::string& shape : {format_two.dump(), WindowShape(format_two.dump()), CommandLineShape(cast)}) {
    RecordedReading recorded = AsRecorded(current);
    recorded.analysis_json = shape;
    EXPECT_EQ(RulesOfRecording(recorded), worksheet) << shape;
  }
  EXPECT_EQ(RulesOfRecording(AsRecorded(current)), worksheet) << "the window's worksheet records its own rules";
}

TEST(Recording, ChecksThatAReadingFromOutsideIsTheProgramsOwn) {
  const MemoryWorksheet cast = CastSheet(14);
  const NewReading reading = NewReadingOf(cast, {At(1000), u""});
  const NewReading other = NewReadingOf(CastSheet(17), {At(1000), u""});
  MemoryWorksheet blank;
  const NewReading uncast = NewReadingOf(blank, {At(1000), u""});
  struct Case {
    const char* what;
    const FieldTexts& fields;
    std::string analysis;
    std::u16string summary;
    std::u16string_view refusal;  // empty: its own
  };
  const Case cases[] = {
      {"as recorded", reading.fields, reading.analysis_json, reading.summary, {}},
      {"the window's older shape", reading.fields, WindowShape(reading.analysis_json), reading.summary, {}},
      {"the command line's shape", reading.fields, CommandLineShape(cast), reading.summary, {}},
      {"a worksheet without a cast, without analysis", uncast.fields, "", uncast.summary, {}},
      {"another summary", reading.fields, reading.analysis_json, other.summary, kSummaryDisagrees},
      {"no summary", reading.fields, reading.analysis_json, u"", kSummaryDisagrees},
      {"another reading's analysis", reading.fields, CommandLineShape(CastSheet(17)), reading.summary,
       kAnalysisNotItsOwn},
      {"another reading's fields", other.fields, reading.analysis_json, reading.summary, kSummaryDisagrees},
      {"no analysis for a cast", reading.fields, "", reading.summary, kAnalysisNotItsOwn},
      {"an analysis that is no object", reading.fields, "[1, 2]", reading.summary, kAnalysisNotItsOwn},
      {"a cast's analysis without one", uncast.fields, CommandLineShape(cast), uncast.summary, kAnalysisNotItsOwn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto checked = CheckReading(c.fields, c.analysis, c.summary);
    if (c.refusal.empty()) {
      ASSERT_TRUE(checked) << Utf8(checked.error());
      const Json kept = Json::parse(checked->analysis_json);
      EXPECT_EQ(kept["format"], kAnalysisFormat);
      EXPECT_EQ(kept["variables"], Json::parse(c.fields == reading.fields ? reading.analysis_json
                                                                           : uncast.analysis_json)["variables"]);
    } else {
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error(), c.refusal);
    }
  }
}

// The reading whole, its fields by their roles: what a practitioner reads,
// not the controls' names.
TEST(Recording, DetailNamesEveryFieldByItsRole) {
  const MemoryWorksheet cast = CastSheet(15, u"問工作");
  RecordedReading recorded = AsRecorded(NewReadingOf(cast, {At(1000), u"2024-03-05 15:07:09"}));
  recorded.row.recorded_local = u"2024-03-05 15:07:09";
  recorded.row.note = u"三月後轉職";
  const std::u16string detail = ReadingDetail(recorded);
  const Reading shown = ReadingOf(LastCast(cast).value());
  const std::u16string lines[] = {
       u"所問之事：問工作", u"占時：2024-03-05 15:07:09　陰曆 " + recorded.row.lunar, u"記入時間：2024-03-05 15:07:09",
        u"年柱：" + cast.Text(Field::Text1), u"本卦上爻：" + cast.Text(Combo2(5)), u"下卦數：15",
        u"應驗：三月後轉職"};
  for (const std::u16string& line : lines) {
    EXPECT_NE(detail.find(line), std::u16string::npos) << Utf8(line) << "\n" << Utf8(detail);
  }
  EXPECT_NE(detail.find(std::u16string(u"本卦:") + std::u16string(shown.primary.name) + u"（第"), std::u16string::npos);
  for (const FieldInfo& field : kFieldTable) {
    EXPECT_EQ(detail.find(std::u16string(field.name) + u"："), std::u16string::npos) << Utf8(field.name);
  }
}

}  // namespace
}  // namespace qelvora
