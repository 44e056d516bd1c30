#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/stat.h>

#include <set>
#include <sstream>

#include "common/utf8.h"
#include "journal/journal.h"
#include "journal/journal_messages.h"
#include "journal/recording.h"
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
      auto recorded = journal_.Record(RealReading(n, questions[n]));
      ASSERT_TRUE(recorded);
      recorded_.push_back(*recorded);
    }
    ASSERT_TRUE(journal_.SetNote(recorded_[2].row.id, u"應驗：一週後痊癒"));
    recorded_[2] = journal_.Get(recorded_[2].row.id).value();
  }

  std::vector<std::string> Lines(std::u16string_view search = {}) {
    std::vector<std::string> lines;
    std::istringstream split(Exported(journal_, ExportFormat::JsonLines, search));
    for (std::string line; std::getline(split, line);) lines.push_back(line);
    return lines;
  }

  TempFolder folder_;
  Journal journal_ = OpenOrFail(folder_ / "journal.sqlite3");
  std::vector<RecordedReading> recorded_;  // oldest first
};

TEST_F(JournalExchange, CsvIsUtf8WithAByteOrderMarkForSpreadsheets) {
  const std::string csv = Exported(journal_, ExportFormat::Csv);
  ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF" "id,uid,recorded_at,recorded_local,moment,lunar,question,summary,note,年柱,"));
  EXPECT_TRUE(csv.ends_with("\r\n"));
  EXPECT_TRUE(FromUtf8(csv).has_value());

  const auto records = ParseCsv(std::string_view(csv).substr(3));
  ASSERT_EQ(records.size(), 1 + recorded_.size());
  const std::vector<std::string>& header = records[0];
  std::vector<std::size_t> with_roles;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (HasRole(kFieldTable[i])) with_roles.push_back(i);
  }
  ASSERT_EQ(header.size(), 9 + with_roles.size() + 1);
  for (std::size_t column = 0; column < with_roles.size(); ++column) {
    EXPECT_EQ(FromUtf8(header[9 + column]), kFieldTable[with_roles[column]].role);
  }
  EXPECT_EQ(header[9 + with_roles.size() - 1], "變卦上爻");
  EXPECT_EQ(header.back(), "analysis");
  for (std::size_t r = 1; r < records.size(); ++r) {
    const RecordedReading& reading = recorded_[recorded_.size() - r];  // newest first
    SCOPED_TRACE(reading.row.id);
    const std::vector<std::string>& values = records[r];
    ASSERT_EQ(values.size(), header.size());
    EXPECT_EQ(values[0], std::to_string(reading.row.id));
    EXPECT_EQ(values[1], reading.row.uid);
    EXPECT_EQ(values[2], "2023-11-14T22:13:" + std::to_string(20 + reading.row.id - 1) + ".000Z");
    EXPECT_EQ(FromUtf8(values[4]), reading.row.moment);
    EXPECT_EQ(FromUtf8(values[5]), reading.row.lunar);
    EXPECT_EQ(FromUtf8(values[6]), reading.row.question);
    EXPECT_EQ(FromUtf8(values[7]), reading.row.summary);
    EXPECT_EQ(FromUtf8(values[8]), reading.row.note);
    for (std::size_t column = 0; column < with_roles.size(); ++column) {
      EXPECT_EQ(FromUtf8(values[9 + column]), reading.fields[with_roles[column]]);
    }
    EXPECT_EQ(values.back(), reading.analysis_json);
  }
}

// A value a spreadsheet would run as a formula is written as text, with an
// apostrophe before it; one that holds a line end stays one value of one
// row. JSON Lines keeps every text exactly.
TEST(JournalCsv, EveryCellStaysText) {
  struct Case {
    std::u16string question;
    std::string cell;  // as a spreadsheet reads it
  };
  const Case cases[] = {
      {u"=1+1", "'=1+1"},   {u"+886 2", "'+886 2"},       {u"-1", "'-1"},           {u"@SUM(A1)", "'@SUM(A1)"},
      {u"\t定", "'\t定"},    {u"\r定", "'\r定"},            {u"\n", "\n"},            {u"\r\n", "'\r\n"},
      {u"a,b", "a,b"},      {u"說\"是\"", "說\"是\""},    {u"中=文", "中=文"},      {u"", ""},
      {u"=\"x\",y", "'=\"x\",y"},
  };
  TempFolder folder;
  Journal journal = OpenOrFail(folder / "journal.sqlite3");
  for (std::size_t i = 0; i < std::size(cases); ++i) ASSERT_TRUE(journal.Record(RealReading(static_cast<int>(i), cases[i].question)));
  const auto records = ParseCsv(std::string_view(Exported(journal, ExportFormat::Csv)).substr(3));
  ASSERT_EQ(records.size(), 1 + std::size(cases)) << "a line end inside a value splits no row";
  std::istringstream lines(Exported(journal, ExportFormat::JsonLines));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[std::size(cases) - 1 - i];  // newest first
    SCOPED_TRACE(Utf8(c.question));
    EXPECT_EQ(records[1 + i][6], c.cell);
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(nlohmann::json::parse(line)["question"], Utf8(c.question));
  }
}

