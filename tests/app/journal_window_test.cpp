#include "app/journal_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <deque>
#include <nlohmann/json.hpp>

#include "app/journal_opening.h"
#include "app/journal_session.h"
#include "app/main_window.h"
#include "calendar/convert_to_lunar.h"
#include "casting/cast_commands.h"
#include "casting/method_cast.h"
#include "cli/run_program.h"
#include "pillars/four_pillars.h"
#include "reading/reading.h"
#include "report/report_writer.h"
#include "worksheet/take_time.h"
#include "worksheet/memory_worksheet.h"
#include "report/report_lines.h"
#include "common/utf8.h"
#include "journal/journal_fixture.h"
#include "support/widgets.h"

namespace qelvora {
namespace {

using namespace testing_support;

// The test's answers to the window's questions, and what it was told.
struct Answers {
  std::deque<bool> confirm;
  std::vector<QString> asked;
  std::vector<QString> told;
  std::optional<std::pair<std::filesystem::path, ExportFormat>> export_file;
  std::optional<std::filesystem::path> import_file;
};

class AnsweringDialogs : public JournalDialogs {
 public:
  explicit AnsweringDialogs(Answers& answers) : answers_(answers) {}
  bool Confirm(const QString& question) override {
    answers_.asked.push_back(question);
    if (answers_.confirm.empty()) {
      ADD_FAILURE() << "unexpected question: " << question.toStdString();
      return false;
    }
    const bool answer = answers_.confirm.front();
    answers_.confirm.pop_front();
    return answer;
  }
  void Tell(const QString& message) override { answers_.told.push_back(message); }
  std::optional<std::pair<std::filesystem::path, ExportFormat>> AskExportFile() override { return answers_.export_file; }
  std::optional<std::filesystem::path> AskImportFile() override { return answers_.import_file; }

 private:
  Answers& answers_;
};

class JournalWindowTest : public ::testing::Test {
 protected:
  // Opens the window over the journal as it is now.
  JournalWindow& Window() {
    if (!window_) {
      window_ = std::make_unique<JournalWindow>(journal_, sheet_, std::make_unique<AnsweringDialogs>(answers_));
      window_->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    return *window_;
  }
  template <class Widget>
  Widget* Child(const char* name) {
    auto* widget = Window().findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) ADD_FAILURE() << "no child " << name;
    return widget;
  }
  QTableView* List() { return Child<QTableView>("list"); }
  void Click(const char* button) { QTest::mouseClick(Child<QPushButton>(button), Qt::LeftButton); }
  int Rows() { return Window().Model().rowCount(); }
  QString Cell(int row, int column) { return Window().Model().index(row, column).data().toString(); }
  void Choose(int row) {
    List()->selectRow(row);
    QApplication::processEvents();
  }
  std::vector<QString> ShownQuestions() {
    std::vector<QString> questions;
    for (int row = 0; row < Rows(); ++row) questions.push_back(Cell(row, JournalModel::Question));
    return questions;
  }
  std::int64_t Record(NewReading reading) {
    auto recorded = journal_.Record(reading);
    EXPECT_TRUE(recorded);
    return recorded->row.id;
  }

