// The rules of the schools on the command line: each flag as the core reads
// the rule, the settings file under them, and `settings` to show and set it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_program.h"

namespace qelvora {
namespace {

using namespace testing_support;
using Json = nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

class CliRules : public ::testing::Test {
 protected:
  std::map<std::string, std::string> Environment() const { return {{"QELVORA_SETTINGS", settings_.string()}}; }
  testing_support::Run Cli(const std::vector<std::string>& arguments) const { return RunCli(arguments, "", Environment()); }
  Json Reading(std::vector<std::string> arguments) const {
    arguments.insert(arguments.end(), {"--format", "json"});
    const testing_support::Run run = Cli(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    return Json::parse(run.out);
  }

  TempFolder scratch_;
  std::filesystem::path settings_ = scratch_ / "config" / "settings.conf";
};

// Each flag against what its rule is: the value the JSON shows under each choice.
TEST_F(CliRules, EachFlagReadsItsRule) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string pointer;  // a JSON pointer into the reading
    Json expected;
  };
  const std::vector<std::string> after_lichun{"--date", "2024-02-05", "--time", "12:00"};
  const std::vector<std::string> zi{"--date", "2024-03-05", "--time", "23:30"};
  const std::vector<std::string> summer{"--date", "1988-06-01", "--time", "12:00", "--zone", "Asia/Shanghai"};
  const std::vector<std::string> near_midnight{"--date", "2024-03-05", "--time", "23:50", "--compare"};
  const auto with = [](std::vector<std::string> base, std::initializer_list<std::string> more) {
    base.insert(base.end(), more);
    return base;
  };
  const Case cases[] = {
      // 立春 began on 2024-02-04; the lunar month is still 丑.
      {"the 節 month by default", after_lichun, "/month_command", Json{{"branch", "寅"}, {"element", "木"}, {"by", "solar"}}},
      {"the lunar month", with(after_lichun, {"--month-command", "lunar"}), "/month_command/branch", "丑"},
      // 2024-01-20 lies in the eighteen days before 立春 (02-04), in the 丑 month.
      {"whole earth months", {"--date", "2024-01-20", "--time", "12:00"}, "/month_command/element", "土"},
      {"土旺用事 outside its days", {"--date", "2024-01-10", "--time", "12:00", "--earth", "eighteen-days"},
       "/month_command/element", "水"},
      {"the 子 hour on its own day", zi, "/pillars/day", "戊辰"},
      {"23:00 begins the next day", with(zi, {"--zi-hour", "next-day"}), "/pillars/day", "己巳"},
      {"夜子時: the next day's stem", with(zi, {"--zi-hour", "split"}), "/pillars", Json{{"year", "甲辰"}, {"month", "丙寅"}, {"day", "戊辰"}, {"hour", "甲子"}}},
      {"the clock in summer time", summer, "/moment/used", "1988-06-01T12:00:00"},
      {"standard time in summer", with(summer, {"--time-basis", "standard"}), "/moment/used", "1988-06-01T11:00:00"},
      {"the standard time beside it", summer, "/moment/standard", "1988-06-01T11:00:00"},
      {"no solar time without a longitude", summer, "/moment/solar", nullptr},
      {"true solar time at the longitude",
       {"--date", "2024-03-05", "--time", "12:00", "--time-basis", "solar", "--longitude", "87.6"}, "/solar/hour", 9},
      {"a longitude in the rules", {"--date", "2024-03-05", "--time", "12:00", "--longitude", "121.5"},
       "/rules/longitude", 121.5},
      {"the first number is the upper trigram's", {"--date", "2024-03-05", "--time", "12:00", "--numbers", "2.5", "7"},
       "/cast", Json{{"method", "numbers"}, {"lower_number", 7}, {"upper_number", 2.5}, {"moving_line", 4}}},
      {"the boxes' order", {"--date", "2024-03-05", "--time", "12:00", "--numbers", "2", "7", "--number-order", "lower-first"},
       "/cast/lower_number", 2},
      {"--lower and --upper as typed", {"--date", "2024-03-05", "--time", "12:00", "--lower", "2.5", "--upper", "7"},
       "/cast", Json{{"method", "numbers"}, {"lower_number", 2.5}, {"upper_number", 7}, {"moving_line", 4}}},
      {"a trigram's name as its number", {"--date", "2024-03-05", "--time", "12:00", "--lower", "2.5", "--upper", "乾"},
       "/cast/upper_number", 1},
      // At 23:50 the next-day school casts again and midnight is ten minutes on;
      // each other side takes the same numbers, placed by its own number order.
      {"a school cast again, as typed", with(near_midnight, {"--numbers", "2.5", "7"}), "/schools/2/cast",
       Json{{"method", "numbers"}, {"lower_number", 7}, {"upper_number", 2.5}, {"moving_line", 4}}},
      {"the other number order, as typed", with(near_midnight, {"--numbers", "2.5", "7"}), "/schools/7/cast",
       Json{{"method", "numbers"}, {"lower_number", 2.5}, {"upper_number", 7}, {"moving_line", 4}}},
      {"the boundary's other side, as typed", with(near_midnight, {"--numbers", "2.5", "7"}), "/boundaries/0/cast",
       Json{{"method", "numbers"}, {"lower_number", 7}, {"upper_number", 2.5}, {"moving_line", 4}}},
      {"a school of --lower and --upper, as typed", with(near_midnight, {"--lower", "2.5", "--upper", "7"}),
       "/schools/2/cast", Json{{"method", "numbers"}, {"lower_number", 2.5}, {"upper_number", 7}, {"moving_line", 4}}},
      {"--lower and --upper whatever the number order", with(near_midnight, {"--lower", "2.5", "--upper", "7"}),
       "/schools/7/changes", Json::array()},
      {"the boundary of --lower and --upper, cast by them", with(near_midnight, {"--lower", "2.5", "--upper", "7"}),
       "/boundaries/0/cast", Json{{"method", "numbers"}, {"lower_number", 2.5}, {"upper_number", 7}, {"moving_line", 4}}},
      // 乾為天 (1 1) moving line 3 at the 午 hour: the line rule maps it onto
      // itself; 互其變卦 takes the mutual of its changed hexagram 天澤履.
      {"乾 by the line rule", {"--date", "2024-03-05", "--time", "12:00", "--numbers", "1", "1"}, "/mutual/name", "乾為天"},
      {"乾 by its changed hexagram", {"--date", "2024-03-05", "--time", "12:00", "--numbers", "1", "1", "--qian-kun", "changed"},
       "/mutual/name", "風火家人"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Json reading = Reading(c.arguments);
    EXPECT_EQ(reading.at(Json::json_pointer(c.pointer)), c.expected);
  }
}

TEST_F(CliRules, AValueNoRuleTakesIsAUsageErrorThatNamesTheChoices) {
  struct Case {
    std::vector<std::string> arguments;
    std::string said;
  };
  const std::vector<std::string> moment{"--date", "2024-03-05", "--time", "12:00"};
  const auto with = [&](std::initializer_list<std::string> more) {
    std::vector<std::string> arguments = moment;
    arguments.insert(arguments.end(), more);
    return arguments;
  };
  const Case cases[] = {
      {with({"--zi-hour", "midnight"}), "「midnight」不是 zi_hour 的選項；可選：same-day、next-day、split"},
      {with({"--zone", "Mars/Olympus"}), "Mars/Olympus"},
      {with({"--longitude", "east"}), "「east」不是 longitude 的值"},
      {with({"--longitude", "181"}), "「181」"},
  };
  for (const Case& c : cases) {
    const testing_support::Run run = Cli(c.arguments);
    EXPECT_EQ(run.status, 2) << c.said;
    EXPECT_THAT(run.err, StartsWith("qelvora-cli: "));
    EXPECT_THAT(run.err, HasSubstr(c.said));
    EXPECT_EQ(run.out, "");
  }
  // True solar time needs a longitude: the reading is refused with the reason.
  const testing_support::Run solar = Cli(with({"--time-basis", "solar"}));
  EXPECT_EQ(solar.status, 1);
  EXPECT_EQ(solar.err, "真太陽時須有經度：請給經度（東經度數，西經為負）\n");
}

TEST_F(CliRules, TheTextSaysTheRulesItFollows) {
  const testing_support::Run run = Cli({"--date", "2024-03-05", "--time", "12:00", "--zi-hour", "split", "--longitude", "121.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, StartsWith("依：月令 節氣 · 子時 夜子 · 土旺 四季月 · 乾坤互卦 依爻 · 時間 鐘錶 · 時區 +08:00 · "
                                  "東經 121.5° · 數序 先上\n"));
}

// The settings file is written by `settings set`, shown by `settings`, and
// followed by every reading, a flag overriding it for its run.
TEST_F(CliRules, SettingsAreShownSetAndFollowed) {
  const testing_support::Run defaults = Cli({"settings"});
  ASSERT_EQ(defaults.status, 0) << defaults.err;
  EXPECT_EQ(defaults.out,
            "month_command = solar\nearth = whole-month\nzi_hour = same-day\nqian_kun = lines\ntime_basis = clock\n"
            "zone = +08:00\nnumber_order = upper-first\nstrokes = written\n");
  EXPECT_FALSE(std::filesystem::exists(settings_)) << "showing writes nothing";
  // settings set --help names every key it takes: those shown, and the longitude, which has no default.
  const std::string help = Cli({"settings", "set", "--help"}).out;
  std::vector<std::string> keys{"longitude"};
  for (const std::string& line : LinesOf(defaults.out)) keys.push_back(line.substr(0, line.find(" = ")));
  for (const std::string& key : keys) EXPECT_THAT(help, HasSubstr(key)) << key;

  ASSERT_EQ(Cli({"settings", "set", "zi_hour", "next-day"}).status, 0);
  ASSERT_EQ(Cli({"settings", "set", "longitude", "121.5"}).status, 0);
  EXPECT_THAT(Cli({"settings"}).out, HasSubstr("zi_hour = next-day\n"));
  EXPECT_THAT(Cli({"settings"}).out, HasSubstr("longitude = 121.5\n"));

  const std::vector<std::string> zi{"--date", "2024-03-05", "--time", "23:30"};
  EXPECT_EQ(Reading(zi)["rules"]["zi_hour"], "next-day");
  EXPECT_EQ(Reading(zi)["pillars"]["day"], "己巳");
  std::vector<std::string> overridden = zi;
  overridden.insert(overridden.end(), {"--zi-hour", "same-day"});
  EXPECT_EQ(Reading(overridden)["pillars"]["day"], "戊辰");
  EXPECT_THAT(Cli({"settings"}).out, HasSubstr("zi_hour = next-day\n")) << "a flag changes no file";

  const testing_support::Run bad_key = Cli({"settings", "set", "zi", "next-day"});
  EXPECT_EQ(bad_key.status, 2);
  EXPECT_THAT(bad_key.err, HasSubstr("「zi」不是設定項目；可設：month_command、earth、zi_hour"));
  const testing_support::Run bad_value = Cli({"settings", "set", "earth", "all"});
  EXPECT_EQ(bad_value.status, 2);
  EXPECT_THAT(bad_value.err, HasSubstr("「all」不是 earth 的選項"));
  EXPECT_THAT(Cli({"settings"}).out, HasSubstr("earth = whole-month\n")) << "a refused value is not written";

  const testing_support::Run flag = Cli({"--zi-hour", "split", "settings"});
  EXPECT_EQ(flag.status, 2);
  EXPECT_THAT(flag.err, HasSubstr("--zi-hour is for a reading, not for settings"));
}

// A settings file that cannot be read: its message on standard error, naming
// it; the reading goes on under the defaults, and nothing writes over the file.
TEST_F(CliRules, AnUnreadableSettingsFileIsToldAndTheDefaultsStand) {
  std::filesystem::create_directories(settings_.parent_path());
  WriteFile(settings_, "zi_hour = next-day\nthis is no entry\n");
  const testing_support::Run run = Cli({"--date", "2024-03-05", "--time", "23:30", "--format", "json"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.err, StartsWith("設定檔「" + settings_.string() + "」無法讀取：第 2 行"));
  EXPECT_EQ(Json::parse(run.out)["rules"]["zi_hour"], "same-day");

  const testing_support::Run set = Cli({"settings", "set", "earth", "eighteen-days"});
  EXPECT_EQ(set.status, 1);
  EXPECT_THAT(set.err, HasSubstr("設定未存，檔案未作任何更動"));
  EXPECT_EQ(FileBytes(settings_), "zi_hour = next-day\nthis is no entry\n");
}

}  // namespace
}  // namespace qelvora

namespace qelvora {
namespace {

// --compare: 流派對照 and 邊界 in the JSON and the text, and only with it.
TEST(CliCompare, AddsSchoolsAndBoundariesToTheJsonAndTheText) {
  const std::vector<std::string> moment{"--date", "2024-03-05", "--time", "23:50", "--format", "json"};
  const Json plain = Json::parse(RunCli(moment).out);
  EXPECT_FALSE(plain.contains("schools"));
  EXPECT_FALSE(plain.contains("boundaries"));

  std::vector<std::string> comparing = moment;
  comparing.push_back("--compare");
  const testing_support::Run run = RunCli(comparing);
  ASSERT_EQ(run.status, 0) << run.err;
  const Json json = Json::parse(run.out);
  Json without = json;
  without.erase("schools");
  without.erase("boundaries");
  EXPECT_EQ(without, plain) << "the reading's own keys stay as they are";

  ASSERT_EQ(json["schools"].size(), 8u);
  const Json& next_day = json["schools"][2];
  EXPECT_EQ(next_day["rule"], "zi_hour");
  EXPECT_EQ(next_day["choice"], "next-day");
  EXPECT_EQ(next_day["pillars"]["day"], "己巳");
  EXPECT_EQ(next_day["changes"].front(), "pillars");
  for (const char* key : {"pillars", "primary", "mutual", "changed", "body", "use", "cast"}) {
    EXPECT_TRUE(next_day.contains(key)) << key;
  }
  EXPECT_EQ(json["schools"][0]["changes"], Json::array()) << "月令 by the lunar month: 寅 either way";
  EXPECT_EQ(json["schools"][6]["choice"], "solar");
  EXPECT_EQ(json["schools"][6]["refused"], "真太陽時須有經度：請給經度（東經度數，西經為負）");

  ASSERT_EQ(json["boundaries"].size(), 1u);
  const Json& midnight = json["boundaries"][0];
  EXPECT_EQ(midnight["kind"], "zi");
  EXPECT_EQ(midnight["name"], "午夜");
  EXPECT_EQ(midnight["instant"], "2024-03-06T00:00:00+08:00");
  EXPECT_EQ(midnight["minutes"], 10.0);
  EXPECT_EQ(midnight["pillars"], Json::parse(RunCli({"--date", "2024-03-06", "--time", "00:00", "--format", "json"}).out)["pillars"]);

  comparing.erase(comparing.begin() + 4, comparing.begin() + 6);  // the text
  const std::vector<std::string> lines = LinesOf(RunCli(comparing).out);
  EXPECT_THAT(lines, ::testing::Contains(::testing::StartsWith(
                         "流派對照：子時 次日：四柱 甲辰 丙寅 己巳 甲子 · 本卦 " +
                         next_day["primary"]["name"].get<std::string>() + " · ")));
  EXPECT_THAT(lines, ::testing::Contains("流派對照：月令 陰曆：無影響"));
  EXPECT_THAT(lines, ::testing::Contains(::testing::StartsWith("邊界：近午夜交界：2024-03-06 00:00:00 +08:00，10 分鐘後；另一側 四柱 甲辰 丙寅 己巳 甲子")));

  const testing_support::Run batch = RunCli({"--batch", "-", "--compare"}, "2024-03-05 23:50\n");
  ASSERT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(Json::parse(batch.out), json);

  // A line of another method is compared by its own cast, as a reading of the same options is.
  const testing_support::Run three = RunCli({"--batch", "-", "--compare"}, "three: 2024-03-05 23:50 3 5 8\n");
  ASSERT_EQ(three.status, 0) << three.err;
  EXPECT_EQ(Json::parse(three.out), Json::parse(RunCli({"--date", "2024-03-05", "--time", "23:50", "--method", "three",
                                                        "--numbers", "3", "5", "8", "--compare", "--format", "json"})
                                                     .out));
}

}  // namespace
}  // namespace qelvora