TEST_F(JournalExchange, ExportsOnlyTheReadingsFound) {
  const auto records = ParseCsv(std::string_view(Exported(journal_, ExportFormat::Csv, u"搬家")).substr(3));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[1][1], recorded_[3].row.uid);
  EXPECT_EQ(records[2][1], recorded_[0].row.uid);

  const std::vector<std::string> found = Lines(u"痊癒");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(found[0])["uid"], recorded_[2].row.uid);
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
    expected.row.order = copy->row.order;
    EXPECT_EQ(*copy, expected);
  }
  // The analysis travels as JSON, not as a quoted text.
  const auto last = nlohmann::json::parse(jsonl.substr(jsonl.rfind('\n', jsonl.size() - 2) + 1));
  EXPECT_EQ(last["analysis"]["format"], kAnalysisFormat);
  EXPECT_EQ(last["edited_at"], last["recorded_at"]);
}

TEST_F(JournalExchange, ImportPassesOverReadingsPresentAndTakesLaterNotes) {
  Journal other = OpenOrFail(folder_ / "other.sqlite3");
  std::istringstream first(Exported(journal_, ExportFormat::JsonLines, u"搬家"));
  ASSERT_EQ(other.ImportJsonLines(first).value().added, 2);
  ASSERT_TRUE(other.SetNote(other.GetByUid(recorded_[0].row.uid).value().row.id, u"已搬"));
  // Edited here later than there: this note is the newer.
  ASSERT_TRUE(journal_.SetNote(recorded_[3].row.id, u"明年再問"));

  // The whole journal, and one of its lines a second time, in capitals.
  std::vector<std::string> all = Lines();
  std::string again = all.back();
  const auto at = again.find(recorded_[0].row.uid);
  ASSERT_NE(at, std::string::npos);
  for (std::size_t i = at; i < at + 32; ++i) again[i] = static_cast<char>(std::toupper(again[i]));
  std::string text;
  for (const std::string& line : all) text += line + "\n";
  std::istringstream second(text + again + "\n");
  auto imported = other.ImportJsonLines(second);
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->added, 2);
  EXPECT_EQ(imported->merged, 1);
  EXPECT_EQ(imported->already_present, 2);
  EXPECT_EQ(other.Count().value(), 4);
  // The note edited later wins, wherever it was written.
  EXPECT_EQ(other.GetByUid(recorded_[0].row.uid).value().row.note, u"已搬");
  EXPECT_EQ(other.GetByUid(recorded_[3].row.uid).value().row.note, u"明年再問");
  EXPECT_EQ(other.Search(u"再問", {}).value().size(), 1u);
  EXPECT_EQ(ImportedText(*imported), u"已匯入 2 則占例，已有而略過 2 則，合併較新的應驗或規則 1 則。");
}