  TempFolder folder_;
  Journal journal_ = OpenOrFail(folder_ / "journal.sqlite3");
  MainWindow sheet_;
  Answers answers_;
  std::unique_ptr<JournalWindow> window_;
};

TEST_F(JournalWindowTest, ListsNewestFirstAndFetchesAPageAtATime) {
  constexpr int kReadings = 2 * JournalModel::kPageSize + 30;
  for (int n = 0; n < kReadings; ++n) {
    NewReading reading = SampleReading(n, u"問事 " + FromUtf8Lenient(std::to_string(n)));
    reading.recorded_local = u"2023-11-15 " + FromUtf8Lenient(std::to_string(10000 + n));
    Record(reading);
  }
  EXPECT_EQ(Rows(), JournalModel::kPageSize);
  EXPECT_EQ(Child<QLabel>("count")->text(), QStringLiteral("共 230 則"));
  EXPECT_EQ(Cell(0, JournalModel::Recorded), QStringLiteral("2023-11-15 10229"));
  EXPECT_EQ(Cell(0, JournalModel::Question), QStringLiteral("問事 229"));
  EXPECT_EQ(Cell(0, JournalModel::Hexagrams), QStringLiteral("乾為天 → 天風姤"));
  std::vector<QString> headers;
  for (int column = 0; column < JournalModel::kColumnCount; ++column) {
    headers.push_back(Window().Model().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
  }
  EXPECT_EQ(headers, (std::vector<QString>{QStringLiteral("占時"), QStringLiteral("陰曆"), QStringLiteral("所問之事"),
                                           QStringLiteral("本卦 → 變卦"), QStringLiteral("記入時間")}));

  // Scrolling to the end of the list brings the next page, and only then.
  std::vector<int> rows_seen;
  for (int scroll = 0; scroll < 4; ++scroll) {
    QScrollBar* bar = List()->verticalScrollBar();
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    rows_seen.push_back(Rows());
  }
  EXPECT_EQ(rows_seen, (std::vector<int>{200, 230, 230, 230}));
  const std::vector<QString> questions = ShownQuestions();
  for (int row = 0; row < kReadings; ++row) {
    EXPECT_EQ(questions[static_cast<std::size_t>(row)], QStringLiteral("問事 %1").arg(kReadings - 1 - row));
  }
}

TEST_F(JournalWindowTest, SearchesAsTheUserTypesInQuestionsAndNotes) {
  Record(SampleReading(1, u"搬家吉凶"));
  const std::int64_t with_note = Record(SampleReading(2, u"婚事可成否"));
  ASSERT_TRUE(journal_.SetNote(with_note, u"後來搬家"));
  Record(SampleReading(3, u"家中平安否"));
  Record(SampleReading(4, u"問病"));

  auto* search = Child<QLineEdit>("search");
  std::vector<std::vector<QString>> seen;
  for (QChar c : QStringLiteral("搬家吉")) {
    Type(search, QString(c));
    seen.push_back(ShownQuestions());
  }
  const std::vector<std::vector<QString>> expected{
      {QStringLiteral("婚事可成否"), QStringLiteral("搬家吉凶")},  // 搬, the first in the note
      {QStringLiteral("婚事可成否"), QStringLiteral("搬家吉凶")},  // 搬家
      {QStringLiteral("搬家吉凶")},                              // 搬家吉
  };
  EXPECT_EQ(seen, expected);
  auto* count = Child<QLabel>("count");
  EXPECT_EQ(count->text(), QStringLiteral("共 4 則"));  // counted once the typing pauses
  EXPECT_TRUE(QTest::qWaitFor([&] { return count->text() == QStringLiteral("共 1 則"); }, 2000)) << count->text().toStdString();

  search->clear();
  Type(search, QStringLiteral("家"));
  EXPECT_EQ(Rows(), 3);
  search->clear();
  EXPECT_EQ(Rows(), 4);
  EXPECT_TRUE(answers_.told.empty());
}

TEST_F(JournalWindowTest, RecordsTheWorksheetAndLoadsItBackExactly) {
  // A cast on a worksheet, recorded with its question.
  MemoryWorksheet cast;
  cast.SetText(Field::Text13, u"2007");
  cast.SetText(Field::Text11, u"    3");  // a leap month keeps its four blanks
  cast.SetText(Field::Text2, u"己未");
  cast.SetText(Field::Text17, u"戊辰");
  cast.Vars().HourBranchNo = 5;
  cast.SetText(Combo1(0), u"2");
  cast.SetText(Combo1(1), u"1");
  CastFromChosenNumbers(cast);
  ASSERT_EQ(cast.Text(Field::Text20), u"本卦:天澤履");
  const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
  cast.SetQuestion(u"搬家吉凶");
  auto recorded = RecordReading(journal_, cast, RecordingInstantOf(when));
  ASSERT_TRUE(recorded) << Utf8(recorded.error().message);
  EXPECT_EQ(recorded->fields, FieldsOf(cast));
  EXPECT_EQ(recorded->row.question, u"搬家吉凶");
  EXPECT_EQ(recorded->row.recorded_local, u"2024-03-05 14:07:09");
  EXPECT_EQ(recorded->row.recorded_at.time_since_epoch().count(), when.toMSecsSinceEpoch());
  EXPECT_EQ(recorded->row.summary, u"天澤履 → 天雷無妄");
  const auto analysis = nlohmann::json::parse(recorded->analysis_json);
  EXPECT_EQ(analysis["本卦"]["name"], "天澤履");
  EXPECT_EQ(analysis["動爻"], 2);

  // The window shows the whole of it, read only.
  Choose(0);
  auto* pane = Child<QPlainTextEdit>("reading");
  EXPECT_TRUE(pane->isReadOnly());
  const QString shown = pane->toPlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("所問之事：搬家吉凶")));
  EXPECT_TRUE(shown.contains(QStringLiteral("本卦:天澤履（第10卦）"))) << shown.toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("陰曆月：    3")));
  EXPECT_FALSE(shown.contains(QStringLiteral("Text11")));

  // Loaded into a worksheet that has moved on, it is the reading again: the
  // same fields, and the same report.
  for (Field field : {Field::Text13, Field::Text11, Field::Text2, Field::Text17}) sheet_.SetText(field, cast.Text(field));
  sheet_.Vars().HourBranchNo = 5;
  sheet_.SetText(Combo1(0), u"5");
  sheet_.SetText(Combo1(1), u"3");
  CastFromChosenNumbers(sheet_);
  sheet_.SetText(Combo1(0), u"7");
  ASSERT_TRUE(sheet_.IsOutOfDate(Field::Text20));  // its own cast is out of date by now
  sheet_.SetText(Field::Text13, u"2030");
  std::optional<std::int64_t> loaded;
  QObject::connect(&Window(), &JournalWindow::loaded, [&](std::int64_t id) { loaded = id; });
  Click("load");
  EXPECT_EQ(loaded, recorded->row.id);
  for (const FieldInfo& info : kFieldTable) {
    EXPECT_EQ(sheet_.Text(info.field), cast.Text(info.field)) << Utf8(info.name);
  }
  EXPECT_EQ(sheet_.Vars(), cast.Vars());
  for (const FieldInfo& info : kFieldTable) EXPECT_FALSE(sheet_.IsOutOfDate(info.field)) << Utf8(info.name);
  EXPECT_EQ(sheet_.Question(), u"搬家吉凶");
  cast.SetQuestion(u"搬家吉凶");
  EXPECT_EQ(ReportLines(sheet_), ReportLines(cast));
}

