// The journal from the command line, on real SQLite files: --record on a
// reading, then list, search, note, delete, export and import; the file
// chosen by --journal, QELVORA_JOURNAL or the user's data folder; a file that
// is no journal left as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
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
  // The reading as it is, its question in the report's first row.
  EXPECT_EQ(first.out, "占問事項:問工作的去留" + reading.out.substr(reading.out.find('\n')));
  ASSERT_EQ(Record("2024-03-06", "問搬家").status, 0);

  auto rows = Rows({"journal", "list"});
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "2") << "newest first";
  EXPECT_EQ(rows[0][2], "問搬家");
  EXPECT_EQ(rows[1][2], "問工作的去留");
  EXPECT_THAT(rows[1][3], HasSubstr(" → "));
  EXPECT_EQ(rows[1][4], "");

  rows = Rows({"journal", "search", "工作"});
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "1");

  ASSERT_EQ(Cli({"journal", "note", "1", "三月後轉職\t成功"}).status, 0);
  rows = Rows({"journal", "search", "轉職"});
  ASSERT_EQ(rows.size(), 1u) << "a search finds notes too";
  EXPECT_EQ(rows[0][4], "三月後轉職 成功") << "a tab inside a text does not break the columns";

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
  EXPECT_EQ(recorded["analysis"], reading);
  EXPECT_EQ(recorded["summary"],
            reading["primary"]["name"].get<std::string>() + " → " + reading["changed"]["name"].get<std::string>());
  EXPECT_EQ(recorded["fields"]["Text20"], "本卦:" + reading["primary"]["name"].get<std::string>());
  EXPECT_EQ(recorded["fields"]["Combo1(0)"], "3");
  EXPECT_EQ(recorded["fields"]["Text18"], "15:0");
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
  WriteFile(scratch_ / "export.jsonl", jsonl.out);
  const std::string other = (scratch_ / "other.sqlite3").string();
  const auto imported =
      RunCli({"--journal", other, "journal", "import", (scratch_ / "export.jsonl").string()}, {}, Environment());
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "新增 2 筆占例，略過已有的 0 筆。\n");
  const auto again = RunCli({"--journal", other, "journal", "import", "-"}, jsonl.out, Environment());
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "新增 0 筆占例，略過已有的 2 筆。\n");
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
  EXPECT_EQ(run.out, "新增 2 筆占例，略過已有的 0 筆。\n");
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

}  // namespace
}  // namespace qelvora