// The same reading under other rules is another edit of it, as another note
// is: the later one wins and is counted merged, on the file itself.
TEST_F(JournalExchange, ImportTakesLaterRulesOfAReadingAsItTakesALaterNote) {
  const RecordedReading& kept = recorded_[1];
  nlohmann::json line = nlohmann::json::parse(Lines()[2]);  // newest first
  ASSERT_EQ(line["uid"], kept.row.uid);
  ASSERT_EQ(line["analysis"]["rules"]["month_command"], std::string("lunar")) << "the worksheet's own rules";
  line["analysis"]["rules"]["month_command"] = "solar";
  ASSERT_EQ(line["edited_at"], line["recorded_at"]) << "never edited: edited when the journal's was";
  nlohmann::json later = line;
  later["edited_at"] = "2030-01-01T00:00:00.000Z";

  struct Case {
    const char* what;
    nlohmann::json line;
    std::int64_t merged;
    MonthCommand month_command;
  };
  const Case cases[] = {
      {"edited no later than the journal's: passed over", line, 0, MonthCommand::Lunar},
      {"edited later: its rules taken", later, 1, MonthCommand::Solar},
      {"the same again: already there", later, 0, MonthCommand::Solar},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.line.dump() + "\n");
    const ImportSummary imported = journal_.ImportJsonLines(in).value();
    EXPECT_EQ(imported.merged, c.merged);
    EXPECT_EQ(imported.already_present, 1 - c.merged);
    EXPECT_TRUE(imported.bad_lines.empty());
    Journal reread = OpenOrFail(folder_ / "journal.sqlite3");
    const RecordedReading read = reread.GetByUid(kept.row.uid).value();
    EXPECT_EQ(RulesOfRecording(read).value().rules.month_command, c.month_command);
    EXPECT_EQ(read.row.note, kept.row.note);
    EXPECT_EQ(reread.Count().value(), 4);
    EXPECT_EQ(reread.Search(u"可成", {}).value().size(), 1u) << "still found once";
  }
}

TEST_F(JournalExchange, ImportNamesEachLineThatIsNoReadingAndGoesOn) {
  const std::vector<std::string> good = Lines();
  ASSERT_EQ(good.size(), 4u);
  const auto changed = [](std::string line, const std::string& from, const std::string& to) {
    const auto at = line.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return line.replace(at, from.size(), to);
  };
  // good[0] is the newest, recorded_[3]; good[1] is recorded_[2].
  const std::string other_summary = "\"summary\":\"" + Utf8(recorded_[0].row.summary) + "\"";
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string text = "\xEF\xBB\xBF" + good[0] + "\r\n" +                                     // 1
                           "not json at all\n" +                                                   // 2
                           "\n" +                                                                  // 3: blank
                           changed(good[1], recorded_[2].row.uid, "xyz") + "\n" +                  // 4
                           changed(good[2], "\"recorded_at\":\"", "\"recorded_at\":\"20") + "\n" +  // 5
                           changed(good[2], "\"Text1\"", "\"Text99\"") + "\n" +                   // 6
                           changed(good[2], "\"question\":", "\"question\":7,\"x\":") + "\n" +      // 7
                           "[1, 2]\n" +                                                            // 8
                           changed(good[2], "\"summary\":\"" + Utf8(recorded_[1].row.summary) + "\"",
                                   other_summary) + "\n" +                                         // 9
                           changed(good[2], "\"king_wen\":", "\"king_wen\":1") + "\n" +            // 10
                           changed(good[2], "\"動爻\":", "\"動爻\":1") + "\n" +                     // 11
                           changed(good[2], "\"Text13\":\"", "\"Text13\":7,\"x\":\"") + "\n" +     // 12
                           "{\"uid\":" + deep + "}\n" +                                            // 13
                           deep + "\n" +                                                           // 14
                           good[3] + "\n";                                                         // 15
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
      {9, u"第 9 行不是占例：summary 與欄位所示的卦不符。"},
      {10, u"第 10 行不是占例：analysis 不是此占例欄位的分析。"},
      {11, u"第 11 行不是占例：analysis 不是此占例欄位的分析。"},
      {12, u"第 12 行不是占例：須為文字：Text13。"},
      {13, u"第 13 行不是占例：JSON 巢狀超過 64 層。"},
      {14, u"第 14 行不是占例：JSON 巢狀超過 64 層。"},
  };
  EXPECT_EQ(imported->bad_lines, expected);
  EXPECT_TRUE(other.GetByUid(recorded_[3].row.uid));
  EXPECT_TRUE(other.GetByUid(recorded_[0].row.uid));
}

TEST_F(JournalExchange, ALineWhoseUidIsThereWithOtherFieldsIsNamed) {
  // The same uid over another reading: its own fields, summary and analysis.
  const RecordedReading another = journal_.Record(RealReading(20)).value();
  std::string swapped = Lines().front();
  const auto uid_at = swapped.find(another.row.uid);
  swapped.replace(uid_at, 32, recorded_[3].row.uid);
  std::istringstream in(swapped + "\n");
  const ImportSummary imported = journal_.ImportJsonLines(in).value();
  EXPECT_EQ(imported.added, 0);
  EXPECT_EQ(imported.bad_lines, (std::vector<BadLine>{{1, u"第 1 行的 uid 已有占例，但欄位不同，未匯入。"}}));
  EXPECT_EQ(journal_.GetByUid(recorded_[3].row.uid).value(), recorded_[3]);
}

