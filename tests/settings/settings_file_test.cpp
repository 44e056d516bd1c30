#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "support/files.h"
#include "support/text.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qelvora {
namespace {

namespace fs = std::filesystem;
using testing_support::FileBytes;
using testing_support::TempFolder;
using testing_support::Utf8;
using testing_support::WriteFile;

// Every rule away from its default.
const Rules kChosen{.month_command = MonthCommand::Lunar,
                    .earth = Earth::EighteenDays,
                    .zi_hour = ZiHour::NextDay,
                    .qian_kun = QianKun::Changed,
                    .time_basis = TimeBasis::Standard,
                    .zone = "Asia/Taipei",
                    .longitude = 121.5,
                    .number_order = NumberOrder::LowerFirst};

// What a write came to: "completed", or its message.
std::string Written(const Outcome& outcome) { return outcome ? Utf8(outcome->message) : "completed"; }

std::string Opening(const fs::path& file) { return "設定檔「" + file.string() + "」"; }

const std::string kDefaultsLine = Utf8(RulesLine(Rules{}));

TEST(SettingsPath, FollowsTheBaseDirectoryRules) {
  using Environment = std::map<std::string, std::string, std::less<>>;
  struct Case {
    Environment environment;
    std::optional<fs::path> path;
  };
  const Case cases[] = {
      {{{"QELVORA_SETTINGS", "/tmp/s.toml"}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, fs::path("/tmp/s.toml")},
#ifdef _WIN32
      {{{"APPDATA", "C:\\Users\\u\\AppData\\Roaming"}, {"HOME", "/h"}},
       fs::path("C:\\Users\\u\\AppData\\Roaming") / "qelvora" / "settings.toml"},
#else
      {{{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, fs::path("/x/qelvora/settings.toml")},
      {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/h"}}, fs::path("/h/.config/qelvora/settings.toml")},
      {{{"QELVORA_SETTINGS", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}},
       fs::path("/h/.config/qelvora/settings.toml")},
#endif
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto lookup = [&c](std::string_view name) -> std::optional<std::string> {
      const auto found = c.environment.find(name);
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    EXPECT_EQ(SettingsPath(lookup), c.path);
  }
}

TEST(SettingsFile, AMissingFileGivesTheDefaultsQuietly) {
  TempFolder folder;
  const SettingsRead read = ReadSettings(folder / "settings.toml");
  EXPECT_EQ(read.rules, Rules{});
  EXPECT_TRUE(read.problems.empty());
}

TEST(SettingsFile, WrittenRulesReadBackInTheirOrderInANewFolder) {
  TempFolder folder;
  const fs::path file = folder / "config" / "qelvora" / "settings.toml";
  ASSERT_EQ(Written(WriteSettings(file, kChosen)), "completed");
  const SettingsRead read = ReadSettings(file);
  EXPECT_EQ(read.rules, kChosen);
  EXPECT_TRUE(read.problems.empty());

  const std::string text = FileBytes(file);
  EXPECT_TRUE(text.starts_with("# ")) << text;
  const std::string_view lines =
      "month_command = \"lunar\"\nearth = \"eighteen-days\"\nzi_hour = \"next-day\"\nqian_kun = \"changed\"\n"
      "time_basis = \"standard\"\nzone = \"Asia/Taipei\"\nlongitude = 121.5\nnumber_order = \"lower-first\"\n";
  EXPECT_NE(text.find(lines), std::string::npos) << text;

  // Back to the defaults: a longitude no longer given leaves the file.
  ASSERT_EQ(Written(WriteSettings(file, Rules{})), "completed");
  EXPECT_EQ(FileBytes(file).find("longitude ="), std::string::npos);
  EXPECT_EQ(ReadSettings(file).rules, Rules{});
}

TEST(SettingsFile, AFileEditedOnWindowsReadsTheSame) {
  TempFolder folder;
  const fs::path file = folder / "settings.toml";
  WriteFile(file, "\xEF\xBB\xBFmonth_command = \"lunar\"\r\nzone = \"Asia/Taipei\"\r\nlongitude = 121\r\n");
  const SettingsRead read = ReadSettings(file);
  EXPECT_EQ(read.rules, (Rules{.month_command = MonthCommand::Lunar, .zone = "Asia/Taipei", .longitude = 121.0}));
  EXPECT_TRUE(read.problems.empty());
}

TEST(SettingsFile, WhatIsNoRuleIsNamedAndKeptWhenWritten) {
  TempFolder folder;
  const fs::path file = folder / "settings.toml";
  WriteFile(file,
            "# by hand\n"
            "month_command = \"lunar\"\n"
            "language = \"zh-Hant\"\n"
            "[window]\n"
            "width = 800\n");
  const SettingsRead read = ReadSettings(file);
  EXPECT_EQ(read.rules.month_command, MonthCommand::Lunar);
  ASSERT_EQ(read.problems.size(), 2u);
  EXPECT_EQ(Utf8(read.problems[0]), Opening(file) + "中的「language」不是設定項目，未使用，存檔時保留。");
  EXPECT_EQ(Utf8(read.problems[1]), Opening(file) + "中的「window」不是設定項目，未使用，存檔時保留。");

  ASSERT_EQ(Written(WriteSettings(file, Rules{.zi_hour = ZiHour::Split})), "completed");
  const SettingsRead again = ReadSettings(file);
  EXPECT_EQ(again.rules, Rules{.zi_hour = ZiHour::Split});
  EXPECT_EQ(again.problems, read.problems);
  const std::string text = FileBytes(file);
  EXPECT_NE(text.find("language = 'zh-Hant'"), std::string::npos) << text;
  EXPECT_NE(text.find("[window]\nwidth = 800"), std::string::npos) << text;
}

TEST(SettingsFile, ARefusedValueIsNamedAndItsRuleKeepsTheDefault) {
  TempFolder folder;
  const fs::path file = folder / "settings.toml";
  WriteFile(file,
            "month_command = \"sola\"\n"
            "earth = \"eighteen-days\"\n"
            "zone = 8\n"
            "longitude = 200\n"
            "qian_kun = true\n"
            "zi_hour = \"split\"\n");
  const SettingsRead read = ReadSettings(file);
  EXPECT_EQ(read.rules, (Rules{.earth = Earth::EighteenDays, .zi_hour = ZiHour::Split}));
  std::vector<std::string> problems;
  for (const std::u16string& problem : read.problems) problems.push_back(Utf8(problem));
  // In the file's key order, which TOML leaves to the reader: sorted.
  const std::string at = Opening(file) + "：";
  EXPECT_EQ(problems, (std::vector<std::string>{
                          at + "「200」不是 longitude 的值；須為東經度數，西經為負，如 121.5。此項改用預設：不設",
                          at + "「sola」不是 month_command 的選項；可選：solar、lunar。此項改用預設：solar",
                          at + "「true」不是 qian_kun 的選項；可選：lines、changed。此項改用預設：lines",
                          at + "「8」不是 zone 的值；須為+08:00（中國標準時間）或 IANA 時區名稱，如 Asia/Taipei。"
                               "此項改用預設：+08:00",
                      }));
}

TEST(SettingsFile, AFileThatCannotBeReadGivesTheDefaultsAndOneMessage) {
  struct Case {
    std::string_view name;
    std::string bytes;
    std::string_view reason;  // how the message's reason begins
  };
  const Case cases[] = {
      {"unquoted word", "month_command = lunar\n", "第 1 行第 "},
      {"not UTF-8", "zone = \"Asia/Taipei\"\n# \xff\xfe\n", "第 2 行第 "},
      {"key twice", "zi_hour = \"split\"\nzi_hour = \"next-day\"\n", "第 2 行第 "},
      {"over 64 KiB", "zi_hour = \"split\"\n# " + std::string(64 * 1024, 'x') + "\n",
       "檔案過大，設定檔至多 64 KiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TempFolder folder;
    const fs::path file = folder / "settings.toml";
    WriteFile(file, c.bytes);
    const SettingsRead read = ReadSettings(file);
    EXPECT_EQ(read.rules, Rules{});
    ASSERT_EQ(read.problems.size(), 1u);
    const std::string message = Utf8(read.problems[0]);
    EXPECT_TRUE(message.starts_with(Opening(file) + "無法讀取：" + std::string(c.reason))) << message;
    EXPECT_TRUE(message.ends_with("。改用預設的規則，" + kDefaultsLine)) << message;

    // Writing over it would lose what it holds: refused, the file untouched.
    const std::string written = Written(WriteSettings(file, kChosen));
    EXPECT_TRUE(written.starts_with(Opening(file) + "無法讀取，設定未存")) << written;
    EXPECT_EQ(FileBytes(file), c.bytes);
  }
}

TEST(SettingsFile, SomethingOtherThanAFileIsNeverReadOrReplaced) {
  TempFolder folder;
  const fs::path directory = folder / "settings.toml";
  fs::create_directory(directory);
  const SettingsRead read = ReadSettings(directory);
  EXPECT_EQ(read.rules, Rules{});
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_EQ(Utf8(read.problems[0]), Opening(directory) + "無法讀取：不是一般檔案。改用預設的規則，" + kDefaultsLine);
  EXPECT_TRUE(Written(WriteSettings(directory, kChosen)).starts_with(Opening(directory) + "無法讀取，設定未存"));
  EXPECT_TRUE(fs::is_directory(directory));
#ifndef _WIN32
  // A FIFO with no writer would block a reader for ever.
  const fs::path fifo = folder / "fifo.toml";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadSettings(fifo).problems.size(), 1u);
  EXPECT_TRUE(Written(WriteSettings(fifo, kChosen)).starts_with(Opening(fifo) + "無法讀取，設定未存"));
  EXPECT_TRUE(fs::is_fifo(fifo));
#endif
}

TEST(SettingsFile, AFolderThatCannotBeMadeIsNamed) {
  TempFolder folder;
  WriteFile(folder / "config", "a file where the folder should be");
  const fs::path file = folder / "config" / "qelvora" / "settings.toml";
  const std::string written = Written(WriteSettings(file, kChosen));
  EXPECT_TRUE(written.starts_with(Opening(file) + "的資料夾無法建立：")) << written;
  EXPECT_EQ(FileBytes(folder / "config"), "a file where the folder should be");
}

#ifndef _WIN32
TEST(SettingsFile, AFileWithoutReadPermissionIsTold) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempFolder folder;
  const fs::path file = folder / "settings.toml";
  WriteFile(file, "zi_hour = \"split\"\n");
  fs::permissions(file, fs::perms::none);
  const SettingsRead read = ReadSettings(file);
  EXPECT_EQ(read.rules, Rules{});
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_TRUE(Utf8(read.problems[0]).starts_with(Opening(file) + "無法讀取：")) << Utf8(read.problems[0]);
}
#endif

}  // namespace
}  // namespace qelvora
