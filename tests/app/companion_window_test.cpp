#include "app/companion_window.h"
#include "common/utf8.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QPrintDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <QTimer>
#include <array>
#include <stdexcept>

#include "app/hexagram_view.h"
#include "app/journal_window.h"
#include "journal/journal.h"
#include "app/main_window.h"
#include "reading/reading_text.h"
#include "reading/reading_texts.h"
#include "solar_terms/solar_terms.h"
#include "support/text.h"
#include "support/widgets.h"
#include "print/poppler.h"
#include "companion_fixture.h"

namespace qelvora {
namespace {

using testing_support::ChooseInFileDialog;
using testing_support::PdfPages;
using testing_support::PdfText;
using testing_support::Q;
using testing_support::Utf8;
using testing_support::WhenModalOpens;

TEST_F(CompanionWindowTest, MenuEntryOpensOneNonModalWindowBesideTheWorksheet) {
  CompanionWindow* companion = Open();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(companion));
  EXPECT_TRUE(companion->isWindow());
  EXPECT_FALSE(companion->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(companion->windowTitle(), "卦象");
  EXPECT_EQ(companion->minimumSize(), companion->maximumSize());
  EXPECT_GE(companion->frameGeometry().left(), window_.frameGeometry().right());

  companion->close();
  EXPECT_EQ(Open(), companion);  // opened again, not made again
  EXPECT_TRUE(companion->isVisible());
  EXPECT_EQ(window_.findChildren<CompanionWindow*>().size(), 1);
}

TEST_F(CompanionWindowTest, SaysNothingToReadBeforeACast) {
  CompanionWindow* companion = Open();
  EXPECT_FALSE(companion->ShownReading().has_value());
  EXPECT_TRUE(Part(companion, "nothingToRead")->isVisible());
  EXPECT_EQ(Part(companion, "nothingToRead")->text(), "尚未起卦");
  EXPECT_FALSE(Part<QGroupBox>(companion, "reading")->isVisible());
  EXPECT_FALSE(Part<QPushButton>(companion, "copy")->isEnabled());
}

TEST_F(CompanionWindowTest, ShowsTheReadingOfACastAndFollowsEveryLaterOne) {
  CompanionWindow* companion = Open();
  DateAndPillars();
  // 12 and 34 at the 巳 hour cast 澤雷隨 moving its fourth line, to 水雷屯, in a 辰 month.
  CastFromNumbers(u"12", u"34");
  ASSERT_TRUE(companion->ShownReading().has_value());
  EXPECT_EQ(*companion->ShownReading(), ExpectedReading(window_));
  EXPECT_TRUE(Part<QGroupBox>(companion, "reading")->isVisible());
  struct Case {
    const char* part;
    QString text;
  };
  const Case cases[] = {
      {"primaryName", "澤雷隨"},      {"primaryNumber", "第17卦"},   {"mutualName", "風山漸"},
      {"mutualNumber", "第53卦"},     {"changedName", "水雷屯"},     {"changedNumber", "第3卦"},
      {"oppositeName", "山風蠱"},     {"reversedName", "山風蠱"},    {"movingLine", "動爻:四爻"},
      {"primaryUpper", "用 兌 金 相"}, {"primaryLower", "體 震 木 囚"}, {"mutualUpper", "巽 木"},
      {"mutualLower", "艮 土"},        {"changedUpper", "坎 水"},     {"changedLower", "震 木"},
      {"useRelation", "用剋體"},       {"mutualUpperRelation", "巽 木 比和"},
      {"mutualLowerRelation", "艮 土 體剋"}, {"changedRelation", "坎 水 生體"}, {"month", "辰 土"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    EXPECT_EQ(Part(companion, c.part)->text(), c.text);
  }
  // The lines drawn, the moving one marked only on the primary hexagram.
  const Reading& reading = *companion->ShownReading();
  EXPECT_EQ(Part<HexagramView>(companion, "primaryLines")->Lines(), reading.primary.lines);
  EXPECT_EQ(Part<HexagramView>(companion, "primaryLines")->MovingLine(), 4);
  EXPECT_EQ(Part<HexagramView>(companion, "mutualLines")->Lines(), reading.mutual.lines);
  EXPECT_EQ(Part<HexagramView>(companion, "mutualLines")->MovingLine(), 0);
  EXPECT_EQ(Part<HexagramView>(companion, "changedLines")->Lines(), reading.changed.lines);
  EXPECT_EQ(Part<HexagramView>(companion, "primaryLines")->accessibleDescription(),
            "■．■ ■■■ ■■■動 ■．■ ■．■ ■■■");  // spoken top line first
  // Each conclusion says why.
  EXPECT_TRUE(Part(companion, "primaryUpper")->toolTip().startsWith("動爻在上卦，上卦為用\n乾、兌屬金"));
  EXPECT_TRUE(Part(companion, "primaryLower")->toolTip().startsWith("下卦無動爻，下卦為體"));
  EXPECT_EQ(Part(companion, "mutualName")->toolTip(), Q(kWhyMutual));
  EXPECT_EQ(Part(companion, "useRelation")->toolTip(), Q(reading.why.use_relation));

  // A cast from the date follows at once.
  Click("Command5");
  EXPECT_EQ(*companion->ShownReading(), ExpectedReading(window_));
  EXPECT_EQ(Part(companion, "primaryName")->text(), Q(companion->ShownReading()->primary.name));
  EXPECT_NE(companion->ShownReading()->primary.name, u"澤雷隨");
}

TEST_F(CompanionWindowTest, FollowsCastsMadeWhileItIsClosedAndIsMadeAfterACast) {
  DateAndPillars();
  CastFromNumbers(u"12", u"34");
  CompanionWindow* companion = Open();  // made after the cast: shows it at once
  EXPECT_EQ(Part(companion, "primaryName")->text(), "澤雷隨");
  companion->close();
  CastFromNumbers(u"1", u"1");  // 乾為天
  Open();
  EXPECT_EQ(Part(companion, "primaryName")->text(), "乾為天");
}

TEST_F(CompanionWindowTest, AStoppedCastLeavesNothingToRead) {
  CompanionWindow* companion = Open();
  DateAndPillars();
  CastFromNumbers(u"12", u"34");
  ASSERT_TRUE(companion->ShownReading().has_value());
  WhenModalOpens<QMessageBox>([](QMessageBox* box) { box->accept(); });
  CastFromNumbers(u"取下卦數", u"34");  // stops with 請檢查下卦數
  EXPECT_FALSE(companion->ShownReading().has_value());
  EXPECT_TRUE(Part(companion, "nothingToRead")->isVisible());
  EXPECT_EQ(Part(companion, "nothingToRead")->text(), "尚未起卦");
  EXPECT_FALSE(Part<QPushButton>(companion, "copy")->isEnabled());
}

TEST_F(CompanionWindowTest, ACastThatMovesNoLineHasNoBodyAndUse) {
  CompanionWindow* companion = Open();
  // A moving-line number of remainder -1, which neither cast gives from what it accepts.
  window_.Vars().NumberCastFlag = 1;
  window_.Vars().PrimaryLineCode = u"111011";
  window_.Vars().MovingLineNo = -1;
  window_.SetText(Field::Text21, u"變卦:天澤履");
  ASSERT_EQ(LastCast(window_), Unexpected{NoCast::NoMovingLine});
  companion->Refresh();
  EXPECT_FALSE(companion->ShownReading().has_value());
  EXPECT_EQ(Part(companion, "nothingToRead")->text(), "本卦無動爻，不分體用");
  EXPECT_FALSE(Part<QPushButton>(companion, "copy")->isEnabled());
}

TEST_F(CompanionWindowTest, OtherCommandsLeaveTheReadingAsItWas) {
  CompanionWindow* companion = Open();
  DateAndPillars();
  CastFromNumbers(u"12", u"34");
  const Reading before = *companion->ShownReading();
  now_ = QDateTime(QDate(2007, 8, 20), QTime(15, 0, 0));  // another month
  DateAndPillars();
  EXPECT_EQ(companion->ShownReading(), before);
  EXPECT_EQ(Part(companion, "month")->text(), "辰 土");
}

TEST_F(CompanionWindowTest, CopyPutsTheReadingOnTheClipboardInUtf8) {
  CompanionWindow* companion = Open();
  DateAndPillars();
  CastFromNumbers(u"12", u"34");
  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(Part<QPushButton>(companion, "copy"), Qt::LeftButton);
  // The line of the rules, the reading, then 流派對照 and 邊界.
  const std::string expected = ToUtf8(RulesLine(companion->ShownRules())) + "\n" +
                               ReadingTextUtf8(ExpectedReading(window_));
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  const std::string copied = data->data("text/plain;charset=utf-8").toStdString();
  EXPECT_EQ(copied.substr(0, expected.size()), expected);
  EXPECT_NE(copied.find("\n流派對照：月令 陰曆："), std::string::npos);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), copied);
  EXPECT_NE(expected.find("本卦:澤雷隨（第17卦）"), std::string::npos);
}

TEST_F(CompanionWindowTest, OutOfDateIsGreyItalicWithItsToolTipAndCanBeCleared) {
  CompanionWindow* companion = Open();
  DateAndPillars();
  CastFromNumbers(u"12", u"34");
  QLabel* body = Part(companion, "primaryLower");
  QLabel* name = Part(companion, "primaryName");
  QLabel* previous_term = Part(companion, "previousTerm");
  const QString why = body->toolTip();
  const QColor ink = body->palette().color(QPalette::WindowText);
  ASSERT_FALSE(why.isEmpty());
  ASSERT_FALSE(body->font().italic());

  companion->SetOutOfDate(true);
  EXPECT_TRUE(companion->IsOutOfDate());
  for (QLabel* label : {body, name, previous_term}) {
    SCOPED_TRACE(label->objectName().toStdString());
    EXPECT_TRUE(label->font().italic());
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(128, 128, 128));
  }
  EXPECT_EQ(name->font().families(), QStringList({"標楷體", "DFKai-SB", "AR PL UKai TW"}));  // keeps its face
  EXPECT_EQ(body->toolTip(), "輸入已更改，請重新計算\n" + why);
  EXPECT_EQ(Part<QGroupBox>(companion, "reading")->toolTip(), "輸入已更改，請重新計算");
  EXPECT_EQ(Part<QGroupBox>(companion, "solarTerms")->toolTip(), "輸入已更改，請重新計算");
  EXPECT_FALSE(Part<QLineEdit>(companion, "question")->font().italic());  // the user's own words stay as typed
  EXPECT_EQ(name->text(), "澤雷隨");  // same texts

