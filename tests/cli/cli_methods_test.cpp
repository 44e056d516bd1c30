// The ways to cast from the command line: --method and its inputs, --upper
// and --lower by number, name or direction, the strokes' count from the flag
// or the settings file, a batch line of each method, and the book's worked
// examples. Expected readings are worked out by hand from the methods' rules,
// at 2024-03-05 09:15, the 巳 hour (6).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cases/worked_examples.h"
#include "run_program.h"
#include "support/text.h"

namespace qelvora {
namespace {

using namespace testing_support;
using Json = nlohmann::json;

const std::vector<std::string> kMoment{"--date", "2024-03-05", "--time", "09:15"};

std::vector<std::string> AtTheMoment(std::vector<std::string> cast) {
  cast.insert(cast.begin(), kMoment.begin(), kMoment.end());
  return cast;
}

Json JsonReading(const std::vector<std::string>& arguments, const std::map<std::string, std::string>& environment = {}) {
  std::vector<std::string> with_json = arguments;
  with_json.insert(with_json.end(), {"--format", "json"});
  const auto run = RunCli(with_json, {}, environment);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return run.status == 0 ? Json::parse(run.out) : Json();
}

TEST(CliMethods, EachMethodCastsByItsRule) {
  struct Case {
    std::vector<std::string> cast;
    Json expected_cast;
    const char* primary;
    const char* changed;
  };
  const Case cases[] = {
      // 三數: the first number above, the second below, all three for the line.
      {{"--method", "three", "--numbers", "3", "5", "8"},
       {{"method", "three"}, {"numbers", {3, 5, 8}}, {"upper_number", 3}, {"lower_number", 5}, {"moving_line", 4}},
       "火風鼎", "山風蠱"},
      // 一數: the number above, the number and the hour below and for the line.
      {{"--method", "one", "--numbers", "5"},
       {{"method", "one"}, {"numbers", {5}}, {"upper_number", 5}, {"lower_number", 11}, {"moving_line", 5}},
       "風火家人", "山火賁"},
      // 字占 of two characters, one above and one below: 汁 5 and 草 9 strokes as written today,
      {{"--method", "text", "--text", "汁草"},
       {{"method", "text"}, {"text", "汁草"}, {"counts", {5, 9}}, {"upper_number", 5}, {"lower_number", 9},
        {"moving_line", 2}},
       "風天小畜", "風火家人"},
      // 6 and 12 counted the 康熙 way (氵 as 水, 艹 as 艸); of three, the lower half has the one more.
      {{"--method", "text", "--text", "汁草", "--strokes", "kangxi"},
       {{"method", "text"}, {"text", "汁草"}, {"counts", {6, 12}}, {"upper_number", 6}, {"lower_number", 12},
        {"moving_line", 6}},
       "水雷屯", "風雷益"},
      {{"--text", "西林寺"},  // a text is cast by its strokes without --method
       {{"method", "text"}, {"text", "西林寺"}, {"counts", {6, 8, 6}}, {"upper_number", 6}, {"lower_number", 14},
        {"moving_line", 2}},
       "坎為水", "水地比"},
      // 取象: the trigrams named, by name or by 後天 direction, their 先天 numbers and the hour for the line.
      {{"--method", "trigrams", "--upper", "乾", "--lower", "巽"},
       {{"method", "trigrams"}, {"upper", "乾"}, {"lower", "巽"}, {"upper_number", 1}, {"lower_number", 5},
        {"moving_line", 6}},
       "天風姤", "澤風大過"},
      {{"--method", "trigrams", "--lower", "坎", "--upper", "東南方"},
       {{"method", "trigrams"}, {"upper", "東南方"}, {"lower", "坎"}, {"upper_number", 5}, {"lower_number", 6},
        {"moving_line", 5}},
       "風水渙", "山水蒙"},
      // The two numbers by --upper and --lower, a direction standing for its trigram's 先天 number.
      {{"--lower", "5", "--upper", "南"},
       {{"method", "numbers"}, {"upper_number", 3}, {"lower_number", 5}, {"moving_line", 2}},
       "火風鼎", "火山旅"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cast[1] + " " + c.cast.back());
    const Json reading = JsonReading(AtTheMoment(c.cast));
    EXPECT_EQ(reading["cast"], c.expected_cast);
    EXPECT_EQ(reading["primary"]["name"], c.primary);
    EXPECT_EQ(reading["changed"]["name"], c.changed);
  }
  // A name is its 先天 number, so --upper and --lower cast as --numbers UPPER LOWER does (先得為上卦).
  EXPECT_EQ(JsonReading(AtTheMoment({"--upper", "離", "--lower", "巽方"})),
            JsonReading(AtTheMoment({"--numbers", "3", "5"})));
}

TEST(CliMethods, StrokesComeFromTheFlagElseTheSettingsFile) {
  const TempFolder folder;
  WriteFile(folder / "settings.conf", "strokes = kangxi\n");
  const std::map<std::string, std::string> environment{{"QELVORA_SETTINGS", (folder / "settings.conf").string()}};
  const std::vector<std::string> text = AtTheMoment({"--method", "text", "--text", "汁草"});
  EXPECT_EQ(JsonReading(text, environment)["cast"]["counts"], Json({6, 12}));
  std::vector<std::string> written = text;
  written.insert(written.end(), {"--strokes", "written"});
  EXPECT_EQ(JsonReading(written, environment)["cast"]["counts"], Json({5, 9}));
}

TEST(CliMethods, InputsAMethodDoesNotTakeAreAUsageErrorAndACastRefusedIsTheCoresMessage) {
  struct Case {
    std::vector<std::string> cast;
    int status;
    const char* err;
  };
  const Case cases[] = {
      {{"--method", "three", "--numbers", "3", "5"}, 2, "qelvora-cli: --method three takes --numbers A B C\n"},
      {{"--method", "one", "--numbers", "3", "5"}, 2, "qelvora-cli: --method one takes --numbers N\n"},
      {{"--method", "text", "--numbers", "3"}, 2, "qelvora-cli: --method text takes --text TEXT\n"},
      {{"--method", "numbers", "--numbers", "3"}, 2,
       "qelvora-cli: --method numbers takes --numbers UPPER LOWER (LOWER UPPER when the number order is lower-first), "
       "or --upper and --lower\n"},
      {{"--method", "time", "--text", "西林"}, 2,
       "qelvora-cli: --method time takes none of --numbers, --text, --upper and --lower\n"},
      {{"--method", "trigrams", "--upper", "乾"}, 2, "qelvora-cli: give --upper and --lower together\n"},
      {{"--upper", "上", "--lower", "5"}, 2, "qelvora-cli: \"上\" is no number, trigram or direction\n"},
      {{"--method", "trigrams", "--upper", "乾", "--lower", "9"}, 1, "「9」不是卦名、先天數或方位\n"},
      {{"--method", "text", "--text", "汁"}, 1, "字占至少要有兩個字\n"},
      {{"--method", "text", "--text", "汁!"}, 1, "「!」沒有筆畫資料\n"},
      {{"--method", "three", "--numbers", "3", "5", "8", "--strokes", "kangxi"}, 2,
       "qelvora-cli: --strokes is for --method text, not --method three\n"},
      {{"--numbers", "3", "5", "--strokes", "written"}, 2,
       "qelvora-cli: --strokes is for --method text, not --method numbers\n"},
      {{"--upper", "乾", "--lower", "巽", "--strokes", "kangxi"}, 2,
       "qelvora-cli: --strokes is for --method text, not --method numbers\n"},
      {{"--strokes", "kangxi"}, 2, "qelvora-cli: --strokes is for --method text, not --method time\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    const auto run = RunCli(AtTheMoment(c.cast));
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
  // Refused before anything is recorded: no journal is made.
  const TempFolder folder;
  const std::string journal = (folder / "journal.sqlite3").string();
  const auto recorded = RunCli(AtTheMoment({"--journal", journal, "--record", "問", "--method", "one", "--numbers", "7",
                                            "--strokes", "kangxi"}));
  EXPECT_EQ(recorded.status, 2);
  EXPECT_EQ(recorded.err, "qelvora-cli: --strokes is for --method text, not --method one\n");
  EXPECT_FALSE(std::filesystem::exists(journal));

  const auto unknown = RunCli(AtTheMoment({"--method", "dice"}));
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(LinesOf(unknown.err).size(), 1u) << unknown.err;
}

// The report is Big5: a text's character Big5 lacks is named with the row that
// holds it, as a field's is, and no file is left.
TEST(CliMethods, ACharacterBig5LacksInTheInputsIsNamedAndNoReportWritten) {
  const TempFolder folder;
  const std::string file = (folder / "report.txt").string();
  const auto run = RunCli(AtTheMoment({"--method", "text", "--text", "我们", "--report", file}));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "「起卦所據」中的「们」(U+4EEC) 無法以 Big5 存檔\n");
  EXPECT_FALSE(std::filesystem::exists(file));

  const auto written = RunCli(AtTheMoment({"--method", "three", "--numbers", "3", "5", "8", "--report", file}));
  EXPECT_EQ(written.status, 0) << written.err;
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(CliMethods, ABatchLineNamesItsMethodBeforeAColon) {
  const std::string input =
      "three: 2024-03-05 09:15 3 5 8\n"
      "one: 2024-03-05 09:15 5\n"
      "text: 2024-03-05 09:15 西林 寺 \n"  // the rest of the line, its blanks not counted
      "trigrams: 2024-03-05 09:15 東南方 坎\n"
      "time: 2024-03-05 09:15\n"
      "numbers: 2024-03-05 09:15 5 3\n"
      "three: 2024-03-05 09:15 3 5\n"
      "text: 2024-03-05 09:15\n"
      "dice: 2024-03-05 09:15 3\n"
      "2024-03-05 09:15 5\n"
      "text: 2024-03-05 09:15 汁!\n";
  const auto run = RunCli({"--batch", "-", "--strokes", "kangxi"}, input);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = LinesOf(run.out);
  ASSERT_EQ(lines.size(), 11u) << run.out;
  const std::vector<std::string> same_as[] = {
      {"--method", "three", "--numbers", "3", "5", "8"},
      {"--method", "one", "--numbers", "5"},
      {"--method", "text", "--text", "西林 寺", "--strokes", "kangxi"},
      {"--method", "trigrams", "--upper", "東南方", "--lower", "坎"},
      {},
      {"--numbers", "5", "3"},
  };
  for (std::size_t i = 0; i < std::size(same_as); ++i) {
    SCOPED_TRACE(LinesOf(input)[i]);
    EXPECT_EQ(Json::parse(lines[i]), JsonReading(AtTheMoment(same_as[i])));
  }
  EXPECT_EQ(Json::parse(lines[6]), (Json{{"line", 7}, {"error", "give three: YYYY-MM-DD HH:MM[:SS] A B C"}}));
  EXPECT_EQ(Json::parse(lines[7]), (Json{{"line", 8}, {"error", "give text: YYYY-MM-DD HH:MM[:SS] TEXT"}}));
  EXPECT_EQ(Json::parse(lines[8]),
            (Json{{"line", 9}, {"error", "\"dice\" is no method: give numbers, time, three, one, text or trigrams"}}));
  EXPECT_EQ(Json::parse(lines[9]),
            (Json{{"line", 10},
                  {"error", "give YYYY-MM-DD HH:MM[:SS], then UPPER LOWER (LOWER UPPER when the number order is "
                            "lower-first) or nothing"}}));
  EXPECT_EQ(Json::parse(lines[10]), (Json{{"line", 11}, {"error", "「!」沒有筆畫資料"}}));
}

// Each worked example, replayed from the book's inputs, reads as the book reads it.
TEST(CliCases, EachExampleListedIsReadAsTheBookReadsIt) {
  const auto listed = RunCli({"cases", "--format", "json"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  const Json list = Json::parse(listed.out);
  ASSERT_TRUE(list.is_array());
  ASSERT_EQ(list.size(), kWorkedExamples.size());
  for (const Json& example : list) {
    const std::string id = example["id"].get<std::string>();
    SCOPED_TRACE(id);
    std::set<std::string> keys;
    for (const auto& [key, value] : example.items()) keys.insert(key);
    EXPECT_EQ(keys, (std::set<std::string>{"id", "title", "inputs", "primary", "changed", "mutual", "moving_line"}));
    EXPECT_TRUE(example["inputs"]["method"].is_string());

    const Json reading = JsonReading({"--case", id});
    EXPECT_EQ(reading["primary"]["name"], example["primary"]);
    EXPECT_EQ(reading["mutual"]["name"], example["mutual"]);
    EXPECT_EQ(reading["changed"]["name"], example["changed"]);
    EXPECT_EQ(reading["cast"]["moving_line"], example["moving_line"]);
    EXPECT_EQ(reading["cast"]["method"], example["inputs"]["method"]);

    const auto text = RunCli({"--case", id});
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_THAT(text.out, ::testing::HasSubstr(example["primary"].get<std::string>()));
  }
  const auto as_text = RunCli({"cases"});
  EXPECT_EQ(as_text.status, 0);
  const std::vector<std::string> rows = LinesOf(as_text.out);
  ASSERT_EQ(rows.size(), kWorkedExamples.size());
  EXPECT_EQ(rows[0], "plum-blossom\t觀梅占\t澤火革 → 澤山咸\t1");
}

TEST(CliCases, AnUnknownIdOrACastBesideACaseIsAUsageError) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--case", "no-such-example"},
        {"--case", "peony", "--date", "2024-03-05", "--time", "09:15"},
        {"--case", "peony", "--numbers", "3", "5"},
        {"--case", "peony", "--strokes", "kangxi"},
        {"--case", "peony", "--compare"},
        {"--case", "peony", "--zi-hour", "next-day"},
        {"--case", "peony", "--month-command", "lunar"},
        {"cases", "--texts"}}) {
    const auto run = RunCli(arguments);
    EXPECT_EQ(run.status, 2) << arguments[1];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(LinesOf(run.err).size(), 1u) << run.err;
  }
}

}  // namespace
}  // namespace qelvora