// A recorded reading's pane ends with the classic's texts of its hexagrams,
// looked up in the classic as its cast gives them: the journal keeps none.
TEST_F(JournalWindowTest, ShowsTheClassicsTextsOfARecordedReading) {
  MemoryWorksheet by_numbers;
  by_numbers.SetText(Field::Text17, u"戊辰");
  by_numbers.Vars().HourBranchNo = 5;
  by_numbers.SetText(Combo1(0), u"2");
  by_numbers.SetText(Combo1(1), u"1");
  CastFromChosenNumbers(by_numbers);  // 天澤履, its second line moving, to 天雷無妄
  by_numbers.SetQuestion(u"心易");
  MemoryWorksheet by_text;
  CastByMethod(by_text, TextInput{u"西林寺"});  // 坎為水, its second line moving, to 水地比
  by_text.SetQuestion(u"字占");
  const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
  const auto kept = RecordReading(journal_, by_numbers, RecordingInstantOf(when));
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->analysis_json.find("履道坦坦"), std::string::npos);
  ASSERT_TRUE(RecordReading(journal_, by_text, RecordingInstantOf(when)));
  Record(SampleReading(3, u"無卦"));  // no cast of its own
  const auto choose = [this](const QString& question) {
    for (int row = 0; row < Rows(); ++row) {
      if (Cell(row, JournalModel::Question) == question) Choose(row);
    }
    return Child<QPlainTextEdit>("reading")->toPlainText();
  };

  struct Case {
    QString question;
    std::vector<QString> texts;  // in this order
  };
  const Case cases[] = {
      {"心易", {"\n\n經文\n\n本卦　天澤履\n卦辭　履虎尾，", "\n\n動爻　九二\n爻辭　履道坦坦，幽人貞吉。\n象曰　幽人貞吉，中不自亂也。",
           "\n\n變卦　天雷無妄\n卦辭　", "\n\n互卦　風火家人\n卦辭　家人：利女貞。"}},
      {"字占", {"本卦　坎為水", "動爻　九二", "變卦　水地比"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.question.toStdString());
    const QString shown = choose(c.question);
    qsizetype at = shown.indexOf(QStringLiteral("應驗："));
    for (const QString& text : c.texts) {
      const qsizetype next = shown.indexOf(text, at);
      EXPECT_GT(next, at) << text.toStdString() << "\n" << shown.toStdString();
      at = next;
    }
  }
  EXPECT_FALSE(choose("無卦").contains(QStringLiteral("經文")));
}