  // A cast that completes makes the reading current again, as the worksheet's rule says.
  CastFromNumbers(u"1", u"1");
  EXPECT_FALSE(companion->IsOutOfDate());
  EXPECT_FALSE(body->font().italic());
  EXPECT_EQ(body->palette().color(QPalette::WindowText), ink);
  EXPECT_FALSE(body->toolTip().contains("輸入已更改"));
  EXPECT_TRUE(Part<QGroupBox>(companion, "reading")->toolTip().isEmpty());
}

// The worksheet's own rule marks the companion: a changed trigram number puts
// the cast out of date, a changed year the month pillar its strengths rest on.
TEST_F(CompanionWindowTest, FollowsTheWorksheetsOutOfDateMarks) {
  DateAndPillars();
  CastFromNumbers(u"12", u"34");
  CompanionWindow* companion = Open();
  EXPECT_FALSE(companion->IsOutOfDate());

  window_.SetText(Combo1(0), u"13");
  EXPECT_TRUE(companion->IsOutOfDate());
  window_.SetText(Combo1(0), u"12");
  EXPECT_FALSE(companion->IsOutOfDate());

  window_.SetText(Field::Text13, u"2001");
  EXPECT_TRUE(companion->IsOutOfDate());
  Click("Command1");
  Click("Command2");
  EXPECT_TRUE(companion->IsOutOfDate());  // another day gives the hour pillar, which the cast rests on, another stem
  CastFromNumbers(u"12", u"34");
  EXPECT_FALSE(companion->IsOutOfDate());
}

