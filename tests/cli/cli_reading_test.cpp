// One reading from the command line: the report byte for byte as the window
// saves it, the text and the JSON agreeing with the worksheet, the window's
// refusals with its messages and no file, usage errors in one line.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "classic_text/classic_text.h"
#include "common/conversions.h"
#include "moment/time_text.h"
#include "settings/rules.h"
#include "report/report_lines.h"
#include "report/report_writer.h"
#include "common/utf8.h"
#include "reading/reading.h"
#include "reading/reading_text.h"
#include "reading/reading_texts.h"
#include "solar_terms/solar_terms.h"
#include "support/text.h"
#include "support/moments.h"
#include "window_reading.h"

namespace qelvora {
namespace {

using namespace testing_support;
using Json = nlohmann::json;

struct ReadingCase {
  const char* date;
  const char* time;
  std::optional<std::pair<const char*, const char*>> numbers;  // lower, upper
};

Moment MomentOf(const ReadingCase& reading) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  std::sscanf(reading.date, "%d-%d-%d", &y, &mo, &d);
  std::sscanf(reading.time, "%d:%d:%d", &h, &mi, &s);
  return ChinaClock(std::chrono::year{y} / mo / d, h, mi, s);
}

// Under the worksheet's own rules a reading is the window's: the lunar month
// for strength and the boxes' order for the numbers (the other rules' defaults are the worksheet's).
std::vector<std::string> ArgumentsOf(const ReadingCase& reading) {
  std::vector<std::string> arguments{"--date",          reading.date,  "--time",         reading.time,
                                     "--month-command", "lunar",       "--number-order", "lower-first"};
  if (reading.numbers)
    arguments.insert(arguments.end(), {"--numbers", reading.numbers->first, reading.numbers->second});
  return arguments;
}

MemoryWorksheet WindowSheet(const ReadingCase& reading) {
  std::optional<std::pair<std::u16string, std::u16string>> numbers;
  if (reading.numbers) numbers = {FromUtf8Lenient(reading.numbers->first), FromUtf8Lenient(reading.numbers->second)};
  return WindowReading(MomentOf(reading), numbers);
}

std::vector<std::string> With(std::vector<std::string> arguments, std::initializer_list<std::string> more) {
  arguments.insert(arguments.end(), more);
  return arguments;
}

// Both casts; a leap month (閏二月 of 2023); the first and the last day the
// window converts; the 子 hour at 23 and at 0; numbers typed as a user types
// them, which the report copies as typed; the largest numbers a cast takes.
const ReadingCase kReadings[] = {
    {"2024-03-05", "14:07:09", std::nullopt},     {"2024-03-05", "14:07:09", {{"5", "3"}}},
    {"2023-04-10", "08:30", std::nullopt},        {"2023-04-10", "08:30:00", {{"12", "7"}}},
    {"1912-01-01", "00:00", std::nullopt},        {"2048-12-31", "23:59:59", std::nullopt},
    {"2000-02-29", "23:00:01", {{"007", "1.5"}}}, {"1984-02-02", "0:05", {{"16383", "16383"}}},
    {"2033-11-22", "12:00", {{"0", "0"}}},
};

class EachReading : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(EachReading, ReportIsWhatTheWindowSaves) {
  const TempFolder scratch;
  MemoryWorksheet sheet = WindowSheet(GetParam());
  ASSERT_THAT(sheet.Messages(), ::testing::IsEmpty());
  const std::string window_bytes = WindowReportBytes(sheet, scratch);
  ASSERT_FALSE(window_bytes.empty());

  const std::string file = (scratch / "cli-report.txt").string();
  const auto run = RunCli(With(ArgumentsOf(GetParam()), {"--report", file}));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(FileBytes(file), window_bytes);