TEST_F(JournalWindowTest, NoteIsWrittenAndFoundLater) {
  const std::int64_t id = Record(SampleReading(1, u"婚事可成否"));
  Choose(0);
  auto* note = Child<QPlainTextEdit>("note");
  EXPECT_TRUE(note->isEnabled());
  note->setFocus();
  Type(note, QStringLiteral("三月訂婚"));
  Click("saveNote");
  EXPECT_EQ(journal_.Get(id).value().row.note, u"三月訂婚");

  Type(Child<QLineEdit>("search"), QStringLiteral("訂婚"));
  ASSERT_EQ(Rows(), 1);
  Choose(0);
  EXPECT_TRUE(Child<QPlainTextEdit>("reading")->toPlainText().endsWith(QStringLiteral("應驗：三月訂婚")));
  EXPECT_EQ(note->toPlainText(), QStringLiteral("三月訂婚"));
}

TEST_F(JournalWindowTest, DeletesOnlyAfterTheUserSaysYes) {
  Record(SampleReading(1, u"搬家吉凶"));
  const std::int64_t second = Record(SampleReading(2, u"問病"));
  Choose(0);
  ASSERT_NE(Window().Chosen(), nullptr);
  EXPECT_EQ(Window().Chosen()->id, second);

  answers_.confirm = {false, true};
  Click("delete");
  ASSERT_EQ(answers_.asked.size(), 1u);
  EXPECT_TRUE(answers_.asked[0].startsWith(QStringLiteral("確定刪除此占例？")));
  EXPECT_TRUE(answers_.asked[0].contains(QStringLiteral("問病")));
  EXPECT_EQ(journal_.Count().value(), 2);
  EXPECT_EQ(Rows(), 2);

  Click("delete");
  EXPECT_EQ(journal_.Get(second).error().kind, JournalError::NotFound);
  EXPECT_EQ(ShownQuestions(), std::vector<QString>{QStringLiteral("搬家吉凶")});
  EXPECT_EQ(Window().Chosen(), nullptr);
  EXPECT_FALSE(Child<QPushButton>("delete")->isEnabled());
}

TEST_F(JournalWindowTest, ExportsAllOrTheFoundAndImportsJsonLines) {
  for (int n = 0; n < 5; ++n) Record(RealReading(n, n % 2 == 0 ? u"搬家吉凶" : u"問病"));

  const auto csv = folder_ / "占例.csv";
  answers_.export_file = std::pair{csv, ExportFormat::Csv};
  Click("exportAll");
  EXPECT_TRUE(FileBytes(csv).starts_with("\xEF\xBB\xBF"));
  EXPECT_EQ(answers_.told.back(), QStringLiteral("已匯出 5 則占例。"));

  Type(Child<QLineEdit>("search"), QStringLiteral("搬家"));
  const auto jsonl = folder_ / "found.jsonl";
  answers_.export_file = std::pair{jsonl, ExportFormat::JsonLines};
  Click("exportFound");
  EXPECT_EQ(answers_.told.back(), QStringLiteral("已匯出 3 則占例。"));
  const std::string found = FileBytes(jsonl);
  EXPECT_EQ(std::count(found.begin(), found.end(), '\n'), 3);

  // Into another journal, with a line that is no reading; then once more.
  WriteFile(folder_ / "import.jsonl", found.substr(0, found.find('\n') + 1) + "{\"uid\": 5}\n" +
                                          found.substr(found.find('\n') + 1));
  window_.reset();
  Journal other = OpenOrFail(folder_ / "other.sqlite3");
  Answers answers;
  answers.import_file = folder_ / "import.jsonl";
  JournalWindow window(other, sheet_, std::make_unique<AnsweringDialogs>(answers));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  auto* import = window.findChild<QPushButton*>(QStringLiteral("import"));
  QTest::mouseClick(import, Qt::LeftButton);
  ASSERT_EQ(answers.told.size(), 1u);
  EXPECT_EQ(answers.told[0], QStringLiteral("已匯入 3 則占例，已有而略過 0 則。\n第 2 行不是占例：uid 須為 32 位十六進位數字。"));
  EXPECT_EQ(window.Model().rowCount(), 3);
  QTest::mouseClick(import, Qt::LeftButton);
  EXPECT_EQ(answers.told.back(), QStringLiteral("已匯入 0 則占例，已有而略過 3 則。\n第 2 行不是占例：uid 須為 32 位十六進位數字。"));
  EXPECT_EQ(other.Count().value(), 3);
}