TEST_F(CompanionWindowTest, SolarTermsAroundTheReadingAndThePillarsByThem) {
  struct Case {
    const char* name;
    QDateTime now;
    QString previous, next;              // term names
    std::array<bool, 4> differs;         // year, month, day, hour pillar
  };
  const Case cases[] = {
      // Between 清明 and 立夏 the solar month is the lunar one's 辰.
      {"May", QDateTime(QDate(2007, 5, 3), QTime(9, 5, 7)), "穀雨", "立夏", {false, false, false, false}},
      // After 立春 but before the lunar new year of 18 February: another year and month.
      {"February", QDateTime(QDate(2007, 2, 10), QTime(10, 30, 0)), "立春", "雨水", {true, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    now_ = c.now;
    CompanionWindow* companion = Open();
    DateAndPillars();
    Click("Command5");
    const std::optional<TermsAround> around = SolarTermsAround(InstantAtOffset(
        std::chrono::local_days{std::chrono::year{c.now.date().year()} /
                                static_cast<unsigned>(c.now.date().month()) / c.now.date().day()} +
            std::chrono::hours{c.now.time().hour()} + std::chrono::minutes{c.now.time().minute()},
        kChinaOffset));
    ASSERT_TRUE(around.has_value());
    const auto shown = [](const SolarTerm& term) {
      QString instant = QString::fromStdString(InstantText(term.instant)).left(16);
      instant[10] = ' ';
      return Q(term.Name()) + "　" + instant + "（中國時間，UTC+8）";
    };
    EXPECT_TRUE(Part(companion, "previousTerm")->isVisible());
    EXPECT_EQ(Part(companion, "previousTerm")->text(), shown(around->previous));
    EXPECT_EQ(Part(companion, "nextTerm")->text(), shown(around->next));
    EXPECT_TRUE(Part(companion, "previousTerm")->text().startsWith(c.previous));
    EXPECT_TRUE(Part(companion, "nextTerm")->text().startsWith(c.next));
    const std::array<Field, 4> sheet_fields{Field::Text1, Field::Text2, Field::Text3, Field::Text17};
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      const std::string index = std::to_string(i);
      QLabel* sheet_pillar = Part(companion, ("sheetPillar" + index).c_str());
      QLabel* solar_pillar = Part(companion, ("solarPillar" + index).c_str());
      EXPECT_EQ(sheet_pillar->text(), Q(window_.Text(sheet_fields[i])));
      EXPECT_EQ(solar_pillar->text() != sheet_pillar->text(), c.differs[i]);
      EXPECT_EQ(solar_pillar->font().bold(), c.differs[i]);
      EXPECT_EQ(solar_pillar->toolTip().isEmpty(), !c.differs[i]);
    }
  }
  CompanionWindow* companion = Open();
  EXPECT_EQ(Part(companion, "solarPillar0")->text(), "丁亥");  // 立春 2007 has passed
  EXPECT_EQ(Part(companion, "sheetPillar0")->text(), "丙戌");  // the lunar year 2006 has not ended
  EXPECT_EQ(Part(companion, "solarPillar1")->text(), "壬寅");
}

// The worksheet's field holds a leap month as four blanks before its number;
// the window writes it as a reader does.
TEST_F(CompanionWindowTest, ShowsTheLunarDateWithALeapMonthAsAReaderWritesIt) {
  now_ = QDateTime(QDate(2023, 4, 10), QTime(8, 30, 0));  // 閏二月 of 2023
  CompanionWindow* companion = Open();
  DateAndPillars();
  Click("Command5");  // 時間取卦
  EXPECT_EQ(window_.Text(Field::Text11), u"    2");
  EXPECT_EQ(Part(companion, "lunarDate")->text(), "2023年閏2月20日");
  now_ = QDateTime(QDate(2007, 5, 3), QTime(9, 5, 7));
  DateAndPillars();
  Click("Command5");
  EXPECT_EQ(Part(companion, "lunarDate")->text(), "2007年3月17日");
}

TEST_F(CompanionWindowTest, SaysSoOutsideTheYearsOfTheSolarTerms) {
  CompanionWindow* companion = Open();
  DateAndPillars();
  struct Case {
    std::u16string_view year;
    bool shown;
  };
  for (const Case& c : {Case{u"1899", false}, Case{u"1900", true}, Case{u"2100", true}, Case{u"2101", false}}) {
    SCOPED_TRACE(Utf8(c.year));
    window_.SetText(Field::Text13, c.year);
    CastFromNumbers(u"12", u"34");  // the cast reads no date field
    ASSERT_TRUE(companion->ShownReading().has_value());
    EXPECT_EQ(Part(companion, "previousTerm")->isVisible(), c.shown);
    EXPECT_EQ(Part(companion, "noSolarTerms")->isVisible(), !c.shown);
    if (!c.shown) {
      EXPECT_EQ(Part(companion, "noSolarTerms")->text(), "1900 至 2100 年以外，沒有節氣可查");
    }
  }
  window_.SetText(Field::Text18, u"x");
  CastFromNumbers(u"12", u"34");
  EXPECT_EQ(Part(companion, "noSolarTerms")->text(), "西曆日期或時間不明，無法查節氣");
}

TEST_F(CompanionWindowTest, TheQuestionReachesTheReportBytes) {
  CompanionWindow* companion = Open();
  DateAndPillars();
  CastFromNumbers(u"12", u"34");
  auto* question = Part<QLineEdit>(companion, "question");
  for (QChar c : QString("搬家吉凶")) {  // as an input method types them
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(question, &press);
  }
  EXPECT_EQ(window_.Question(), u"搬家吉凶");

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("reading.txt");
  ChooseInFileDialog(path);
  window_.findChild<QAction*>("nfile")->trigger();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  EXPECT_EQ(bytes.count("\r\n"), 23);
  // 占問事項:搬家吉凶 and then 心易下卦數:12, in Big5
  EXPECT_TRUE(bytes.startsWith("\xA5\x65\xB0\xDD\xA8\xC6\xB6\xB5:\xB7\x68\xAE\x61\xA6\x4E\xA4\xBF\r\n"
                               "\xA4\xDF\xA9\xF6\xA4\x55\xA8\xF6\xBC\xC6:12\r\n"));

  // A character Big5 lacks is refused by name, and no dialog opens.
  question->setText("搬家😀");
  QString message;
  WhenModalOpens<QMessageBox>([&message](QMessageBox* box) {
    message = box->text();
    box->accept();
  });
  window_.findChild<QAction*>("nfile")->trigger();
  EXPECT_EQ(message, "「所問之事」中的「😀」(U+1F600) 無法以 Big5 存檔");

  // An emptied question leaves the first row as it always was.
  question->clear();
  EXPECT_TRUE(window_.Question().empty());
}

// 記入占例 records the reading with its question in the user's journal (here
// one of the test's own, through QELVORA_JOURNAL); 占例簿 opens it.
TEST_F(CompanionWindowTest, RecordAndJournalButtonsReachTheJournal) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("journal.sqlite3"));
  qputenv("QELVORA_JOURNAL", file.toUtf8());
  CompanionWindow* companion = Open();
  EXPECT_FALSE(Part<QPushButton>(companion, "record")->isEnabled());  // nothing to record before a cast
  DateAndPillars();
  CastFromNumbers(u"12", u"34");
  Part<QLineEdit>(companion, "question")->setText(QStringLiteral("問工作"));
  EXPECT_EQ(Part<QPushButton>(companion, "record")->text(), "記入占例");
  EXPECT_EQ(Part<QPushButton>(companion, "journal")->text(), "占例簿");

  // A double click records once; the button says so until the next cast.
  QTest::mouseDClick(Part<QPushButton>(companion, "record"), Qt::LeftButton);
  QTest::mouseClick(Part<QPushButton>(companion, "record"), Qt::LeftButton);
  EXPECT_EQ(Part(companion, "recorded")->text(), "已記入占例簿，編號 1");
  EXPECT_EQ(Part<QPushButton>(companion, "record")->text(), "已記入");
  EXPECT_FALSE(Part<QPushButton>(companion, "record")->isEnabled());
  {
    auto journal = Journal::Open(file.toStdU16String());
    ASSERT_TRUE(journal) << Utf8(journal.error().message);
    const auto rows = journal->List({});
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 1u);
    EXPECT_EQ(rows->front().question, u"問工作");
    EXPECT_TRUE(rows->front().summary.starts_with(u"澤雷隨 → ")) << Utf8(rows->front().summary);
  }

  QTest::mouseClick(Part<QPushButton>(companion, "journal"), Qt::LeftButton);
  JournalWindow* shown = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* window = qobject_cast<JournalWindow*>(widget); window != nullptr && window->isVisible()) shown = window;
  }
  EXPECT_NE(shown, nullptr);
  CastFromNumbers(u"5", u"3");
  EXPECT_TRUE(Part(companion, "recorded")->text().isEmpty());  // the next reading is not recorded yet
  EXPECT_EQ(Part<QPushButton>(companion, "record")->text(), "記入占例");
  EXPECT_TRUE(Part<QPushButton>(companion, "record")->isEnabled());
  {
    auto journal = Journal::Open(file.toStdU16String());
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->Count().value(), 1);
  }

  // A reading loaded back from the journal is one recorded already.
  ASSERT_NE(shown, nullptr);
  shown->findChild<QTableView*>(QStringLiteral("list"))->selectRow(0);
  QTest::mouseClick(shown->findChild<QPushButton*>(QStringLiteral("load")), Qt::LeftButton);
  EXPECT_EQ(Part(companion, "recorded")->text(), "已記入占例簿，編號 1");
  EXPECT_EQ(Part<QPushButton>(companion, "record")->text(), "已記入");
  qunsetenv("QELVORA_JOURNAL");
}

