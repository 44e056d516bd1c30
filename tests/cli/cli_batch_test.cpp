// --batch: one JSON line for each reading line, in order; a line that is no
// reading, or that a command refuses, answered with its line number and the
// error, and the run going on.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_program.h"

namespace qelvora {
namespace {

using namespace testing_support;
using Json = nlohmann::json;

Json SingleReading(std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), {"--format", "json"});
  const auto run = RunCli(arguments);
  EXPECT_EQ(run.status, 0) << run.err;
  return Json::parse(run.out);
}

TEST(CliBatch, AnswersEveryLineInOrderAndGoesOnAfterBadOnes) {
  const std::string input =
      "2024-03-05 14:07:09\n"
      "\n"  // passed over, but counted
      "1999-12-31 23:59 2 7\n"
      "nonsense\n"
      "1911-12-31 12:00\n"       // the window refuses the year
      "2024-03-05 14:07 -1 3\n"  // and a negative number
      "2024-02-30 10:00\n"
      "2024-03-05 14:07 5\n"
      "  2023-04-10\t08:30  \r\n";  // blanks around and a CR LF line end
  const auto run = RunCli({"--batch", "-"}, input);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> lines = LinesOf(run.out);
  ASSERT_EQ(lines.size(), 8u) << run.out;

  EXPECT_EQ(Json::parse(lines[0]), SingleReading({"--date", "2024-03-05", "--time", "14:07:09"}));
  EXPECT_EQ(Json::parse(lines[1]), SingleReading({"--date", "1999-12-31", "--time", "23:59", "--numbers", "2", "7"}));
  EXPECT_EQ(Json::parse(lines[2])["line"], 4);
  EXPECT_EQ(Json::parse(lines[3]), (Json{{"line", 5}, {"error", "Please Check Year Data"}}));
  EXPECT_EQ(Json::parse(lines[4]), (Json{{"line", 6}, {"error", "請檢查下/上卦數"}}));
  EXPECT_EQ(Json::parse(lines[5]), (Json{{"line", 7}, {"error", "\"2024-02-30\" is no date: give YYYY-MM-DD"}}));
  EXPECT_EQ(Json::parse(lines[6])["line"], 8);
  EXPECT_EQ(Json::parse(lines[7]), SingleReading({"--date", "2023-04-10", "--time", "08:30"}));
  for (const std::size_t bad : {2u, 6u}) {
    const Json answer = Json::parse(lines[bad]);
    EXPECT_EQ(answer.size(), 2u);
    EXPECT_TRUE(answer["error"].is_string() && !answer["error"].get<std::string>().empty());
  }
}

TEST(CliBatch, FileOfGoodReadingsEndsWithStatusZero) {
  const TempFolder scratch;
  std::string input;
  for (int hour = 0; hour < 24; ++hour)
    input += "2020-06-21 " + std::to_string(hour) + ":30 " + std::to_string(hour) + " 1\n";
  WriteFile(scratch / "readings.txt", input);
  const auto run = RunCli({"--batch", (scratch / "readings.txt").string()});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = LinesOf(run.out);
  ASSERT_EQ(lines.size(), 24u);
  for (int hour = 0; hour < 24; ++hour) {
    const Json answer = Json::parse(lines[static_cast<std::size_t>(hour)]);
    EXPECT_EQ(answer["solar"]["hour"], hour);
    EXPECT_EQ(answer["cast"]["upper_number"], hour);  // 先得為上卦
    EXPECT_EQ(answer["cast"]["lower_number"], 1);
  }
}

// Every line follows the rules: the settings file's, and a flag over it for the run.
TEST(CliBatch, LinesFollowTheSettingsFileAndTheFlagsOverIt) {
  const TempFolder scratch;
  WriteFile(scratch / "settings.conf", "number_order = lower-first\nzi_hour = next-day\n");
  const std::map<std::string, std::string> settings{{"QELVORA_SETTINGS", (scratch / "settings.conf").string()}};
  const std::string lines = "2024-03-05 23:30 5 3\n2024-03-05 23:30\n";
  const auto by_file = RunCli({"--batch", "-"}, lines, settings);
  ASSERT_EQ(by_file.status, 0) << by_file.err;
  const std::vector<std::string> answers = LinesOf(by_file.out);
  ASSERT_EQ(answers.size(), 2u);
  for (const std::string& line : answers) {
    EXPECT_EQ(Json::parse(line)["rules"]["number_order"], "lower-first");
    EXPECT_EQ(Json::parse(line)["rules"]["zi_hour"], "next-day");
  }
  EXPECT_EQ(Json::parse(answers[0])["cast"]["lower_number"], 5);
  EXPECT_EQ(Json::parse(answers[0]), SingleReading({"--date", "2024-03-05", "--time", "23:30", "--numbers", "5",
                                                    "3", "--number-order", "lower-first", "--zi-hour", "next-day"}));
  // 23:30 under next-day is the 6th's day pillar.
  EXPECT_EQ(Json::parse(answers[1])["pillars"]["day"],
            SingleReading({"--date", "2024-03-06", "--time", "00:30"})["pillars"]["day"]);

  const auto by_flag = RunCli({"--batch", "-", "--number-order", "upper-first"}, lines, settings);
  ASSERT_EQ(by_flag.status, 0) << by_flag.err;
  EXPECT_EQ(Json::parse(LinesOf(by_flag.out)[0])["cast"]["upper_number"], 5);
  EXPECT_EQ(Json::parse(LinesOf(by_flag.out)[0])["rules"]["zi_hour"], "next-day");
}

TEST(CliBatch, TakesNoOptionOfASingleReading) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--batch", "-", "--date", "2024-03-05", "--time", "10:00"},
        {"--batch", "-", "--report", "x.txt"},
        {"--batch", "-", "--format", "text"},
        {"--batch", "-", "--record", "問"}}) {
    const auto run = RunCli(arguments, "2024-03-05 10:00\n");
    EXPECT_EQ(run.status, 2) << arguments[2];
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace qelvora