TEST(JournalForWindow, ADamagedFileIsKeptAndANewJournalOfferedBesideIt) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  WriteFile(file, "這不是占例簿\n");
  const std::string bytes = FileBytes(file);
  std::vector<QString> asked, told;
  const auto ask = [&](bool answer) {
    return [&asked, answer](const QString& question) {
      asked.push_back(question);
      return answer;
    };
  };
  const Tell tell = [&](const QString& message) { told.push_back(message); };

  EXPECT_FALSE(OpenJournalForWindow(file, ask(false), tell));
  ASSERT_EQ(asked.size(), 1u);
  const QString beside = QString::fromStdU16String(FreeJournalPathBeside(file).u16string());
  EXPECT_EQ(asked[0], QStringLiteral("占例簿「") + QString::fromStdU16String(file.u16string()) +
                          QStringLiteral("」不是占例簿檔案，檔案未作任何更動。\n要在同一資料夾另開新的占例簿「") + beside +
                          QStringLiteral("」嗎？"));
  EXPECT_FALSE(std::filesystem::exists(beside.toStdU16String()));

  auto journal = OpenJournalForWindow(file, ask(true), tell);
  ASSERT_TRUE(journal);
  EXPECT_EQ(QString::fromStdU16String(journal->Path().u16string()), beside);
  EXPECT_TRUE(journal->Record(SampleReading(1)));
  EXPECT_EQ(FileBytes(file), bytes);
  EXPECT_TRUE(told.empty());

  // A journal that opens asks nothing.
  asked.clear();
  EXPECT_TRUE(OpenJournalForWindow(journal->Path(), ask(false), tell));
  EXPECT_TRUE(asked.empty());
}

TEST(JournalSession, RecordsAndShowsThroughOneJournalOpenedAtFirstUse) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  WriteFile(file, "這不是占例簿\n");
  MemoryWorksheet sheet;
  sheet.SetText(Field::Text13, u"2024");
  sheet.SetQuestion(u"搬家吉凶");
  JournalSession session(sheet, nullptr, file, [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
  std::deque<bool> answers{false, true};
  std::vector<QString> told;
  session.SetDialogs(
      [&](const QString&) {
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
      },
      [&](const QString& message) { told.push_back(message); });
  EXPECT_EQ(session.OpenJournal(), nullptr);

  EXPECT_FALSE(session.RecordCurrent());  // no, not beside it
  EXPECT_TRUE(session.RecordCurrent());   // yes
  ASSERT_NE(session.OpenJournal(), nullptr);
  EXPECT_EQ(session.OpenJournal()->Path(), folder / "journal-2.sqlite3");
  EXPECT_EQ(FileBytes(file), "這不是占例簿\n");

  JournalWindow* window = session.ShowWindow();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Model().rowCount(), 1);
  sheet.SetText(Field::Text13, u"2025");
  EXPECT_TRUE(session.RecordCurrent());
  EXPECT_EQ(window->Model().rowCount(), 2);  // the open window follows
  EXPECT_EQ(session.ShowWindow(), window);
  const auto rows = session.OpenJournal()->List({});
  ASSERT_EQ(rows.value().size(), 2u);
  EXPECT_EQ(session.OpenJournal()->Get(rows.value()[1].id).value().fields[IndexOf(Field::Text13)], u"2024");
  EXPECT_EQ(rows.value()[0].recorded_local, u"2024-03-05 14:07:09");
  EXPECT_TRUE(told.empty());
}