// The visible texts of a 經文 section, its heading first.
QStringList SectionTexts(CompanionWindow* companion, int section) {
  auto* part = companion->findChild<QWidget*>(QStringLiteral("textSection%1").arg(section));
  if (part == nullptr) throw std::runtime_error("no section " + std::to_string(section));
  QStringList texts;
  for (QLabel* label : part->findChildren<QLabel*>()) {
    if (label->isVisibleTo(part)) texts.append(label->text());
  }
  return texts;
}

// The colour at the middle of a section's left edge, where the bar of the moving line's stands.
QColor LeftEdgeOf(CompanionWindow* companion, int section) {
  auto* part = companion->findChild<QWidget*>(QStringLiteral("textSection%1").arg(section));
  const QImage image = part->grab().toImage();
  return image.pixelColor(1, image.height() / 2);
}

TEST_F(CompanionWindowTest, TheClassicsTextsOfTheReadingWithTheMovingLineSetApart) {
  CompanionWindow* companion = OpenOnAReading();
  EXPECT_EQ(Part<QGroupBox>(companion, "texts")->title(), "經文");
  const QStringList primary = SectionTexts(companion, 0);
  ASSERT_EQ(primary.size(), 4);
  EXPECT_EQ(primary[0], "本卦　澤雷隨");
  EXPECT_EQ(primary[1], "卦辭　隨：元亨利貞，无咎。");
  EXPECT_TRUE(primary[2].startsWith("彖曰　隨，剛來而下柔")) << primary[2].toStdString();
  EXPECT_EQ(primary[3], "象曰　澤中有雷，隨；君子以嚮晦入宴息。");
  EXPECT_EQ(SectionTexts(companion, 1),
            QStringList({"動爻　九四", "爻辭　隨有獲，貞凶。有孚在道，以明，何咎？", "象曰　隨有獲，其義凶也。有孚在道，明功也。"}));
  EXPECT_EQ(SectionTexts(companion, 2),
            QStringList({"變卦　水雷屯", "卦辭　屯：元亨利貞。勿用有攸往，利建侯。", "象曰　雲雷，屯；君子以經綸。"}));
  EXPECT_EQ(SectionTexts(companion, 3), QStringList({"互卦　風山漸", "卦辭　漸：女歸吉，利貞。"}));

  // Only the moving line's is set apart, by a red bar, grey while out of date.
  EXPECT_EQ(LeftEdgeOf(companion, 1), QColor(192, 0, 0));
  for (int section : {0, 2, 3}) EXPECT_NE(LeftEdgeOf(companion, section), QColor(192, 0, 0)) << section;
  companion->SetOutOfDate(true);
  EXPECT_EQ(LeftEdgeOf(companion, 1), QColor(128, 128, 128));
  EXPECT_TRUE(SectionTexts(companion, 1)[1].startsWith("爻辭"));

  // The next cast brings its own texts.
  CastFromNumbers(u"8", u"8");  // 坤為地, line 8 + 巳 6 + 8 = 22, the fourth
  EXPECT_EQ(SectionTexts(companion, 1)[0], "動爻　六四");
  EXPECT_EQ(SectionTexts(companion, 0)[0], "本卦　坤為地");
}

