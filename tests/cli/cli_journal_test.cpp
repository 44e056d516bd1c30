// The journal from the command line, on real SQLite files: --record on a
// reading, then list, search, note, delete, export and import; the file
// chosen by --journal, QELVORA_JOURNAL or the user's data folder; a file that
// is no journal left as it was.

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "run_program.h"

namespace qelvora {
namespace {

using namespace testing_support;
using Json = nlohmann::json;
using ::testing::Contains;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

// A shell command line, its parts appended one by one: GCC 12 warns falsely
// (-Wrestrict) on a literal + a temporary string.
std::string ShellLine(std::initializer_list<std::string_view> parts) {
  std::string line;
  for (const std::string_view part : parts) line += part;
  return line;
}

// No journal of the user's is touched: every run has the scratch folder as its data folder.
class CliJournal : public ::testing::Test {
 protected:
  std::map<std::string, std::string> Environment() const {
    return {
        {"QELVORA_JOURNAL", ""}, {"XDG_DATA_HOME", (scratch_ / "data").string()}, {"HOME", scratch_.Path().string()}};
  }
  testing_support::Run Cli(std::vector<std::string> arguments, const std::string& input = {}) const {
    arguments.insert(arguments.begin(), {"--journal", journal_.string()});
    return RunCli(arguments, input, Environment());
  }
  testing_support::Run Record(const std::string& date, const std::string& question) const {
    return Cli({"--date", date, "--time", "09:15", "--numbers", "3", "6", "--record", question});
  }
  std::vector<std::vector<std::string>> Rows(const std::vector<std::string>& arguments) const {
    const auto run = Cli(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : LinesOf(run.out)) {
      std::vector<std::string> columns;
      std::size_t start = 0;
      for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        columns.push_back(line.substr(start, tab - start));
      }
      columns.push_back(line.substr(start));
      rows.push_back(columns);
    }
    return rows;
  }

  TempFolder scratch_;
  std::filesystem::path journal_ = scratch_ / "journal.sqlite3";
};

TEST_F(CliJournal, RecordedReadingsAreListedSearchedNotedAndDeleted) {
  const auto first = Record("2024-03-05", "問工作的去留");
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "已記入占例簿，編號 1\n");
  const auto reading = RunCli({"--date", "2024-03-05", "--time", "09:15", "--numbers", "3", "6"});
  // The reading as it is, its question in the report's first row, after the line of its rules.
  const std::size_t rules_end = reading.out.find('\n') + 1;
  const std::size_t question_end = reading.out.find('\n', rules_end);
  EXPECT_EQ(first.out,
            reading.out.substr(0, rules_end) + "占問事項:問工作的去留" + reading.out.substr(question_end));
  ASSERT_EQ(Record("2024-03-06", "問搬家").status, 0);

  // id, moment, lunar date, recorded, question, 本卦 → 變卦, note
  auto rows = Rows({"journal", "list"});
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[0].size(), 7u);
  EXPECT_EQ(rows[0][0], "2") << "newest first";
  EXPECT_EQ(rows[0][1], "2024-03-06 09:15:00");
  EXPECT_EQ(rows[1][1], "2024-03-05 09:15:00");
  EXPECT_EQ(rows[1][2], "2024年1月25日");
  EXPECT_THAT(rows[1][3], testing::MatchesRegex("[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
  EXPECT_EQ(rows[0][4], "問搬家");
  EXPECT_EQ(rows[1][4], "問工作的去留");
  EXPECT_THAT(rows[1][5], HasSubstr(" → "));
  EXPECT_EQ(rows[1][6], "");

  rows = Rows({"journal", "search", "工作"});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "1");

  ASSERT_EQ(Cli({"journal", "note", "1", "三月後轉職\t成功"}).status, 0);
  rows = Rows({"journal", "search", "轉職"});
  ASSERT_EQ(rows.size(), 1u) << "a search finds notes too";
  EXPECT_EQ(rows[0][6], "三月後轉職\\t成功") << "a tab inside a text does not break the columns";

  ASSERT_EQ(Cli({"journal", "delete", "2"}).status, 0);
  rows = Rows({"journal", "list"});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "1");

  for (const std::vector<std::string>& missing :
       {std::vector<std::string>{"journal", "delete", "2"}, {"journal", "note", "99", "x"}}) {
    const auto run = Cli(missing);
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, StartsWith("查無此占例"));
  }
}