TEST(JournalSession, DamageFoundInTheWindowOffersANewJournalBeside) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  {
    Journal journal = OpenOrFail(file);
    for (int n = 0; n < 300; ++n) {
      ASSERT_TRUE(journal.Record(SampleReading(n, u"問事 " + FromUtf8Lenient(std::to_string(n)))));
    }
  }
  // The page that holds the newest reading garbled: the list's first page needs it, opening does not.
  std::string whole = FileBytes(file);
  const std::size_t at = whole.find("問事 299");
  ASSERT_NE(at, std::string::npos);
  const std::size_t page = at / 4096 * 4096;
  whole.replace(page, 4096, std::string(4096, '\x33'));
  WriteFile(file, whole);
  const std::string bytes = FileBytes(file);
  ASSERT_TRUE(Journal::Open(file)) << "the damage should show only after opening";

  MemoryWorksheet sheet;
  JournalSession session(sheet, nullptr, file);
  std::vector<QString> asked, told;
  Answers window_answers;
  session.SetDialogs(
      [&](const QString& question) {
        asked.push_back(question);
        return true;
      },
      [&](const QString& message) { told.push_back(message); },
      [&] { return std::make_unique<AnsweringDialogs>(window_answers); });

  JournalWindow* window = session.ShowWindow();
  ASSERT_NE(window, nullptr);
  QApplication::processEvents();
  ASSERT_EQ(asked.size(), 1u) << "told: " << (told.empty() ? std::string() : told[0].toStdString());
  EXPECT_TRUE(asked[0].contains(QStringLiteral("已損毀，檔案未作任何更動")));
  EXPECT_TRUE(asked[0].contains(QStringLiteral("要在同一資料夾另開新的占例簿")));
  ASSERT_NE(session.OpenJournal(), nullptr);
  EXPECT_EQ(session.OpenJournal()->Path(), folder / "journal-2.sqlite3");
  JournalWindow* fresh = session.ShowWindow();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->Model().rowCount(), 0);
  EXPECT_TRUE(session.RecordCurrent());
  EXPECT_EQ(fresh->Model().rowCount(), 1);
  EXPECT_EQ(FileBytes(file), bytes);
  EXPECT_TRUE(window_answers.told.empty());
}

TEST(JournalForWindow, DefaultFileFollowsTheEnvironment) {
  const QByteArray before = qgetenv("QELVORA_JOURNAL");
  qputenv("QELVORA_JOURNAL", "/tmp/mine.sqlite3");
  EXPECT_EQ(DefaultJournalFile().value(), std::filesystem::path("/tmp/mine.sqlite3"));
  qunsetenv("QELVORA_JOURNAL");
  const QByteArray data_home = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", "/data");
  EXPECT_EQ(DefaultJournalFile().value(), std::filesystem::path("/data/qelvora/journal.sqlite3"));
  if (data_home.isNull()) qunsetenv("XDG_DATA_HOME"); else qputenv("XDG_DATA_HOME", data_home);
  if (!before.isNull()) qputenv("QELVORA_JOURNAL", before);
}

// Another program deletes the reading the window shows and records one more:
// the window's note, deletion and load act on the reading it showed, which is
// gone, and touch nothing else.
TEST_F(JournalWindowTest, ActsOnlyOnTheReadingTheUserSawWhileAnotherProgramChangesTheJournal) {
  Record(SampleReading(1, u"舊問題一"));
  Record(SampleReading(2, u"舊問題二"));
  ASSERT_EQ(ShownQuestions(), (std::vector<QString>{QStringLiteral("舊問題二"), QStringLiteral("舊問題一")}));
  const auto cli = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"--journal", (folder_ / "journal.sqlite3").string()});
    const testing_support::Run run = RunCli(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
  };
  cli({"journal", "delete", "2"});
  cli({"--date", "2024-03-05", "--time", "14:07:09", "--record", "新問題三"});

  Choose(0);  // 舊問題二, as the window still shows it
  Child<QPlainTextEdit>("note")->setPlainText(QStringLiteral("應驗"));
  Click("saveNote");
  ASSERT_EQ(answers_.told.size(), 1u);
  EXPECT_EQ(answers_.told[0], QStringLiteral("此占例已不存在"));
  const RecordedReading third = journal_.Get(3).value();
  EXPECT_EQ(third.row.question, u"新問題三");
  EXPECT_EQ(third.row.note, u"");
  EXPECT_EQ(ShownQuestions(), (std::vector<QString>{QStringLiteral("新問題三"), QStringLiteral("舊問題一")}));

  Choose(1);  // 舊問題一, which the other program deletes next
  cli({"journal", "delete", "1"});
  answers_.confirm = {true};
  Click("delete");
  EXPECT_EQ(answers_.told.back(), QStringLiteral("此占例已不存在"));
  EXPECT_EQ(journal_.Count().value(), 1);

  const std::vector<std::u16string> before = {sheet_.Text(Field::Text13), sheet_.Text(Field::Text20)};
  const std::int64_t fourth = Record(SampleReading(4, u"問四"));
  Window().Refresh();
  Choose(1);
  ASSERT_EQ(Window().Chosen()->id, fourth);
  cli({"journal", "delete", std::to_string(fourth)});
  Click("load");
  EXPECT_EQ(answers_.told.back(), QStringLiteral("此占例已不存在"));
  EXPECT_EQ((std::vector<std::u16string>{sheet_.Text(Field::Text13), sheet_.Text(Field::Text20)}), before);
  EXPECT_EQ(ShownQuestions(), std::vector<QString>{QStringLiteral("新問題三")});
}