// A stream whose reading breaks down halfway.
class FailingBuffer : public std::streambuf {
 public:
  explicit FailingBuffer(std::string text) : text_(std::move(text)) {
    setg(text_.data(), text_.data(), text_.data() + text_.size() / 2);
  }

 protected:
  int_type underflow() override { throw std::ios_base::failure("read error"); }

 private:
  std::string text_;
};

// The whole text is read before anything is added: a stream that fails adds nothing.
TEST_F(JournalExchange, AnImportWhoseStreamFailsAddsNothing) {
  std::string text;
  for (const std::string& line : Lines()) text += line + "\n";
  FailingBuffer buffer(text + text);
  std::istream in(&buffer);
  Journal other = OpenOrFail(folder_ / "other.sqlite3", {.import_batch = 1});
  const auto imported = other.ImportJsonLines(in);
  ASSERT_FALSE(imported);
  EXPECT_EQ(imported.error().message, u"匯入失敗：無法讀取，未匯入任何占例。");
  EXPECT_EQ(other.Count().value(), 0);
}

// More readings of one millisecond than it has keys, beside a reading of the
// next: each gets a place of its own, and the list gives each once.
TEST(JournalImport, ReadingsOfOneMillisecondNeverCollide) {
  TempFolder folder;
  Journal journal = OpenOrFail(folder / "journal.sqlite3");
  ASSERT_TRUE(journal.Record(RealReading(2)));
  NewReading next = RealReading(4);
  next.recorded_at = RealReading(2).recorded_at + std::chrono::milliseconds(1);
  ASSERT_TRUE(journal.Record(next));
  std::istringstream line_source(ReadingJsonObject(journal.Get(1).value()));
  std::string template_line;
  std::getline(line_source, template_line);
  const std::string uid = journal.Get(1).value().row.uid;
  constexpr int kReadings = 16384 + 20;
  std::string text;
  for (int n = 0; n < kReadings; ++n) {
    char fresh[33];
    std::snprintf(fresh, sizeof fresh, "%032x", n + 1);
    std::string line = template_line;
    line.replace(line.find(uid), 32, fresh);
    text += line + "\n";
  }
  std::istringstream in(text);
  const auto imported = journal.ImportJsonLines(in);
  ASSERT_TRUE(imported) << Utf8(imported.error().message);
  EXPECT_EQ(imported->added, kReadings);
  EXPECT_EQ(journal.Count().value(), kReadings + 2);
  std::set<std::int64_t> listed;
  for (Page page{std::nullopt, 1000};;) {
    const auto rows = journal.List(page).value();
    for (const ReadingSummary& row : rows) EXPECT_TRUE(listed.insert(row.id).second) << row.id;
    if (rows.size() < 1000) break;
    page = NextPage(rows, 1000);
  }
  EXPECT_EQ(listed.size(), static_cast<std::size_t>(kReadings + 2));
  EXPECT_TRUE(journal.CheckIntegrity().value());
}

// An export into a file is as private as the journal, and appears whole or not at all.
TEST_F(JournalExchange, ExportFileIsTheUsersAloneAndAppearsWholeOrNotAtAll) {
  const auto file = folder_ / "占例.csv";
  for (const mode_t umask_value : {mode_t{0}, mode_t{022}}) {
    const mode_t before = ::umask(umask_value);
    ASSERT_EQ(journal_.ExportToFile(file, ExportFormat::Csv).value(), 4);
    ::umask(before);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
  EXPECT_EQ(FileBytes(file), Exported(journal_, ExportFormat::Csv));

  const auto nowhere = folder_ / "no-such-folder" / "out.jsonl";
  auto missing_folder = journal_.ExportToFile(nowhere, ExportFormat::JsonLines);
  ASSERT_FALSE(missing_folder);
  EXPECT_NE(missing_folder.error().message.find(nowhere.u16string()), std::u16string::npos);

  // A stream that takes nothing.
  struct Refusing : std::streambuf {
    int_type overflow(int_type) override { return traits_type::eof(); }
  } refusing;
  std::ostream full(&refusing);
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