// search --texts also finds the readings whose moving line's 爻辭 holds the
// words, which the journal itself does not keep; without it, only its own texts.
TEST_F(CliJournal, SearchWithTextsFindsTheMovingLinesWords) {
  std::vector<std::string> line_texts;
  for (const char* upper : {"1", "2"}) {
    const auto recorded = Cli({"--date", "2024-03-05", "--time", "09:15", "--numbers", "3", upper, "--format",
                               "json", "--texts", "--record", "問事"});
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const Json reading = Json::parse(recorded.out);
    line_texts.push_back(
        reading["texts"]["primary"]["lines"][reading["cast"]["moving_line"].get<int>() - 1]["text"].get<std::string>());
  }
  ASSERT_EQ(line_texts[0].find(line_texts[1]), std::string::npos);

  EXPECT_EQ(Cli({"journal", "search", line_texts[0]}).status, 1) << "the journal's own texts do not hold it";
  auto rows = Rows({"journal", "search", "--texts", line_texts[0]});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "1");
  rows = Rows({"journal", "search", "--texts", " " + line_texts[1] + " "});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "2");
  EXPECT_EQ(Rows({"journal", "search", "--texts", "問事"}).size(), 2u) << "and its own texts as before";
}

// journal show gives the recorded reading whole: its JSON holds the reading's
// JSON as --format json gave it when it was recorded, under the rules it was
// cast with, whatever the settings say when it is shown.
TEST_F(CliJournal, ShowGivesTheRecordedReadingWhole) {
  for (const std::vector<std::string>& cast :
       {std::vector<std::string>{"--numbers", "3", "6"}, std::vector<std::string>{},
        std::vector<std::string>{"--numbers", "1", "1", "--qian-kun", "changed", "--month-command", "lunar",
                                 "--zone", "Asia/Taipei", "--longitude", "121.5", "--number-order", "lower-first"}}) {
    std::vector<std::string> arguments{"--date", "2024-03-05", "--time", "09:15:07", "--format", "json", "--texts"};
    arguments.insert(arguments.end(), cast.begin(), cast.end());
    std::vector<std::string> recording = arguments;
    recording.insert(recording.end(), {"--record", "問"});
    const auto recorded_run = Cli(recording);
    ASSERT_EQ(recorded_run.status, 0) << recorded_run.err;
    const Json printed = Json::parse(recorded_run.out);
    EXPECT_EQ(printed, Json::parse(RunCli(arguments).out));
    const std::string id = recorded_run.err.substr(recorded_run.err.rfind(' ') + 1, recorded_run.err.size() - recorded_run.err.rfind(' ') - 2);

    const auto shown = Cli({"journal", "show", id, "--format", "json"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const Json whole = Json::parse(shown.out);
    EXPECT_EQ(whole["reading"], printed);
    EXPECT_EQ(whole["question"], "問");
    EXPECT_EQ(whole["moment"], "2024-03-05 09:15:07");
    EXPECT_EQ(whole["fields"]["Text18"], "15:7");
    EXPECT_EQ(whole["analysis"]["format"], 3);
    EXPECT_EQ(whole["summary"],
              printed["primary"]["name"].get<std::string>() + " → " + printed["changed"]["name"].get<std::string>());

    const auto text = Cli({"journal", "show", id});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_THAT(text.out, HasSubstr("\n依：月令 " + std::string(printed["rules"]["month_command"] == "lunar" ? "陰曆" : "節氣")));
    EXPECT_THAT(text.out, StartsWith("所問之事：問\n占時：2024-03-05 09:15:07　陰曆 2024年1月25日\n"));
    EXPECT_THAT(text.out, HasSubstr("\n年柱：甲辰\n"));
    EXPECT_THAT(text.out, HasSubstr("\n本卦:" + printed["primary"]["name"].get<std::string>() + "（第"));
    EXPECT_THAT(text.out, Not(HasSubstr("Text1")));
    // The classic's words of the cast, after the note.
    const Json& texts = printed["texts"];
    const Json& moving = texts["primary"]["lines"][printed["cast"]["moving_line"].get<int>() - 1];
    EXPECT_THAT(text.out, EndsWith("\n應驗：\n\n本卦卦辭：" + texts["primary"]["judgement"].get<std::string>() +
                                   "\n動爻爻辭：" + moving["label"].get<std::string>() + "：" +
                                   moving["text"].get<std::string>() + "\n變卦卦辭：" +
                                   texts["changed"]["judgement"].get<std::string>() + "\n"));
  }
  const auto missing = Cli({"journal", "show", "99"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "查無此占例：99\n");
}

TEST_F(CliJournal, RecordKeepsTheWholeReading) {
  ASSERT_EQ(Record("2024-03-05", "問").status, 0);
  const auto exported = Cli({"journal", "export"});
  ASSERT_EQ(exported.status, 0) << exported.err;
  const std::vector<std::string> lines = LinesOf(exported.out);
  ASSERT_EQ(lines.size(), 1u);
  const Json recorded = Json::parse(lines[0]);
  const Json reading =
      Json::parse(RunCli({"--date", "2024-03-05", "--time", "09:15", "--numbers", "3", "6", "--format", "json"}).out);
  EXPECT_EQ(recorded["question"], "問");
  EXPECT_EQ(recorded["analysis"]["本卦"]["name"], reading["primary"]["name"]);
  EXPECT_EQ(recorded["analysis"]["variables"]["NumberCastFlag"], 1);
  EXPECT_EQ(recorded["summary"],
            reading["primary"]["name"].get<std::string>() + " → " + reading["changed"]["name"].get<std::string>());
  EXPECT_EQ(recorded["fields"]["Text20"], "本卦:" + reading["primary"]["name"].get<std::string>());
  EXPECT_EQ(recorded["fields"]["Combo1(0)"], "6");  // 先得為上卦: 3 is the upper number
  EXPECT_EQ(recorded["fields"]["Combo1(1)"], "3");
  EXPECT_EQ(recorded["fields"]["Text18"], "15:0");
  Json kept = recorded["analysis"]["rules"];
  EXPECT_EQ(kept["strokes"], "written") << "the strokes 字占 counts are kept too";
  kept.erase("strokes");
  EXPECT_EQ(kept, reading["rules"]) << "the export keeps the rules";
  EXPECT_EQ(recorded["analysis"]["entered"], "2024-03-05T09:15:00");
  EXPECT_EQ(recorded["analysis"]["typed"], (Json{"3", "6"}));
}

TEST_F(CliJournal, RecordedQuestionIsTheReportsFirstRow) {
  const auto run = Cli({"--date", "2024-03-05", "--time", "09:15", "--numbers", "3", "6", "--record", "問事", "--report", "-"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_THAT(run.out, StartsWith("\xA5\x65\xB0\xDD\xA8\xC6\xB6\xB5:\xB0\xDD\xA8\xC6\r\n"));  // 占問事項:問事 in Big5
  const auto unrecorded = RunCli({"--date", "2024-03-05", "--time", "09:15", "--numbers", "3", "6", "--report", "-"});
  EXPECT_EQ(run.out.substr(run.out.find("\r\n")), unrecorded.out.substr(unrecorded.out.find("\r\n")));
}

TEST_F(CliJournal, ExportAndImportCarryReadingsBetweenJournals) {
  ASSERT_EQ(Record("2024-03-05", "問一").status, 0);
  ASSERT_EQ(Record("2024-03-06", "問二").status, 0);

  const auto csv = Cli({"journal", "export", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_THAT(csv.out, StartsWith("\xEF\xBB\xBF"
                                  "id,uid,"));
  EXPECT_EQ(LinesOf(csv.out).size(), 3u);
  const auto found = Cli({"journal", "export", "--search", "問二"});
  EXPECT_EQ(LinesOf(found.out).size(), 1u);

  const auto jsonl = Cli({"journal", "export", "--format", "jsonl"});
  ASSERT_EQ(jsonl.status, 0);
  EXPECT_EQ(Cli({"journal", "export", "--output", "-"}).out, jsonl.out) << "- is standard output, as without --output";
  WriteFile(scratch_ / "export.jsonl", jsonl.out);
  const std::string other = (scratch_ / "other.sqlite3").string();
  const auto imported =
      RunCli({"--journal", other, "journal", "import", (scratch_ / "export.jsonl").string()}, {}, Environment());
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "已匯入 2 則占例，已有而略過 0 則。\n");
  const auto again = RunCli({"--journal", other, "journal", "import", "-"}, jsonl.out, Environment());
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "已匯入 0 則占例，已有而略過 2 則。\n");
  EXPECT_EQ(LinesOf(RunCli({"--journal", other, "journal", "list"}, {}, Environment()).out).size(), 2u);
}

TEST_F(CliJournal, ImportNamesALineThatIsNoReadingAndGoesOn) {
  ASSERT_EQ(Record("2024-03-05", "問一").status, 0);
  ASSERT_EQ(Record("2024-03-06", "問二").status, 0);
  const std::vector<std::string> lines = LinesOf(Cli({"journal", "export"}).out);
  ASSERT_EQ(lines.size(), 2u);
  const std::string other = (scratch_ / "other.sqlite3").string();
  const auto run = RunCli({"--journal", other, "journal", "import", "-"},
                          lines[0] + "\n{\"uid\": 5}\n" + lines[1] + "\n", Environment());
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, StartsWith("第 2 行不是占例："));
  EXPECT_EQ(run.out, "已匯入 2 則占例，已有而略過 0 則。\n");
}

TEST_F(CliJournal, FileIsChosenByOptionThenEnvironmentThenDataFolder) {
  auto environment = Environment();
  const auto by_default = RunCli({"--now", "--record", "預設"}, {}, environment);
  ASSERT_EQ(by_default.status, 0) << by_default.err;
  EXPECT_TRUE(std::filesystem::exists(scratch_ / "data" / "qelvora" / "journal.sqlite3"));

  environment["QELVORA_JOURNAL"] = (scratch_ / "from-environment.sqlite3").string();
  ASSERT_EQ(RunCli({"--now", "--record", "環境"}, {}, environment).status, 0);
  const std::string option = (scratch_ / "from-option.sqlite3").string();
  ASSERT_EQ(RunCli({"--now", "--record", "選項", "--journal", option}, {}, environment).status, 0);

  const auto questions = [&](std::vector<std::string> arguments) {
    const auto run = RunCli(arguments, {}, environment);
    EXPECT_EQ(run.status, 0) << run.err;
    return run.out;
  };
  EXPECT_THAT(questions({"journal", "list"}), HasSubstr("環境"));
  EXPECT_THAT(questions({"--journal", option, "journal", "list"}), HasSubstr("選項"));
  environment["QELVORA_JOURNAL"] = "";
  EXPECT_THAT(questions({"journal", "list"}), HasSubstr("預設"));
}

TEST_F(CliJournal, FileThatIsNoJournalIsLeftAsItWas) {
  const std::string bytes = "a shopping list, not a journal\n";
  WriteFile(journal_, bytes);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"journal", "list"}, {"--now", "--record", "問"}}) {
    const auto run = Cli(arguments);
    EXPECT_EQ(run.status, 1);
    const std::vector<std::string> message = LinesOf(run.err);
    ASSERT_EQ(message.size(), 2u) << run.err;
    EXPECT_EQ(message[0], "占例簿「" + journal_.string() + "」不是占例簿檔案，檔案未作任何更動。");
    EXPECT_EQ(message[1], "可用 --journal 另開新的占例簿：" + (scratch_ / "journal-2.sqlite3").string());
    EXPECT_EQ(run.out, "") << "a reading that cannot be recorded is not printed either";
  }
  EXPECT_EQ(FileBytes(journal_), bytes);
}

// Exit statuses as grep's and keepassxc-cli's: a search that finds nothing is
// 1, a file to import that is missing is 1 with the file named, and a new
// reading's id can be had alone on standard output.
TEST_F(CliJournal, ExitStatusAndOutputSayWhatHappened) {
  ASSERT_EQ(Record("2024-03-05", "問工作").status, 0);
  const auto none = Cli({"journal", "search", "龍虎"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "");

  const std::string nowhere = (scratch_ / "nowhere.jsonl").string();
  const auto missing = Cli({"journal", "import", nowhere});
  EXPECT_EQ(missing.status, 1);
  EXPECT_THAT(missing.err, HasSubstr(nowhere));
  EXPECT_THAT(missing.err, HasSubstr("No such file"));

  const auto printed = Cli({"--date", "2024-03-05", "--time", "09:15", "--record", "問搬家", "--print-id"});
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(printed.out, "2\n");
  EXPECT_EQ(printed.err, "已記入占例簿，編號 2\n");
  EXPECT_EQ(Cli({"--now", "--print-id"}).status, 2) << "--print-id is for --record";
}

// An id is plain decimal digits within range; anything else is a one-line
// usage error that names it.
TEST_F(CliJournal, IdsArePlainDecimalNumbers) {
  for (int n = 0; n < 10; ++n) ASSERT_EQ(Record("2024-03-05", "問" + std::to_string(n)).status, 0);
  struct Case {
    std::string id;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"010", 0, ""},  // reading 10, not 8
      {"9", 0, ""},
      {"9223372036854775807", 1, "查無此占例：9223372036854775807\n"},
      {"0x10", 2, "qelvora-cli: ID 必須是正整數：0x10\n"},
      {"011x", 2, "qelvora-cli: ID 必須是正整數：011x\n"},
      {"1e3", 2, "qelvora-cli: ID 必須是正整數：1e3\n"},
      {"+1", 2, "qelvora-cli: ID 必須是正整數：+1\n"},
      {" 1", 2, "qelvora-cli: ID 必須是正整數： 1\n"},
      {"１", 2, "qelvora-cli: ID 必須是正整數：１\n"},
      {"0", 2, "qelvora-cli: ID 必須是正整數：0\n"},
      {"9223372036854775808", 2, "qelvora-cli: ID 必須是正整數：9223372036854775808\n"},
      {std::string(309, '9'), 2, "qelvora-cli: ID 必須是正整數：" + std::string(309, '9') + "\n"},
      {"1\n2", 2, "qelvora-cli: ID 必須是正整數：1\\n2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const auto noted = Cli({"journal", "note", c.id, "應驗"});
    EXPECT_EQ(noted.status, c.status);
    EXPECT_EQ(noted.err, c.err);
    for (const char* command : {"show", "delete"}) {
      const auto run = Cli({"journal", command, c.id});
      EXPECT_EQ(run.status, c.status) << command;
      if (c.status == 2) {
        EXPECT_EQ(run.err, c.err) << command;
      }
    }
  }
  const auto rows = Rows({"journal", "list"});
  ASSERT_EQ(rows.size(), 8u) << "readings 10 and 9 deleted, no other";
  EXPECT_EQ(rows.front()[0], "8");
}

// A note or a search text that begins with a dash follows "--", as the usage says.
TEST_F(CliJournal, ATextBeginningWithADashFollowsTwoDashes) {
  ASSERT_EQ(Record("2024-03-05", "-問").status, 0);
  EXPECT_EQ(Cli({"journal", "note", "1", "--", "-三月後轉職"}).status, 0);
  const auto rows = Rows({"journal", "search", "--", "-三月"});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][6], "-三月後轉職");
  EXPECT_EQ(Rows({"journal", "search", "--", "-問"}).size(), 1u);
  for (const char* command : {"note", "search"}) {
    EXPECT_THAT(Cli({"journal", command, "--help"}).out, HasSubstr("after -- when it begins with -")) << command;
  }
}