// A reading the command line recorded loads into the real window exactly as
// one the window recorded: the same fields and variables, the same report
// bytes, and the next cast the same.
TEST_F(JournalWindowTest, AReadingTheCommandLineRecordedLoadsAsTheWindowsOwn) {
  for (const std::vector<std::string>& cast :
       {std::vector<std::string>{}, std::vector<std::string>{"--numbers", "5", "3"}}) {
    SCOPED_TRACE(cast.empty() ? "時間取卦" : "心易加時辰");
    // The reading clicked through on a window whose clock shows the moment.
    MainWindow clicked([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
    TakeSystemTime(clicked);
    ConvertToLunar(clicked);
    ComputeFourPillars(clicked);
    if (cast.empty()) {
      CastFromDateAndHour(clicked);
    } else {
      clicked.SetText(Combo1(0), u"5");
      clicked.SetText(Combo1(1), u"3");
      CastFromChosenNumbers(clicked);
    }
    clicked.SetQuestion(u"問工作");
    const std::int64_t by_window =
        RecordReading(journal_, clicked, RecordingInstantOf(QDateTime::currentDateTime())).value().row.id;
    std::vector<std::string> arguments{"--journal", (folder_ / "journal.sqlite3").string(), "--date", "2024-03-05",
                                       "--time", "14:07:09", "--record", "問工作", "--print-id",
                                       "--number-order", "lower-first"};  // the boxes' order, left to right
    arguments.insert(arguments.end(), cast.begin(), cast.end());
    const testing_support::Run recorded = RunCli(arguments);
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const std::int64_t by_command_line = std::stoll(recorded.out);

    std::vector<std::string> reports, next_casts;
    for (const std::int64_t id : {by_window, by_command_line}) {
      MainWindow loaded;
      JournalWindow window(journal_, loaded, std::make_unique<AnsweringDialogs>(answers_));
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      for (int row = 0; row < window.Model().rowCount(); ++row) {
        if (window.Model().RowAt(row)->id == id) window.findChild<QTableView*>(QStringLiteral("list"))->selectRow(row);
      }
      QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("load")), Qt::LeftButton);
      for (const FieldInfo& info : kFieldTable) EXPECT_EQ(loaded.Text(info.field), clicked.Text(info.field)) << Utf8(info.name);
      EXPECT_EQ(loaded.Vars(), clicked.Vars());
      EXPECT_TRUE(LastCast(loaded));
      EXPECT_FALSE(loaded.AnyOutOfDate());
      reports.push_back(EncodeReport(loaded).value());
      CastFromDateAndHour(loaded);
      next_casts.push_back(ToUtf8(loaded.Text(Field::Text20)) + ToUtf8(loaded.Text(Field::Text21)));
    }
    EXPECT_EQ(reports[1], reports[0]);
    EXPECT_EQ(reports[0], EncodeReport(clicked).value());
    CastFromDateAndHour(clicked);
    EXPECT_EQ(next_casts[1], next_casts[0]);
    EXPECT_EQ(next_casts[0], ToUtf8(clicked.Text(Field::Text20)) + ToUtf8(clicked.Text(Field::Text21)));
  }
  EXPECT_TRUE(answers_.told.empty());
}

