#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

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
                    .number_order = NumberOrder::LowerFirst,
                    .strokes = StrokeCount::Kangxi};

// What a write came to: "completed", or its message.
std::string Written(const Outcome& outcome) { return outcome ? Utf8(outcome->message) : "completed"; }

std::string Opening(const fs::path& file) { return "設定檔「" + file.string() + "」"; }

const std::string kDefaultsLine = Utf8(RulesLine(Rules{}));

// settings.conf in folder, holding bytes.
fs::path SettingsFileWith(const TempFolder& folder, std::string_view bytes) {
  const fs::path file = folder / "settings.conf";
  WriteFile(file, bytes);
  return file;
}

TEST(SettingsPath, FollowsTheBaseDirectoryRules) {
  using Environment = std::map<std::string, std::string, std::less<>>;
  struct Case {
    Environment environment;
    std::optional<fs::path> path;
  };
  const Case cases[] = {
      {{{"QELVORA_SETTINGS", "/tmp/s.conf"}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, fs::path("/tmp/s.conf")},
#ifdef _WIN32
      {{{"APPDATA", "C:\\Users\\u\\AppData\\Roaming"}, {"HOME", "/h"}},
       fs::path("C:\\Users\\u\\AppData\\Roaming") / "qelvora" / "settings.conf"},
#else
      {{{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}}, fs::path("/x/qelvora/settings.conf")},
      {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/h"}}, fs::path("/h/.config/qelvora/settings.conf")},
      {{{"QELVORA_SETTINGS", ""}, {"XDG_CONFIG_HOME", ""}, {"HOME", "/h"}},
       fs::path("/h/.config/qelvora/settings.conf")},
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
  const SettingsRead read = ReadSettings(folder / "settings.conf");
  EXPECT_EQ(read.rules, Rules{});
  EXPECT_TRUE(read.problems.empty());
}

TEST(SettingsFile, EachFormOfTheFileReadsAsItsRules) {
  struct Case {
    std::string_view name;
    std::string bytes;
    Rules rules;
  };
  const Case cases[] = {
      {"every rule",
       "month_command = lunar\nearth = eighteen-days\nzi_hour = next-day\nqian_kun = changed\n"
       "time_basis = standard\nzone = Asia/Taipei\nlongitude = 121.5\nnumber_order = lower-first\n"
       "strokes = kangxi\n",
       kChosen},
      {"empty", "", Rules{}},
      {"a byte-order mark alone", "\xEF\xBB\xBF", Rules{}},
      {"a byte-order mark and CR LF", "\xEF\xBB\xBFmonth_command = lunar\r\nzone = -03:30\r\n",
       Rules{.month_command = MonthCommand::Lunar, .zone = "-03:30"}},
      {"blanks around the = or none", "zi_hour=split\n \tearth\t =  eighteen-days \t\n",
       Rules{.earth = Earth::EighteenDays, .zi_hour = ZiHour::Split}},
      {"comments and blank lines", "# mine\n\n   \t\n  # indented\nqian_kun = changed\n#zi_hour = split\n",
       Rules{.qian_kun = QianKun::Changed}},
      {"a last line without its end", "zi_hour = split\nzone = UTC", Rules{.zi_hour = ZiHour::Split, .zone = "UTC"}},
      {"a last line whose CR lost its LF", "zone = UTC\r", Rules{.zone = "UTC"}},
      {"longitudes signed and whole", "longitude = +121\n", Rules{.longitude = 121.0}},
      {"the western edge", "longitude = -180\n", Rules{.longitude = -180.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TempFolder folder;
    const fs::path file = SettingsFileWith(folder, c.bytes);
    const SettingsRead read = ReadSettings(file);
    EXPECT_EQ(read.rules, c.rules);
    EXPECT_TRUE(read.problems.empty()) << Utf8(read.problems.front());
  }
}

TEST(SettingsFile, EachEntryNotUsedIsNamedEscapedAndItsRuleKeepsTheDefault) {
  struct Case {
    std::string_view line;
    std::string problem;  // the message after 設定檔「path」
  };
  const std::string zone_should_be = "不是 zone 的值；須為+08:00（中國標準時間）或 IANA 時區名稱，如 Asia/Taipei。此項改用預設：+08:00";
  const Case cases[] = {
      {"language = zh-Hant", "中的「language」不是設定項目，未使用，存檔時保留。"},
      {"\"it's\" = 1", "中的「\"it's\"」不是設定項目，未使用，存檔時保留。"},
      {"month command = lunar", "中的「month command」不是設定項目，未使用，存檔時保留。"},
      {"é = 1", "中的「é」不是設定項目，未使用，存檔時保留。"},
      {"\x1b[31mred\tkey\x7f = 1", "中的「\\x1B[31mred\\tkey\\x7F」不是設定項目，未使用，存檔時保留。"},
      {"month_command = sola", "：「sola」不是 month_command 的選項；可選：solar、lunar。此項改用預設：solar"},
      {"zi_hour = \"split\"", "：「\"split\"」不是 zi_hour 的選項；可選：same-day、next-day、split。此項改用預設：same-day"},
      {"earth = 「whole-month」", "：「「whole-month」」不是 earth 的選項；可選：whole-month、eighteen-days。此項改用預設：whole-month"},
      {"zone = Asia/Taipei、", "：「Asia/Taipei、」" + zone_should_be},
      {"zone = \"Asia/Taipei\"", "：「\"Asia/Taipei\"」" + zone_should_be},
      {"zone = Asia/Taipei # mine", "：「Asia/Taipei # mine」" + zone_should_be},
      {"zone = nan", "：「nan」" + zone_should_be},
      {"zone = inf", "：「inf」" + zone_should_be},
      {"zone = Asia/Taipe", "：「Asia/Taipe」" + zone_should_be},
      {"zone = Asia/Taipei\x1b[0m", "：「Asia/Taipei\\x1B[0m」" + zone_should_be},
      {"longitude = nan", "：「nan」不是 longitude 的值；須為東經度數，西經為負，如 121.5。此項改用預設：不設"},
      {"longitude = 1e2", "：「1e2」不是 longitude 的值；須為東經度數，西經為負，如 121.5。此項改用預設：不設"},
      {"time_basis =", "：「」不是 time_basis 的選項；可選：clock、standard、solar。此項改用預設：clock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.line));
    TempFolder folder;
    const fs::path file =
        SettingsFileWith(folder, "number_order = lower-first\n" + std::string(c.line) + "\nqian_kun = changed\n");
    const SettingsRead read = ReadSettings(file);
    EXPECT_EQ(read.rules, (Rules{.qian_kun = QianKun::Changed, .number_order = NumberOrder::LowerFirst}));
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(Utf8(read.problems[0]), Opening(file) + c.problem);
  }
}

TEST(SettingsFile, TheEntriesNotUsedAreNamedInTheFilesOrder) {
  TempFolder folder;
  const fs::path file =
      SettingsFileWith(folder, "zone = 8\nlanguage = zh-Hant\nearth = eighteen-days\nlongitude = 200\n");
  const SettingsRead read = ReadSettings(file);
  EXPECT_EQ(read.rules, Rules{.earth = Earth::EighteenDays});
  ASSERT_EQ(read.problems.size(), 3u);
  EXPECT_TRUE(Utf8(read.problems[0]).starts_with(Opening(file) + "：「8」不是 zone"));
  EXPECT_TRUE(Utf8(read.problems[1]).starts_with(Opening(file) + "中的「language」"));
  EXPECT_TRUE(Utf8(read.problems[2]).starts_with(Opening(file) + "：「200」不是 longitude"));
}

TEST(SettingsFile, ALineThatStopsTheFileIsNamedByItsNumberAndTheFileIsNeverWrittenOver) {
  struct Case {
    std::string_view name;
    std::string bytes;
    std::string reason;  // after 無法讀取：
  };
  const Case cases[] = {
      {"no =", "# mine\nmonth_command lunar\n", "第 2 行不是「項目 = 值」：month_command lunar"},
      {"no key", "zi_hour = split\r\n\t= lunar\r\n", "第 2 行不是「項目 = 值」：\\t= lunar"},
      {"a table of the old form", "month_command = \"lunar\"\n[window]\n", "第 2 行不是「項目 = 值」：[window]"},
      {"control characters alone", "zi_hour = split\n\x1b[2J\n", "第 2 行不是「項目 = 值」：\\x1B[2J"},
      {"a full-width equals sign", "zone＝Asia/Taipei\n", "第 1 行不是「項目 = 值」：zone＝Asia/Taipei"},
      {"a long line, cut", "zi_hour: " + std::string(20, 'x') + "一二三四五六七八九十一二三四五六七八九十\n",
       "第 1 行不是「項目 = 值」：zi_hour: " + std::string(20, 'x') + "一二三四五六七八九十一…"},
      {"not UTF-8", "zone = Asia/Taipei\n\n# \xff\xfe\n", "第 3 行不是 UTF-8 文字"},
      {"a lone surrogate's bytes", "zone = \xed\xa0\x80\n", "第 1 行不是 UTF-8 文字"},
      {"a rule twice", "zi_hour = split\nlanguage = zh\nlanguage = en\nzi_hour = next-day\n",
       "第 4 行再次設定「zi_hour」；第 1 行已設定"},
      {"a rule twice, the second refused", "\xEF\xBB\xBFzone = UTC\r\n  zone = nowhere\r\n",
       "第 2 行再次設定「zone」；第 1 行已設定"},
      {"over 64 KiB", "zi_hour = split\n# " + std::string(64 * 1024, 'x') + "\n", "檔案過大，設定檔至多 64 KiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TempFolder folder;
    const fs::path file = SettingsFileWith(folder, c.bytes);
    const SettingsRead read = ReadSettings(file);
    EXPECT_EQ(read.rules, Rules{});
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_EQ(Utf8(read.problems[0]), Opening(file) + "無法讀取：" + c.reason + "。改用預設的規則，" + kDefaultsLine);

    // Writing over it would lose what it holds: refused, the file untouched.
    EXPECT_EQ(Written(WriteSettings(file, kChosen)),
              Opening(file) + "無法讀取，設定未存，檔案未作任何更動；請修正或移除該檔案：" + c.reason);
    EXPECT_EQ(FileBytes(file), c.bytes);
  }
}

TEST(SettingsFile, WritingKeepsEveryOtherLineAndRewritesTheRulesLinesInPlace) {
  struct Case {
    std::string_view name;
    std::string before;
    Rules rules;
    std::string after;
  };
  const Case cases[] = {
      {"other lines byte for byte, the rules in place, the missing ones at the end",
       "# by hand  \n\"it's\" = 1\nzone=Asia/Taipei\n\tkey\twith tab = \x1b[0m\n\n"
       "zi_hour = split\nmonth command = lunar\n",
       Rules{.earth = Earth::EighteenDays, .zi_hour = ZiHour::NextDay, .zone = "Asia/Taipei"},
       "# by hand  \n\"it's\" = 1\nzone=Asia/Taipei\n\tkey\twith tab = \x1b[0m\n\n"
       "zi_hour = next-day\nmonth command = lunar\n"
       "month_command = solar\nearth = eighteen-days\nqian_kun = lines\ntime_basis = clock\n"
       "number_order = upper-first\nstrokes = written\n"},
      {"a byte-order mark and CR LF kept, a refused value replaced, the longitude left out",
       "\xEF\xBB\xBFmonth_command = sola\r\nlongitude = 121.5\r\nnote = kept\r\nearth = whole-month\r\n"
       "zi_hour = same-day\r\nqian_kun = lines\r\ntime_basis = clock\r\nzone = +08:00\r\n",
       Rules{},
       "\xEF\xBB\xBFmonth_command = solar\r\nnote = kept\r\nearth = whole-month\r\n"
       "zi_hour = same-day\r\nqian_kun = lines\r\ntime_basis = clock\r\nzone = +08:00\r\n"
       "number_order = upper-first\r\nstrokes = written\r\n"},
      {"a last line without its end gets one before the rules after it", "note = kept",
       Rules{.longitude = -0.13},
       "note = kept\nmonth_command = solar\nearth = whole-month\nzi_hour = same-day\nqian_kun = lines\n"
       "time_basis = clock\nzone = +08:00\nlongitude = -0.13\nnumber_order = upper-first\n"
       "strokes = written\n"},
      {"a last CR gets its LF", "note = kept\r", Rules{.zone = "UTC"},
       "note = kept\r\nmonth_command = solar\r\nearth = whole-month\r\nzi_hour = same-day\r\n"
       "qian_kun = lines\r\ntime_basis = clock\r\nzone = UTC\r\nnumber_order = upper-first\r\n"
       "strokes = written\r\n"},
      {"a rule's last line rewritten without an end it never had",
       "month_command = solar\nearth = whole-month\nzi_hour = same-day\nqian_kun = lines\n"
       "time_basis = clock\nlongitude = 1\nnumber_order = upper-first\nstrokes = written\nzone = +08:00",
       Rules{.zone = "Europe/London", .longitude = 1.0},
       "month_command = solar\nearth = whole-month\nzi_hour = same-day\nqian_kun = lines\n"
       "time_basis = clock\nlongitude = 1\nnumber_order = upper-first\nstrokes = written\nzone = Europe/London"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    TempFolder folder;
    const fs::path file = SettingsFileWith(folder, c.before);
    const std::vector<std::u16string> kept = ReadSettings(file).problems;
    ASSERT_EQ(Written(WriteSettings(file, c.rules)), "completed");
    EXPECT_EQ(FileBytes(file), c.after);

    // What was written reads back as the rules, naming only the keys kept; written again, it stays.
    const SettingsRead read = ReadSettings(file);
    EXPECT_EQ(read.rules, c.rules);
    std::vector<std::u16string> kept_keys;
    for (const std::u16string& problem : kept) {
      if (Utf8(problem).ends_with("不是設定項目，未使用，存檔時保留。")) kept_keys.push_back(problem);
    }
    EXPECT_EQ(read.problems, kept_keys);
    ASSERT_EQ(Written(WriteSettings(file, c.rules)), "completed");
    EXPECT_EQ(FileBytes(file), c.after);
  }
}

TEST(SettingsFile, ANewFileInANewFolderOpensWithTheChoicesAndReadsBack) {
  TempFolder folder;
  const fs::path file = folder / "config" / "qelvora" / "settings.conf";
  ASSERT_EQ(Written(WriteSettings(file, kChosen)), "completed");
  const SettingsRead read = ReadSettings(file);
  EXPECT_EQ(read.rules, kChosen);
  EXPECT_TRUE(read.problems.empty());

  const std::string text = FileBytes(file);
  EXPECT_TRUE(text.starts_with("# ")) << text;
  EXPECT_NE(text.find("# zi_hour（子時）: same-day | next-day | split\n"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with(
      "\nmonth_command = lunar\nearth = eighteen-days\nzi_hour = next-day\nqian_kun = changed\n"
      "time_basis = standard\nzone = Asia/Taipei\nlongitude = 121.5\nnumber_order = lower-first\n"
      "strokes = kangxi\n"))
      << text;
}

TEST(SettingsFile, RulesThatWouldNotReadBackAreNeverWritten) {
  struct Case {
    Rules rules;
    std::string problem;
  };
  const Case cases[] = {
      // A line feed would make a line of its own.
      {Rules{.zone = "UTC\nmonth_command = lunar"},
       "「UTC\\nmonth_command = lunar」不是 zone 的值；須為+08:00（中國標準時間）或 IANA 時區名稱，如 Asia/Taipei"},
      {Rules{.longitude = std::numeric_limits<double>::quiet_NaN()},
       "「nan」不是 longitude 的值；須為東經度數，西經為負，如 121.5"},
      {Rules{.longitude = 181.0}, "「181」不是 longitude 的值；須為東經度數，西經為負，如 121.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    TempFolder folder;
    const fs::path file = SettingsFileWith(folder, "zi_hour = split\n");
    EXPECT_EQ(Written(WriteSettings(file, c.rules)), Opening(file) + "：設定未存，檔案未作任何更動：" + c.problem);
    EXPECT_EQ(FileBytes(file), "zi_hour = split\n");
  }
}

TEST(SettingsFile, SomethingOtherThanAFileIsNeverReadOrReplaced) {
  TempFolder folder;
  const fs::path directory = folder / "settings.conf";
  fs::create_directory(directory);
  const SettingsRead read = ReadSettings(directory);
  EXPECT_EQ(read.rules, Rules{});
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_EQ(Utf8(read.problems[0]), Opening(directory) + "無法讀取：不是一般檔案。改用預設的規則，" + kDefaultsLine);
  EXPECT_TRUE(Written(WriteSettings(directory, kChosen)).starts_with(Opening(directory) + "無法讀取，設定未存"));
  EXPECT_TRUE(fs::is_directory(directory));
#ifndef _WIN32
  // A FIFO with no writer would block a reader for ever.
  const fs::path fifo = folder / "fifo.conf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadSettings(fifo).problems.size(), 1u);
  EXPECT_TRUE(Written(WriteSettings(fifo, kChosen)).starts_with(Opening(fifo) + "無法讀取，設定未存"));
  EXPECT_TRUE(fs::is_fifo(fifo));
#endif
}

TEST(SettingsFile, AFolderThatCannotBeMadeIsNamed) {
  TempFolder folder;
  WriteFile(folder / "config", "a file where the folder should be");
  const fs::path file = folder / "config" / "qelvora" / "settings.conf";
  const std::string written = Written(WriteSettings(file, kChosen));
  EXPECT_TRUE(written.starts_with(Opening(file) + "的資料夾無法建立：")) << written;
  EXPECT_EQ(FileBytes(folder / "config"), "a file where the folder should be");
}

#ifndef _WIN32
TEST(SettingsFile, AFileWithoutReadPermissionIsTold) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  TempFolder folder;
  const fs::path file = SettingsFileWith(folder, "zi_hour = split\n");
  fs::permissions(file, fs::perms::none);
  const SettingsRead read = ReadSettings(file);
  EXPECT_EQ(read.rules, Rules{});
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_TRUE(Utf8(read.problems[0]).starts_with(Opening(file) + "無法讀取：")) << Utf8(read.problems[0]);
}
#endif

}  // namespace
}  // namespace qelvora