// What the journal holds is shown as it is, but a control character or one
// that reorders text only as its escape: one reading stays one line in a
// list, and each text one line in the reading shown whole.
TEST_F(CliJournal, ListAndShowShowControlAndReorderingCharactersEscaped) {
  ASSERT_EQ(Record("2024-03-05", "紅\x1b[31m字\u202E反\u2066\\ 末\r\n次行").status, 0);
  ASSERT_EQ(Cli({"journal", "note", "1", "--", "\t\x7f\u200F"}).status, 0);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"journal", "list"}, std::vector<std::string>{"journal", "search", "紅"}}) {
    const auto rows = Rows(arguments);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][4], "紅\\u001B[31m字\\u202E反\\u2066\\\\ 末\\r\\n次行");
    EXPECT_EQ(rows[0][6], "\\t\\u007F\\u200F");
  }
  const auto shown = Cli({"journal", "show", "1"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  const std::vector<std::string> lines = LinesOf(shown.out);
  EXPECT_THAT(lines, Contains("所問之事：紅\\u001B[31m字\\u202E反\\u2066\\\\ 末\\r\\n次行"));
  EXPECT_THAT(lines, Contains("應驗：\\t\\u007F\\u200F"));
  EXPECT_THAT(lines, Not(Contains(StartsWith("次行"))));
  const std::vector<std::string> raw{"\x1b", "\r", "\t", "\x7f", "\u202E", "\u2066", "\u200F"};
  for (std::size_t i = 0; i < raw.size(); ++i) EXPECT_THAT(shown.out, Not(HasSubstr(raw[i]))) << "raw character " << i;
}

// A recording is confirmed only once its reading is printed: standard
// output that fails records nothing, so a retry records the reading once.
TEST_F(CliJournal, OutputThatFailsRecordsNothing) {
  for (const char* extra : {"", " --print-id", " --format json"}) {
    SCOPED_TRACE(extra);
    const std::string command =
        ShellLine({Quoted(QELVORA_CLI), " --journal ", Quoted(journal_.string()),
                   " --date 2024-03-05 --time 09:15 --record 問", extra, " >&- 2>", Quoted((scratch_ / "err").string())});
    const int raw = std::system(command.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1);
    EXPECT_THAT(FileBytes(scratch_ / "err"), StartsWith("無法寫出: "));
  }
  EXPECT_TRUE(Rows({"journal", "list"}).empty());
  ASSERT_EQ(Record("2024-03-05", "問").status, 0);
  EXPECT_EQ(Rows({"journal", "list"}).size(), 1u);
}

// A journal that refuses refuses before the report is written.
TEST_F(CliJournal, AJournalThatRefusesLeavesNoReport) {
  WriteFile(journal_, "a shopping list, not a journal\n");
  const auto report = scratch_ / "report.txt";
  const auto run = Cli({"--date", "2024-03-05", "--time", "09:15", "--record", "問", "--report", report.string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_FALSE(std::filesystem::exists(report));
  EXPECT_EQ(run.out, "");
}

// A journal the user may read but not write is listed, searched, shown and
// exported, with a line that says it is read-only; what would change it is refused.
TEST_F(CliJournal, AJournalTheUserMayNotWriteIsReadOnly) {
  ASSERT_EQ(Record("2024-03-05", "問工作").status, 0);
  std::filesystem::permissions(journal_, std::filesystem::perms::owner_read);
  const std::string bytes = FileBytes(journal_);
  // Root may write whatever the mode says; without those capabilities it may not.
  const std::vector<std::string> as_user = ::geteuid() == 0
      ? std::vector<std::string>{"setpriv", "--bounding-set", "-dac_override,-dac_read_search,-fowner", "--"}
      : std::vector<std::string>{};
  const auto run = [&](std::vector<std::string> arguments) {
    std::string command;
    for (const std::string& part : as_user) command += ShellLine({Quoted(part), " "});
    command += ShellLine({Quoted(QELVORA_CLI), " --journal ", Quoted(journal_.string())});
    for (const std::string& argument : arguments) command += ShellLine({" ", Quoted(argument)});
    command += ShellLine({" >", Quoted((scratch_ / "out").string()), " 2>", Quoted((scratch_ / "err").string())});
    const int raw = std::system(command.c_str());
    return testing_support::Run{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, FileBytes(scratch_ / "out"), FileBytes(scratch_ / "err")};
  };
  const std::string notice = "占例簿「" + journal_.string() + "」唯讀：可以查看與匯出，但不能記入或修改。\n";
  for (const std::vector<std::string>& reading :
       {std::vector<std::string>{"journal", "list"}, {"journal", "search", "工作"}, {"journal", "show", "1"},
        {"journal", "export"}}) {
    SCOPED_TRACE(reading[1]);
    const testing_support::Run done = run(reading);
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.err, notice);
    EXPECT_THAT(done.out, HasSubstr("問工作"));
  }
  const testing_support::Run noted = run({"journal", "note", "1", "x"});
  EXPECT_EQ(noted.status, 1);
  EXPECT_THAT(noted.err, HasSubstr("無法寫入"));
  EXPECT_EQ(FileBytes(journal_), bytes);
}

// journal export --output writes a file for its owner alone, whatever the umask.
TEST_F(CliJournal, ExportIntoAFileIsTheUsersAlone) {
  ASSERT_EQ(Record("2024-03-05", "問工作").status, 0);
  const auto file = scratch_ / "占例.csv";
  const std::string command =
      ShellLine({"umask 022; ", Quoted(QELVORA_CLI), " --journal ", Quoted(journal_.string()),
                 " journal export --format csv --output ", Quoted(file.string()), " >", Quoted((scratch_ / "out").string())});
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(FileBytes(scratch_ / "out"), "已匯出 1 則占例。\n");
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(FileBytes(file), Cli({"journal", "export", "--format", "csv"}).out);
}

// Eight programs making one new journal at once: each is told it is a
// journal and records, none is refused.
TEST_F(CliJournal, EightProgramsMakingOneJournalAtOnceAllRecord) {
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    const auto file = scratch_ / ("race-" + std::to_string(round)) / "journal.sqlite3";
    std::string command;
    for (int n = 0; n < 8; ++n) {
      const std::string tag = std::to_string(round) + "-" + std::to_string(n);
      command += ShellLine({"(", Quoted(QELVORA_CLI), " --journal ", Quoted(file.string()), " --now --record 問", tag,
                            " >", Quoted((scratch_ / ("out" + tag)).string()), " 2>",
                            Quoted((scratch_ / ("err" + tag)).string()), "; echo $? >",
                            Quoted((scratch_ / ("status" + tag)).string()), ") & "});
    }
    command += "wait";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (int n = 0; n < 8; ++n) {
      const std::string tag = std::to_string(round) + "-" + std::to_string(n);
      EXPECT_EQ(FileBytes(scratch_ / ("status" + tag)), "0\n") << FileBytes(scratch_ / ("err" + tag));
    }
    const auto listed = RunCli({"--journal", file.string(), "journal", "list"}, {}, Environment());
    EXPECT_EQ(LinesOf(listed.out).size(), 8u) << listed.err;
  }
}

}  // namespace
}  // namespace qelvora