// The texts scroll within a part of their own: the longest of them move
// nothing above it, and the window keeps its size.
TEST_F(CompanionWindowTest, TheTextsScrollAndNothingAboveThemMoves) {
  CompanionWindow* companion = Open();
  DateAndPillars();
  const auto geometry = [companion](const char* name) {
    auto* part = Part<QWidget>(companion, name);
    return QRect(part->mapTo(companion, QPoint(0, 0)), part->size());
  };
  CastFromNumbers(u"1", u"1");  // 乾為天: short lines
  const QSize size = companion->size();
  const QRect reading = geometry("reading"), terms = geometry("solarTerms"), texts = geometry("textsView");
  CastFromNumbers(u"8", u"8");  // 坤為地, with the longest 彖
  EXPECT_EQ(companion->size(), size);
  EXPECT_EQ(geometry("reading"), reading);
  EXPECT_EQ(geometry("solarTerms"), terms);
  EXPECT_EQ(geometry("textsView"), texts);

  auto* view = Part<QScrollArea>(companion, "textsView");
  QScrollBar* bar = view->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  EXPECT_EQ(bar->value(), 0);
  auto* last = Part<QWidget>(companion, "textSection3");
  EXPECT_GE(last->mapTo(view->viewport(), QPoint(0, 0)).y(), view->viewport()->height());  // below, at first
  view->ensureWidgetVisible(last);
  EXPECT_GT(bar->value(), 0);
  EXPECT_LT(last->mapTo(view->viewport(), QPoint(0, 0)).y(), view->viewport()->height());
  EXPECT_EQ(geometry("reading"), reading);
  CastFromNumbers(u"12", u"34");
  EXPECT_EQ(bar->value(), 0);  // a new reading reads from its top
}

