#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "common/utf8.h"
#include "journal/journal.h"
#include "journal_fixture.h"

namespace qelvora {
namespace {

using namespace testing_support;

// The records of an RFC 4180 text: quoted values may hold commas, quotes and line ends.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text) {
  std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    std::string& value = records.back().back();
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        value += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        value += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      records.back().emplace_back();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      records.emplace_back(1);
    } else {
      value += c;
    }
  }
  if (records.back().size() == 1 && records.back()[0].empty()) records.pop_back();
  return records;
}

std::string Exported(Journal& journal, ExportFormat format, std::u16string_view search = {}) {
  std::ostringstream out;
  auto written = journal.Export(out, format, search);
  EXPECT_TRUE(written) << Utf8(written.error().message);
  return out.str();
}

class JournalExchange : public testing::Test {
 protected:
  void SetUp() override {
    const std::u16string questions[] = {u"搬家吉凶", u"婚事, \"可成\"否？\n第二行", u"問病", u"今年搬家可否"};
    for (int n = 0; n < 4; ++n) {
      NewReading reading = SampleReading(n, questions[n]);
      if (n == 3) reading.analysis_json.clear();
      auto recorded = journal_.Record(reading);
      ASSERT_TRUE(recorded);
      recorded_.push_back(*recorded);
    }
    ASSERT_TRUE(journal_.SetNote(recorded_[2].row.id, u"應驗：一週後痊癒"));
    recorded_[2].row.note = u"應驗：一週後痊癒";
  }

  TempFolder folder_;
  Journal journal_ = OpenOrFail(folder_ / "journal.sqlite3");
  std::vector<RecordedReading> recorded_;  // oldest first
};

TEST_F(JournalExchange, CsvIsUtf8WithAByteOrderMarkForSpreadsheets) {
  const std::string csv = Exported(journal_, ExportFormat::Csv);
  ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF" "id,uid,recorded_at,recorded_local,question,summary,note,Text1,"));
  EXPECT_TRUE(csv.ends_with("\r\n"));
  EXPECT_TRUE(FromUtf8(csv).has_value());

  const auto records = ParseCsv(std::string_view(csv).substr(3));
  ASSERT_EQ(records.size(), 1 + recorded_.size());
  const std::vector<std::string>& header = records[0];
  EXPECT_EQ(header.size(), 7 + kFieldCount + 1);
  EXPECT_EQ(header[7 + IndexOf(Field::Combo2_0)], "Combo2(0)");
  EXPECT_EQ(header.back(), "analysis");
  for (std::size_t r = 1; r < records.size(); ++r) {
    const RecordedReading& reading = recorded_[recorded_.size() - r];  // newest first
    SCOPED_TRACE(reading.row.id);
    const std::vector<std::string>& values = records[r];
    ASSERT_EQ(values.size(), header.size());
    EXPECT_EQ(values[0], std::to_string(reading.row.id));
    EXPECT_EQ(values[1], reading.row.uid);
    EXPECT_EQ(values[2], "2023-11-14T22:13:" + std::to_string(20 + reading.row.id - 1) + ".000Z");
    EXPECT_EQ(FromUtf8(values[4]), reading.row.question);
    EXPECT_EQ(FromUtf8(values[5]), reading.row.summary);
    EXPECT_EQ(FromUtf8(values[6]), reading.row.note);
    for (std::size_t i = 0; i < kFieldCount; ++i) EXPECT_EQ(FromUtf8(values[7 + i]), reading.fields[i]);
    EXPECT_EQ(values.back(), reading.analysis_json);
  }
}

TEST_F(JournalExchange, ExportsOnlyTheReadingsFound) {
  const auto records = ParseCsv(std::string_view(Exported(journal_, ExportFormat::Csv, u"搬家")).substr(3));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1][1], recorded_[3].row.uid);
  EXPECT_EQ(records[2][1], recorded_[0].row.uid);

  std::istringstream lines(Exported(journal_, ExportFormat::JsonLines, u"痊癒"));
  std::string line;
  ASSERT_TRUE(std::getline(lines, line));
  EXPECT_EQ(nlohmann::json::parse(line)["uid"], recorded_[2].row.uid);
  EXPECT_FALSE(std::getline(lines, line));
}

TEST_F(JournalExchange, JsonLinesCarryEveryReadingIntoAnotherJournal) {
  const std::string jsonl = Exported(journal_, ExportFormat::JsonLines);
  EXPECT_EQ(std::count(jsonl.begin(), jsonl.end(), '\n'), 4);
  EXPECT_EQ(jsonl.find('\r'), std::string::npos);
  EXPECT_TRUE(jsonl.ends_with("}\n"));

  Journal other = OpenOrFail(folder_ / "other.sqlite3");
  std::istringstream in(jsonl);
  auto imported = other.ImportJsonLines(in);
  ASSERT_TRUE(imported) << Utf8(imported.error().message);
  EXPECT_EQ(imported->added, 4);
  EXPECT_EQ(imported->already_present, 0);
  EXPECT_TRUE(imported->bad_lines.empty());
  for (const RecordedReading& reading : recorded_) {
    SCOPED_TRACE(reading.row.id);
    auto copy = other.GetByUid(reading.row.uid);
    ASSERT_TRUE(copy);
    RecordedReading expected = reading;
    expected.row.id = copy->row.id;
    EXPECT_EQ(*copy, expected);
  }
  // The analysis travels as JSON, not as a quoted text.
  EXPECT_TRUE(nlohmann::json::parse(jsonl.substr(0, jsonl.find('\n')))["analysis"].is_null());
  const auto last = nlohmann::json::parse(jsonl.substr(jsonl.rfind('\n', jsonl.size() - 2) + 1));
  EXPECT_EQ(last["analysis"]["n"], 0);
}