// The journal's file deleted, replaced or damaged while the window has it
// open: the next write is refused, names the file and what happened, writes
// nothing, also not when the program ends, and the user is offered the way on.
TEST(JournalSession, AFileDeletedReplacedOrDamagedWhileOpenIsNeverWritten) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    void (*change)(const fs::path& file);
    std::u16string_view said;
    std::deque<bool> answers;         // to the questions asked, in turn
    int readings_at_path;             // after, in a journal at the path; -1: what is there is not touched
    std::optional<int> readings_beside;  // in journal-2 beside it
  };
  const auto garbage = [](const fs::path& file) { return std::string(fs::file_size(file), '\x33'); };
  static std::string garbage_bytes;
  const Case cases[] = {
      {"deleted, not rebuilt", [](const fs::path& file) { fs::remove(file); }, u"」已被刪除或移走，未寫入任何資料。",
       {false}, -1, std::nullopt},
      {"deleted, rebuilt", [](const fs::path& file) { fs::remove(file); }, u"」已被刪除或移走，未寫入任何資料。",
       {true}, 3, std::nullopt},
      {"replaced, not opened again",
       [](const fs::path& file) {
         WriteFile(fs::path(file) += ".new", garbage_bytes);
         fs::rename(fs::path(file) += ".new", file);
       },
       u"」已被另一個檔案取代，未寫入任何資料。", {false}, -1, std::nullopt},
      {"replaced, opened again, a journal beside it",
       [](const fs::path& file) {
         WriteFile(fs::path(file) += ".new", garbage_bytes);
         fs::rename(fs::path(file) += ".new", file);
       },
       u"」已被另一個檔案取代，未寫入任何資料。", {true, true}, -1, 1},
      {"cut short",
       [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); }, u"」已損毀，檔案未作任何更動。",
       {false}, -1, std::nullopt},
      {"written over, a journal beside it",
       [](const fs::path& file) {
         std::fstream in_place(file, std::ios::in | std::ios::out | std::ios::binary);
         in_place.write(garbage_bytes.data(), static_cast<std::streamsize>(garbage_bytes.size()));
       },
       u"」已損毀，檔案未作任何更動。", {true}, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const fs::path file = folder / "journal.sqlite3";
    MemoryWorksheet sheet = CastSheet(14, u"問事");
    std::vector<QString> asked, told;
    std::string bytes_after_change;
    {
      JournalSession session(sheet, nullptr, file);
      std::deque<bool> answers = c.answers;
      Answers window_answers;
      session.SetDialogs(
          [&](const QString& question) {
            asked.push_back(question);
            if (answers.empty()) return false;
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
          },
          [&](const QString& message) { told.push_back(message); },
          [&] { return std::make_unique<AnsweringDialogs>(window_answers); });
      ASSERT_TRUE(session.RecordCurrent());
      ASSERT_TRUE(session.RecordCurrent());
      JournalWindow* window = session.ShowWindow();
      ASSERT_NE(window, nullptr);
      ASSERT_EQ(window->Model().rowCount(), 2);
      garbage_bytes = garbage(file);
      c.change(file);
      bytes_after_change = fs::exists(file) ? FileBytes(file) : std::string("<none>");

      session.RecordCurrent();
      ASSERT_GE(asked.size(), 1u) << (told.empty() ? std::string() : told[0].toStdString());
      EXPECT_TRUE(asked[0].startsWith(QStringLiteral("占例簿「") + Q(file.u16string()) + Q(c.said))) << asked[0].toStdString();
      if (c.readings_at_path == -1 && !c.readings_beside) {
        EXPECT_EQ(fs::exists(file) ? FileBytes(file) : std::string("<none>"), bytes_after_change);
      }
      EXPECT_TRUE(window_answers.told.empty());
    }
    // Nothing reached the path as the journal closed either.
    if (c.readings_at_path == -1) {
      EXPECT_EQ(fs::exists(file) ? FileBytes(file) : std::string("<none>"), bytes_after_change);
    } else {
      EXPECT_EQ(OpenOrFail(file).Count().value(), c.readings_at_path);
    }
    const fs::path beside = folder / "journal-2.sqlite3";
    EXPECT_EQ(fs::exists(beside), c.readings_beside.has_value());
    if (c.readings_beside) {
      EXPECT_EQ(OpenOrFail(beside).Count().value(), *c.readings_beside);
    }
  }
}

}  // namespace
}  // namespace qelvora