// The tooltip of a drawn line where the mouse rests, as Qt asks for it.
QString ToolTipAt(HexagramView* view, int line) {
  const int pitch = view->height() > 60 ? 14 : 9;  // the large and the small drawing
  const QPoint at(view->width() / 3, (6 - line) * pitch + 2);
  QHelpEvent help(QEvent::ToolTip, at, view->mapToGlobal(at));
  QApplication::sendEvent(view, &help);
  const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
  QToolTip::hideText();
  return text;
}

TEST_F(CompanionWindowTest, EachDrawnLineSaysItsLabelAndText) {
  CompanionWindow* companion = OpenOnAReading();
  struct Case {
    const char* drawing;
    int line;
    QString tip;
  };
  const Case cases[] = {
      {"primaryLines", 4, "九四：隨有獲，貞凶。有孚在道，以明，何咎？"},
      {"primaryLines", 1, "初九：官有渝，貞吉。出門交有功。"},
      {"mutualLines", 4, "六四：鴻漸于木，或得其桷，无咎。"},
      {"changedLines", 6, "上六：乘馬班如，泣血漣如。"},
      {"oppositeLines", 1, "初六：幹父之蠱，有子，考无咎，厲終吉。"},  // 山風蠱, drawn small
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.drawing) + " " + std::to_string(c.line));
    EXPECT_EQ(ToolTipAt(Part<HexagramView>(companion, c.drawing), c.line), c.tip);
  }
  companion->SetOutOfDate(true);
  EXPECT_EQ(ToolTipAt(Part<HexagramView>(companion, "primaryLines"), 4),
            "輸入已更改，請重新計算\n九四：隨有獲，貞凶。有孚在道，以明，何咎？");
}