TEST_F(JournalExchange, ImportSkipsReadingsAlreadyPresent) {
  Journal other = OpenOrFail(folder_ / "other.sqlite3");
  std::istringstream first(Exported(journal_, ExportFormat::JsonLines, u"搬家"));
  ASSERT_EQ(other.ImportJsonLines(first).value().added, 2);
  ASSERT_TRUE(other.SetNote(other.GetByUid(recorded_[0].row.uid).value().row.id, u"已搬"));

  // The whole journal, and one of its lines a second time, in capitals.
  std::string all = Exported(journal_, ExportFormat::JsonLines);
  std::string again = all.substr(0, all.find('\n') + 1);
  const auto at = again.find(recorded_[3].row.uid);
  ASSERT_NE(at, std::string::npos);
  for (std::size_t i = at; i < at + 32; ++i) again[i] = static_cast<char>(std::toupper(again[i]));
  std::istringstream second(all + again);
  auto imported = other.ImportJsonLines(second);
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->added, 2);
  EXPECT_EQ(imported->already_present, 3);
  EXPECT_EQ(other.Count().value(), 4);
  // A reading already there keeps what was written in this journal.
  EXPECT_EQ(other.GetByUid(recorded_[0].row.uid).value().row.note, u"已搬");
}

TEST_F(JournalExchange, ImportNamesEachLineThatIsNoReadingAndGoesOn) {
  const std::string jsonl = Exported(journal_, ExportFormat::JsonLines);
  std::vector<std::string> good;
  std::istringstream split(jsonl);
  for (std::string line; std::getline(split, line);) good.push_back(line);
  ASSERT_EQ(good.size(), 4u);
  const auto changed = [](std::string line, const std::string& from, const std::string& to) {
    const auto at = line.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return line.replace(at, from.size(), to);
  };
  const std::string text = "\xEF\xBB\xBF" + good[0] + "\r\n" +                                 // 1
                           "not json at all\n" +                                               // 2
                           "\n" +                                                              // 3: blank
                           changed(good[1], recorded_[2].row.uid, "xyz") + "\n" +              // 4
                           changed(good[2], "\"recorded_at\":\"", "\"recorded_at\":\"20") + "\n" +  // 5
                           changed(good[2], "\"Text1\"", "\"Text99\"") + "\n" +               // 6
                           changed(good[2], "\"question\":", "\"question\":7,\"x\":") + "\n" +  // 7
                           "[1, 2]\n" +                                                        // 8
                           good[3] + "\n";                                                     // 9
  Journal other = OpenOrFail(folder_ / "other.sqlite3");
  std::istringstream in(text);
  auto imported = other.ImportJsonLines(in);
  ASSERT_TRUE(imported) << Utf8(imported.error().message);
  EXPECT_EQ(imported->added, 2);
  const std::vector<BadLine> expected{
      {2, u"第 2 行不是占例：不是 JSON 物件。"},
      {4, u"第 4 行不是占例：uid 須為 32 位十六進位數字。"},
      {5, u"第 5 行不是占例：recorded_at 須為 UTC 時刻，如 2024-03-05T06:07:09.123Z。"},
      {6, u"第 6 行不是占例：欄位名稱不明：Text99。"},
      {7, u"第 7 行不是占例：須為文字：question。"},
      {8, u"第 8 行不是占例：不是 JSON 物件。"},
  };
  EXPECT_EQ(imported->bad_lines, expected);
  EXPECT_TRUE(other.GetByUid(recorded_[3].row.uid));
  EXPECT_TRUE(other.GetByUid(recorded_[0].row.uid));
}

TEST_F(JournalExchange, ExportFileAppearsWholeOrNotAtAll) {
  const auto file = folder_ / "占例.csv";
  ASSERT_EQ(journal_.ExportToFile(file, ExportFormat::Csv).value(), 4);
  EXPECT_EQ(FileBytes(file), Exported(journal_, ExportFormat::Csv));

  auto missing_folder = journal_.ExportToFile(folder_ / "no-such-folder" / "out.jsonl", ExportFormat::JsonLines);
  ASSERT_FALSE(missing_folder);
  EXPECT_FALSE(missing_folder.error().message.empty());

  // A stream on a full disk.
  std::ofstream full("/dev/full", std::ios::binary);
  ASSERT_TRUE(full.is_open());
  auto failed = journal_.Export(full, ExportFormat::JsonLines);
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message, u"匯出失敗：無法寫入。");

  // No half-written file is left beside the export after any of these.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  }
  EXPECT_EQ(FileBytes(file), Exported(journal_, ExportFormat::Csv));
}

}  // namespace
}  // namespace qelvora