  const auto to_output = RunCli(With(ArgumentsOf(GetParam()), {"--report", "-"}));
  EXPECT_EQ(to_output.status, 0) << to_output.err;
  EXPECT_EQ(to_output.out, window_bytes);
}

TEST_P(EachReading, TextIsTheReportRowsThenTheAnalysis) {
  const MemoryWorksheet sheet = WindowSheet(GetParam());
  std::string expected;
  for (const std::u16string& line : ReportLines(sheet)) {
    std::string row = Utf8(line);
    if (row.starts_with("轉換陰曆:") && row.find("/    ") != std::string::npos) {
      row.replace(row.find("/    "), 5, "/閏");  // a leap month as a reader writes it
    }
    expected += row + "\n";
  }
  expected += '\n';
  const Reading reading = ReadingOf(*LastCast(sheet));
  expected += ReadingTextUtf8(reading);
  // Then the classic's words a reader looks up first.
  const LineOfText& moving = LineTextOf(reading.primary.king_wen, reading.moving_line.Value());
  expected += "本卦卦辭：" + Utf8(HexagramTextOf(reading.primary.king_wen).judgement) + "\n";
  expected += "動爻爻辭：" + Utf8(moving.label) + "：" + Utf8(moving.text) + "\n";
  expected += "變卦卦辭：" + Utf8(HexagramTextOf(reading.changed.king_wen).judgement) + "\n";

  const auto run = RunCli(ArgumentsOf(GetParam()));
  ASSERT_THAT(run.out, ::testing::StartsWith(Utf8(RulesLine(WorksheetRules())) + "\n"));
  expected = Utf8(RulesLine(WorksheetRules())) + "\n" + expected;
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
}

std::set<std::string> KeysOf(const Json& object) {
  std::set<std::string> keys;
  for (const auto& [key, value] : object.items()) keys.insert(key);
  return keys;
}

void ExpectHexagram(const Json& json, const ReadingHexagram& hexagram) {
  EXPECT_EQ(KeysOf(json), (std::set<std::string>{"name", "king_wen", "lines"}));
  EXPECT_EQ(json["name"], Utf8(hexagram.name));
  EXPECT_EQ(json["king_wen"], hexagram.king_wen);
  ASSERT_EQ(json["lines"].size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(json["lines"][i], Utf8(LineText(hexagram.lines[static_cast<std::size_t>(i)])));
}

void ExpectRole(const Json& json, const RoleTrigram& role) {
  EXPECT_EQ(KeysOf(json), (std::set<std::string>{"trigram", "element", "strength"}));
  EXPECT_EQ(json["trigram"], Utf8(std::u16string(1, role.trigram.name)));
  EXPECT_EQ(json["element"], Utf8(ElementWord(role.trigram.element)));
  ASSERT_TRUE(role.strength.has_value());
  EXPECT_EQ(json["strength"], Utf8(StrengthWord(*role.strength)));
}

int NumberIn(const MemoryWorksheet& sheet, Field field) { return *TextToLong(sheet.Text(field)); }

TEST_P(EachReading, JsonAgreesWithTheWorksheet) {
  const MemoryWorksheet sheet = WindowSheet(GetParam());
  const Reading reading = ReadingOf(*LastCast(sheet));
  const auto run = RunCli(With(ArgumentsOf(GetParam()), {"--format", "json"}));
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(LinesOf(run.out).size(), 1u) << "one object on one line";
  const Json json = Json::parse(run.out);

  EXPECT_EQ(KeysOf(json), (std::set<std::string>{"rules", "moment", "solar", "lunar", "pillars", "void", "cast",
                                                 "primary", "mutual", "changed", "opposite", "reversed", "body", "use",
                                                 "relations", "month_command", "solar_terms", "solar_pillars"}));
  EXPECT_EQ(json["rules"], (Json{{"month_command", "lunar"},
                                 {"earth", "whole-month"},
                                 {"zi_hour", "same-day"},
                                 {"qian_kun", "lines"},
                                 {"time_basis", "clock"},
                                 {"zone", "+08:00"},
                                 {"longitude", nullptr},
                                 {"number_order", "lower-first"}}));
  const std::string entered = IsoWallText(MomentOf(GetParam()).wall);
  EXPECT_EQ(json["moment"], (Json{{"entered", entered}, {"standard", entered}, {"solar", nullptr}, {"used", entered}}));
  EXPECT_EQ(json["month_command"]["branch"], Utf8(std::u16string(1, reading.month->Char())));
  EXPECT_EQ(json["month_command"]["by"], "lunar");
  EXPECT_EQ(json["solar"], (Json{{"year", NumberIn(sheet, Field::Text13)},
                                 {"month", NumberIn(sheet, Field::Text14)},
                                 {"day", NumberIn(sheet, Field::Text15)},
                                 {"hour", NumberIn(sheet, Field::Text16)},
                                 {"minute_second", Utf8(sheet.Text(Field::Text18))}}));
  const std::u16string month = sheet.Text(Field::Text11);
  const bool leap = month.starts_with(u"    ");
  EXPECT_EQ(json["lunar"], (Json{{"year", NumberIn(sheet, Field::Text10)},
                                 {"month", *TextToLong(leap ? month.substr(4) : month)},
                                 {"day", NumberIn(sheet, Field::Text12)},
                                 {"leap", leap},
                                 {"text", Utf8(sheet.Text(Field::Text10)) + "年" + (leap ? "閏" : "") +
                                              Utf8(leap ? month.substr(4) : month) + "月" +
                                              Utf8(sheet.Text(Field::Text12)) + "日"}}));
  EXPECT_EQ(json["pillars"], (Json{{"year", Utf8(sheet.Text(Field::Text1))},
                                   {"month", Utf8(sheet.Text(Field::Text2))},
                                   {"day", Utf8(sheet.Text(Field::Text3))},
                                   {"hour", Utf8(sheet.Text(Field::Text17))}}));
  EXPECT_EQ(json["void"], Utf8(sheet.Text(Field::Text19)));
  // Typed numbers by their value as typed (1.5 stays 1.5); a date cast's as the worksheet writes them.
  const auto typed = [&](const char* text, Field box) {
    return GetParam().numbers ? Json(std::stod(text)) : Json(NumberIn(sheet, box));
  };
  EXPECT_EQ(json["cast"], (Json{{"method", GetParam().numbers ? "numbers" : "time"},
                                {"lower_number", typed(GetParam().numbers ? GetParam().numbers->first : "", Combo1(0))},
                                {"upper_number", typed(GetParam().numbers ? GetParam().numbers->second : "", Combo1(1))},
                                {"moving_line", reading.moving_line.Value()}}));

  // The two hexagrams the worksheet draws, as it draws and names them.
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(json["primary"]["lines"][i], Utf8(sheet.Text(Combo2(i))));
    EXPECT_EQ(json["changed"]["lines"][i], Utf8(sheet.Text(Combo3(i))));
  }
  EXPECT_EQ("本卦:" + json["primary"]["name"].get<std::string>(), Utf8(sheet.Text(Field::Text20)));
  EXPECT_EQ("變卦:" + json["changed"]["name"].get<std::string>(), Utf8(sheet.Text(Field::Text21)));
  ExpectHexagram(json["primary"], reading.primary);
  ExpectHexagram(json["mutual"], reading.mutual);
  ExpectHexagram(json["changed"], reading.changed);
  ExpectHexagram(json["opposite"], reading.opposite);
  ExpectHexagram(json["reversed"], reading.reversed);
  ExpectRole(json["body"], reading.body);
  ExpectRole(json["use"], reading.use);
  EXPECT_EQ(json["relations"], (Json{{"use", Utf8(RelationWord(reading.relations.use))},
                                     {"mutual_upper", Utf8(RelationWord(reading.relations.mutual_upper))},
                                     {"mutual_lower", Utf8(RelationWord(reading.relations.mutual_lower))},
                                     {"changed", Utf8(RelationWord(reading.relations.changed))}}));

  const Moment moment = MomentOf(GetParam());
  const TermsAround terms = *SolarTermsAround(moment.instant);
  EXPECT_EQ(json["solar_terms"], (Json{{"previous",
                                        {{"name", Utf8(terms.previous.Name())},
                                         {"instant", InstantSecondsText(terms.previous.instant)}}},
                                       {"next",
                                        {{"name", Utf8(terms.next.Name())},
                                         {"instant", InstantSecondsText(terms.next.instant)}}}}));
  const SolarPillarSet pillars = *SolarPillars(moment);
  EXPECT_EQ(json["solar_pillars"], (Json{{"year", Utf8(pillars.year)},
                                         {"month", Utf8(pillars.month)},
                                         {"day", Utf8(pillars.day)},
                                         {"hour", Utf8(pillars.hour)}}));
}

// A test's name says its parameter: letters and digits, each other character as "_".
std::string NameOf(std::string_view text) {
  std::string name;
  for (const char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

std::string NameOf(const ReadingCase& reading) {
  std::string name = NameOf(reading.date) + "_" + NameOf(reading.time);
  name += reading.numbers ? "_numbers_" + NameOf(reading.numbers->first) + "_" + NameOf(reading.numbers->second)
                          : std::string("_time");
  return name;
}

// How a failure shows its parameter: as it was typed.
void PrintTo(const ReadingCase& reading, std::ostream* out) {
  *out << reading.date << ' ' << reading.time;
  if (reading.numbers) *out << ' ' << reading.numbers->first << ' ' << reading.numbers->second;
}

INSTANTIATE_TEST_SUITE_P(BothCasts, EachReading, ::testing::ValuesIn(kReadings),
                         [](const ::testing::TestParamInfo<ReadingCase>& info) { return NameOf(info.param); });

// The worksheet's field, and so the report, keeps the four blanks; the text and the JSON say 閏.
TEST(CliReading, LeapMonthIsTrueWithItsPlainNumberAndShownAsAReaderWritesIt) {
  const auto run = RunCli({"--date", "2023-04-10", "--time", "08:30", "--format", "json"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Json::parse(run.out)["lunar"],
            (Json{{"year", 2023}, {"month", 2}, {"day", 20}, {"leap", true}, {"text", "2023年閏2月20日"}}));
  const auto text = RunCli({"--date", "2023-04-10", "--time", "08:30"});
  EXPECT_THAT(LinesOf(text.out), ::testing::Contains("轉換陰曆:2023/閏2/20"));
  const auto report = RunCli({"--date", "2023-04-10", "--time", "08:30", "--report", "-"});
  EXPECT_THAT(report.out, ::testing::HasSubstr("2023/    2/20\r\n"));
}

// The terms are compared to the second: 驚蟄 2024 began at 10:22:41 on 5 March, China's time.
TEST(CliReading, InstantsAreChinaTimeToTheSecond) {
  const auto terms = [](const char* time) {
    const auto run = RunCli({"--date", "2024-03-05", "--time", time, "--format", "json"});
    EXPECT_EQ(run.status, 0) << run.err;
    return Json::parse(run.out)["solar_terms"];
  };
  const Json jingzhe{{"name", "驚蟄"}, {"instant", "2024-03-05T10:22:41+08:00"}};
  EXPECT_EQ(terms("10:22:40")["next"], jingzhe);
  EXPECT_EQ(terms("10:22:41")["previous"], jingzhe);
}

TEST(CliReading, TimeTakesOneOrTwoDigitsEach) {
  const auto json = [](const char* time) {
    const auto run = RunCli({"--date", "2024-03-05", "--time", time, "--format", "json"});
    EXPECT_EQ(run.status, 0) << time << ": " << run.err;
    return run.out;
  };
  EXPECT_EQ(json("7:9"), json("07:09"));
  EXPECT_EQ(json("7:9:5"), json("07:09:05"));
  EXPECT_EQ(Json::parse(json("7:9:5"))["solar"]["minute_second"], "9:5");
  for (const char* wrong : {"7:099", "7:", "1:2:3:4", "7:9:"}) {
    EXPECT_EQ(RunCli({"--date", "2024-03-05", "--time", wrong}).status, 2) << wrong;
  }
}

// --now is the computer's clock read in the rules' zone: China's standard time
// unless another is chosen, whatever the system's own zone.
TEST(CliReading, NowReadsTheClockInTheRulesZone) {
  for (const auto& [zone, zone_offset] : {std::pair{"+08:00", 8 * 3600}, std::pair{"UTC", 0}}) {
    const std::time_t offset = zone_offset;  // a lambda may not capture a structured binding
    const std::time_t before = std::time(nullptr);
    const auto run = RunCli({"--now", "--zone", zone, "--format", "json"}, "", {{"TZ", "America/New_York"}});
    const std::time_t after = std::time(nullptr);
    ASSERT_EQ(run.status, 0) << run.err;
    const Json solar = Json::parse(run.out)["solar"];
    const auto matches = [&](std::time_t at) {
      const std::time_t shifted = at + offset;
      std::tm wall{};
      gmtime_r(&shifted, &wall);
      return solar["year"] == wall.tm_year + 1900 && solar["month"] == wall.tm_mon + 1 &&
             solar["day"] == wall.tm_mday && solar["hour"] == wall.tm_hour;
    };
    EXPECT_TRUE(matches(before) || matches(after)) << zone << ": " << solar.dump();
  }
}

// The refusals of the window's commands, each with the message the window shows.
struct Refusal {
  const char* what;
  ReadingCase reading;
};

const Refusal kRefusals[] = {
    {"a year before 1912", {"1911-12-31", "12:00", std::nullopt}},
    {"a year after 2048", {"2049-01-01", "12:00", {{"1", "2"}}}},
    {"a negative number", {"2024-03-05", "14:07", {{"-1", "3"}}}},
    {"a number beyond 32 bits", {"2024-03-05", "14:07", {{"5", "4294967296"}}}},
    {"a sum beyond 16 bits", {"2024-03-05", "14:07", {{"32767", "32767"}}}},
};

class EachRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(EachRefusal, IsTheWindowsMessageAndWritesNoFile) {
  const MemoryWorksheet sheet = WindowSheet(GetParam().reading);
  ASSERT_EQ(sheet.Messages().size(), 1u) << "the window refuses " << GetParam().what;
  const TempFolder scratch;
  const std::filesystem::path file = scratch / "report.txt";
  for (const char* format : {"text", "json"}) {
    const auto run = RunCli(With(ArgumentsOf(GetParam().reading), {"--format", format, "--report", file.string()}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, Utf8(sheet.Messages().front()) + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(file));
  }
}

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.what << ": ";
  PrintTo(refusal.reading, out);
}

INSTANTIATE_TEST_SUITE_P(Window, EachRefusal, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& info) { return NameOf(info.param.what); });

TEST(CliReport, UnwritablePlaceIsRefusedAsTheWindowRefusesIt) {
  const TempFolder scratch;
  const ReadingCase reading{"2024-03-05", "14:07:09", std::nullopt};
  for (const std::filesystem::path& place : {scratch / "no-such-folder" / "report.txt", scratch.Path()}) {
    const std::optional<Stop> window = WriteReportFile(place, "x");
    ASSERT_TRUE(window.has_value());
    const auto run = RunCli(With(ArgumentsOf(reading), {"--report", place.string()}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, Utf8(window->message) + "\n");
    EXPECT_EQ(run.out, "");
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.Path()), {}), 0) << "no temporary file left";
}

TEST(CliReport, ReadOnlyFolderIsRefusedAsTheWindowRefusesIt) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  const TempFolder scratch;
  const std::filesystem::path folder = scratch / "read-only";
  std::filesystem::create_directory(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  const std::filesystem::path place = folder / "report.txt";
  const std::optional<Stop> window = WriteReportFile(place, "x");
  ASSERT_TRUE(window.has_value());
  EXPECT_THAT(Utf8(window->message), ::testing::HasSubstr("存檔的資料夾必須可寫入:"));
  const auto run = RunCli({"--date", "2024-03-05", "--time", "14:07:09", "--report", place.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, Utf8(window->message) + "\n");
  EXPECT_FALSE(std::filesystem::exists(place));
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
}

TEST(CliUsage, EachErrorIsOneLineAndStatusTwo) {
  const std::vector<std::vector<std::string>> usages{
      {},
      {"--date", "2024-02-30", "--time", "10:00"},
      {"--date", "2024/03/05", "--time", "10:00"},
      {"--date", "2024-03-05", "--time", "10:60"},
      {"--date", "2024-03-05", "--time", "24:00"},
      {"--date", "2024-03-05", "--time", "ten"},
      {"--date", "2024-03-05"},
      {"--time", "10:00"},
      {"--now", "--date", "2024-03-05", "--time", "10:00"},
      {"--now", "--numbers", "x", "3"},
      {"--now", "--numbers", "3"},
      {"--now", "--format", "xml"},
      {"--now", "--report", "-", "--format", "json"},
      {"--now", "--bogus"},
      {"journal"},
      {"journal", "note", "abc", "text"},
      {"journal", "delete", "0"},
      {"--now", "journal", "list"},
  };
  for (const auto& arguments : usages) {
    const auto run = RunCli(arguments);
    std::string shown;
    for (const std::string& argument : arguments) shown += argument + " ";
    EXPECT_EQ(run.status, 2) << shown << run.err;
    EXPECT_EQ(LinesOf(run.err).size(), 1u) << shown << run.err;
    EXPECT_THAT(run.err, ::testing::StartsWith("qelvora-cli: ")) << shown;
    EXPECT_EQ(run.out, "") << shown;
  }
}

TEST(CliUsage, HelpAndVersion) {
  const auto help = RunCli({"--help"});
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--date", "--time", "--now", "--numbers", "--format", "--report", "--batch", "--record",
                             "--journal", "--version", "journal", "settings", "--month-command", "--earth",
                             "--zi-hour", "--qian-kun", "--time-basis", "--zone", "--longitude", "--number-order"}) {
    EXPECT_THAT(help.out, ::testing::HasSubstr(option));
  }
  const auto journal_help = RunCli({"journal", "--help"});
  EXPECT_EQ(journal_help.status, 0);
  for (const char* command : {"list", "search", "export", "import", "note", "delete"}) {
    EXPECT_THAT(journal_help.out, ::testing::HasSubstr(command));
  }
  const auto version = RunCli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, std::string("qelvora-cli ") + QELVORA_VERSION + "\n");
}

}  // namespace
}  // namespace qelvora