// 匯出 PDF… writes the printed page where the save dialog says, with the
// journal's note once the reading is the journal's.
TEST_F(CompanionWindowTest, ExportsThePrintedPageAsPdfWithTheJournalsNote) {
  const OwnJournal journal;
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  CompanionWindow* companion = Open();
  EXPECT_FALSE(Part<QPushButton>(companion, "pdf")->isEnabled());  // nothing to print before a cast
  EXPECT_FALSE(Part<QPushButton>(companion, "print")->isEnabled());
  DateAndPillars();
  CastFromNumbers(u"12", u"34");
  Part<QLineEdit>(companion, "question")->setText("問工作的去留");
  const QString plain = folder.filePath("plain.pdf");
  ChooseInFileDialog(plain);
  QTest::mouseClick(Part<QPushButton>(companion, "pdf"), Qt::LeftButton);
  const std::string text = PdfText(plain.toStdString());
  for (const char* expected : {"問工作的去留", "澤雷隨", "風山漸", "水雷屯", "隨有獲，貞凶。有孚在道，以明，何咎？"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  EXPECT_EQ(text.find("應驗"), std::string::npos);
  EXPECT_EQ(PdfPages(plain.toStdString()), 1);

  // Recorded, and a note written later in the journal: the page carries it.
  QTest::mouseClick(Part<QPushButton>(companion, "record"), Qt::LeftButton);
  {
    auto opened = Journal::Open(journal.File().toStdU16String());
    ASSERT_TRUE(opened);
    const auto recorded = opened->Get(1);
    ASSERT_TRUE(recorded);
    ASSERT_TRUE(opened->SetNote(recorded->row.uid, u"三月後轉職，果然順利。"));
  }
  const QString noted = folder.filePath("noted");  // the dialog adds .pdf
  ChooseInFileDialog(noted);
  QTest::mouseClick(Part<QPushButton>(companion, "pdf"), Qt::LeftButton);
  EXPECT_NE(PdfText((noted + ".pdf").toStdString()).find("三月後轉職，果然順利。"), std::string::npos);

  // The next cast is no journal's reading.
  CastFromNumbers(u"5", u"3");
  const QString next = folder.filePath("next.pdf");
  ChooseInFileDialog(next);
  QTest::mouseClick(Part<QPushButton>(companion, "pdf"), Qt::LeftButton);
  EXPECT_EQ(PdfText(next.toStdString()).find("三月後轉職"), std::string::npos);
}

TEST_F(CompanionWindowTest, APdfThatCannotBeWrittenIsAMessageAndNoFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  CompanionWindow* companion = OpenOnAReading();
  // The folder the dialog shows is gone by the time it answers.
  const QString gone = folder.filePath("gone");
  ASSERT_TRUE(QDir().mkdir(gone));
  WhenModalOpens<QFileDialog>([gone](QFileDialog* dialog) {
    testing_support::SelectFile(dialog, gone + "/reading.pdf");
    QDir(gone).removeRecursively();
    static_cast<QDialog*>(dialog)->accept();
  });
  QString message;
  WhenModalOpens<QMessageBox>([&message](QMessageBox* box) {
    message = box->text();
    box->accept();
  });
  QTest::mouseClick(Part<QPushButton>(companion, "pdf"), Qt::LeftButton);
  EXPECT_TRUE(message.startsWith("無法存檔")) << message.toStdString();
  EXPECT_TRUE(message.contains("gone/reading.pdf")) << message.toStdString();
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
  EXPECT_FALSE(QFile::exists("reading.pdf"));  // nor anywhere else the dialog might have looked

  // Cancelled, the dialog writes nothing and says nothing.
  WhenModalOpens<QFileDialog>([](QFileDialog* dialog) { static_cast<QDialog*>(dialog)->reject(); });
  QTest::mouseClick(Part<QPushButton>(companion, "pdf"), Qt::LeftButton);
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// 列印… through Qt's own print dialog, answered as a user printing to a file
// would (the machine has no printer): the dialog's file, never its default in the home.
TEST_F(CompanionWindowTest, PrintsThroughThePrintDialog) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  CompanionWindow* companion = OpenOnAReading();
  Part<QLineEdit>(companion, "question")->setText("搬家吉凶");
  const QString printed = folder.filePath("printed.pdf");
  const auto answer = [](const QString& file) {
    WhenModalOpens<QPrintDialog>([file](QPrintDialog* dialog) {
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
      if (name == nullptr || file.isEmpty()) {
        if (!file.isEmpty()) ADD_FAILURE() << "the print dialog has no file name";
        dialog->reject();
        return;
      }
      name->setText(file);
      dialog->accept();
    });
  };
  answer(printed);
  QTest::mouseClick(Part<QPushButton>(companion, "print"), Qt::LeftButton);
  const std::string text = PdfText(printed.toStdString());
  for (const char* expected : {"搬家吉凶", "澤雷隨", "水雷屯", "隨有獲，貞凶。"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  QFile::remove(printed);
  answer({});  // cancelled
  QTest::mouseClick(Part<QPushButton>(companion, "print"), Qt::LeftButton);
  EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

}  // namespace
}  // namespace qelvora
