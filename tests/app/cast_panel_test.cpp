// 起卦… and 例題… of the companion window, on the real windows: the casts by
// method reach the worksheet and 卦象 as its own two casts do, and the book's
// worked examples load as readings.

#include "app/cast_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

#include "app/example_chooser.h"
#include "app/settings_dialog.h"
#include "companion_fixture.h"
#include "journal/journal.h"
#include "journal/recording.h"
#include "print/poppler.h"
#include "support/files.h"
#include "support/text.h"
#include "support/widgets.h"
#include "worksheet/memory_worksheet.h"

namespace qelvora {
namespace {

using testing_support::Q;
using testing_support::Utf8;
using testing_support::WhenModalOpens;

class CastPanelTest : public CompanionWindowTest {
 protected:
  CastPanel* OpenPanel(CompanionWindow* companion) {
    QTest::mouseClick(Part<QPushButton>(companion, "castByMethod"), Qt::LeftButton);
    auto* panel = companion->findChild<CastPanel*>();
    if (panel == nullptr || !panel->isVisible()) throw std::runtime_error("no panel");
    return panel;
  }
  template <class Widget = QLineEdit>
  static Widget* In(CastPanel* panel, const char* name) {
    return Part<Widget>(panel, name);
  }
  static void Choose(CastPanel* panel, const char* combo, const QString& item) {
    auto* choice = In<QComboBox>(panel, combo);
    const int index = choice->findText(item);
    if (index < 0) throw std::runtime_error("no item " + item.toStdString());
    choice->setCurrentIndex(index);
  }
};

// At 2007-05-03 09:05 the hour is 巳, 6.
TEST_F(CastPanelTest, EveryMethodCastsOntoTheWorksheetIntoTheJournalAndOntoThePage) {
  const OwnJournal own;
  const QString journal_file = own.File();
  struct Case {
    const char* method;
    std::function<void(CastPanel*)> fill;
    QString preview;
    std::u16string_view id, inputs, upper_number, lower_number;
    QString primary, changed;
  };
  const Case cases[] = {
      {"三數",
       [](CastPanel* panel) {
         In(panel, "firstNumber")->setText("3");
         In(panel, "secondNumber")->setText("5");
         In(panel, "thirdNumber")->setText("8");
       },
       "上卦 離　下卦 巽　動爻 四爻：火風鼎 → 山風蠱", u"three", u"3 5 8", u"3", u"5", "火風鼎", "山風蠱"},
      // 7 above, 7 + 6 = 13 below and for the line: 巽, the first.
      {"一數", [](CastPanel* panel) { In(panel, "oneNumber")->setText("7"); },
       "上卦 艮　下卦 巽　動爻 初爻：山風蠱 → 山天大畜", u"one", u"7", u"7", u"13", "山風蠱", "山天大畜"},
      // 西 6 above; 林 8 and 寺 6 below; 20 strokes, the second line.
      {"字占", [](CastPanel* panel) { In(panel, "text")->setText("西林寺"); },
       "上卦 坎　下卦 坎　動爻 二爻：坎為水 → 水地比", u"text", u"西林寺", u"6", u"14", "坎為水", "水地比"},
      // 乾 1 and 東南 巽 5, with the hour 1 + 5 + 6 = 12: the top line.
      {"取象",
       [](CastPanel* panel) {
         Choose(panel, "upper", "乾");
         Choose(panel, "lower", "東南（巽）");
       },
       "上卦 乾　下卦 巽　動爻 上爻：天風姤 → 澤風大過", u"trigrams", u"乾 東南", u"1", u"5", "天風姤", "澤風大過"},
  };
  QTemporaryDir pages;
  ASSERT_TRUE(pages.isValid());
  CompanionWindow* companion = Open();
  DateAndPillars();
  CastPanel* panel = OpenPanel(companion);
  std::int64_t recorded = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    Choose(panel, "method", c.method);
    c.fill(panel);
    EXPECT_EQ(In<QLabel>(panel, "preview")->text(), c.preview);
    QTest::mouseClick(In<QPushButton>(panel, "cast"), Qt::LeftButton);

    // The worksheet's hexagram fields, as its own casts fill them.
    EXPECT_EQ(window_.Text(Field::Text20), u"本卦:" + c.primary.toStdU16String());
    EXPECT_EQ(window_.Text(Field::Text21), u"變卦:" + c.changed.toStdU16String());
    EXPECT_EQ(window_.Text(Combo1(1)), c.upper_number);
    EXPECT_EQ(window_.Text(Combo1(0)), c.lower_number);
    EXPECT_EQ(window_.Vars().CastMethod, c.id);
    EXPECT_EQ(window_.Vars().CastInputs, c.inputs);
    // 卦象, 複製 and 經文 read it.
    EXPECT_EQ(Part(companion, "primaryName")->text(), c.primary);
    EXPECT_EQ(Part(companion, "changedName")->text(), c.changed);
    EXPECT_FALSE(companion->IsOutOfDate());
    QTest::mouseClick(Part<QPushButton>(companion, "copy"), Qt::LeftButton);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("本卦:" + c.primary));
    EXPECT_EQ(Part<QWidget>(companion, "textSection0")->findChild<QLabel*>()->text(), "本卦　" + c.primary);

    // The printed page names the method and its inputs beside the hexagrams.
    const QString pdf = pages.filePath(QString::fromStdU16String(std::u16string(c.id)) + ".pdf");
    testing_support::ChooseInFileDialog(pdf);
    QTest::mouseClick(Part<QPushButton>(companion, "pdf"), Qt::LeftButton);
    const std::string page = testing_support::PdfText(pdf.toStdString());
    std::string named = std::string(c.method) + Utf8(c.inputs);  // pdftotext's text has no blanks
    std::erase(named, ' ');
    EXPECT_NE(page.find(named), std::string::npos) << named << "\n" << page;
    EXPECT_NE(page.find(c.primary.toStdString()), std::string::npos) << page;

    // 記入占例 keeps it with its method and inputs; loaded back, it is the same cast.
    QTest::mouseClick(Part<QPushButton>(companion, "record"), Qt::LeftButton);
    ASSERT_EQ(Part(companion, "recorded")->text(), QStringLiteral("已記入占例簿，編號 %1").arg(++recorded));
    auto journal = Journal::Open(journal_file.toStdU16String());
    ASSERT_TRUE(journal);
    const auto reading = journal->Get(recorded);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->row.summary, c.primary.toStdU16String() + u" → " + c.changed.toStdU16String());
    MemoryWorksheet loaded;
    LoadIntoWorksheet(*reading, loaded);
    EXPECT_EQ(loaded.Vars().CastMethod, c.id);
    EXPECT_EQ(loaded.Vars().CastInputs, c.inputs);
    EXPECT_EQ(LastCast(loaded), LastCast(window_));
  }
}

// The preview is what 起卦 would do: it follows the inputs and the hour the
// worksheet's pillars give, and says a refusal before it is met; a refused
// cast changes nothing.
TEST_F(CastPanelTest, ThePreviewFollowsTheInputsAndTheHourAndARefusalChangesNothing) {
  const OwnJournal journal;
  CompanionWindow* companion = Open();
  CastPanel* panel = OpenPanel(companion);
  Choose(panel, "method", "一數");
  EXPECT_TRUE(In<QLabel>(panel, "preview")->text().isEmpty());  // nothing typed yet
  In(panel, "oneNumber")->setText("7");
  EXPECT_EQ(In<QLabel>(panel, "preview")->text(), "Please Check Input Time");  // no hour before the pillars
  QString message;
  WhenModalOpens<QMessageBox>([&message](QMessageBox* box) {
    message = box->text();
    box->accept();
  });
  QTest::mouseClick(In<QPushButton>(panel, "cast"), Qt::LeftButton);
  EXPECT_EQ(message, "Please Check Input Time");
  EXPECT_TRUE(window_.Text(Field::Text20).empty());
  EXPECT_FALSE(companion->ShownReading().has_value());

  DateAndPillars();  // the worksheet's own buttons, the panel open
  EXPECT_EQ(In<QLabel>(panel, "preview")->text(), "上卦 艮　下卦 巽　動爻 初爻：山風蠱 → 山天大畜");
  In(panel, "oneNumber")->setText("７");  // full-width, as an input method types it
  EXPECT_EQ(In<QLabel>(panel, "preview")->text(), "上卦 艮　下卦 巽　動爻 初爻：山風蠱 → 山天大畜");

  const struct {
    const char* method;
    const char* input;
    const char* text;
    QString preview;
  } refusals[] = {
      {"一數", "oneNumber", "1.5", "「1.5」不是起卦之數"},
      {"三數", "firstNumber", "-3", "「-3」不是起卦之數"},
      {"字占", "text", "西？", "「？」沒有筆畫資料"},
      {"字占", "text", "西", "字占至少要有兩個字"},
  };
  In(panel, "secondNumber")->setText("5");
  In(panel, "thirdNumber")->setText("8");
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.text);
    Choose(panel, "method", refusal.method);
    In(panel, refusal.input)->setText(refusal.text);
    EXPECT_EQ(In<QLabel>(panel, "preview")->text(), refusal.preview);
  }
  CastFromNumbers(u"12", u"34");
  QTest::mouseClick(Part<QPushButton>(companion, "record"), Qt::LeftButton);
  const std::u16string primary = window_.Text(Field::Text20);
  const Variables vars = window_.Vars();
  WhenModalOpens<QMessageBox>([&message](QMessageBox* box) {
    message = box->text();
    box->accept();
  });
  QTest::mouseClick(In<QPushButton>(panel, "cast"), Qt::LeftButton);
  EXPECT_EQ(message, "字占至少要有兩個字");
  EXPECT_EQ(window_.Text(Field::Text20), primary);
  EXPECT_EQ(window_.Vars(), vars);
  EXPECT_EQ(Part(companion, "primaryName")->text(), "澤雷隨");
  EXPECT_EQ(Part<QPushButton>(companion, "record")->text(), "已記入");  // the same reading, recorded already
  EXPECT_FALSE(Part<QPushButton>(companion, "record")->isEnabled());
}

// 字占 counts by the stroke rule of 設定…, its preview too: 江 and 河 are 6
// and 8 strokes as written, 7 and 9 with 氵 counted as 水.
TEST_F(CastPanelTest, ATextIsCountedByTheStrokeRuleOfTheSettings) {
  const OwnSettings settings;
  testing_support::WriteFile(settings.Path(), "strokes = kangxi\n");
  CompanionWindow* companion = Open();
  CastPanel* panel = OpenPanel(companion);
  Choose(panel, "method", "字占");
  In(panel, "text")->setText("江河");
  EXPECT_EQ(In<QLabel>(panel, "preview")->text(), "上卦 艮　下卦 乾　動爻 四爻：山天大畜 → 火天大有");
  QTest::mouseClick(In<QPushButton>(panel, "cast"), Qt::LeftButton);
  EXPECT_EQ(window_.Vars().CastCounts, u"7 9");
  EXPECT_EQ(Part(companion, "primaryName")->text(), "山天大畜");

  WhenModalOpens<SettingsDialog>([](SettingsDialog* dialog) {
    dialog->findChild<QComboBox*>("strokes")->setCurrentIndex(0);  // written
    QTest::mouseClick(dialog->findChild<QPushButton*>("save"), Qt::LeftButton);
  });
  QTest::mouseClick(Part<QPushButton>(companion, "settingsButton"), Qt::LeftButton);
  ASSERT_EQ(companion->ShownRules().strokes, StrokeCount::Written);
  EXPECT_EQ(In<QLabel>(panel, "preview")->text(), "上卦 坎　下卦 坤　動爻 二爻：水地比 → 坎為水");
  QTest::mouseClick(In<QPushButton>(panel, "cast"), Qt::LeftButton);
  EXPECT_EQ(window_.Vars().CastCounts, u"6 8");
  EXPECT_EQ(Part(companion, "primaryName")->text(), "水地比");
}

// A cast by method is out of date by the worksheet's rule: the methods that
// add the hour when the hour changes, the others not.
TEST_F(CastPanelTest, ACastByMethodIsOutOfDateWhenItsInputsChange) {
  CompanionWindow* companion = Open();
  DateAndPillars();
  CastPanel* panel = OpenPanel(companion);
  In(panel, "firstNumber")->setText("3");
  In(panel, "secondNumber")->setText("5");
  In(panel, "thirdNumber")->setText("8");
  In(panel, "oneNumber")->setText("7");
  for (const auto& [method, adds_the_hour] : {std::pair{"三數", false}, std::pair{"一數", true}}) {
    SCOPED_TRACE(method);
    now_ = QDateTime(QDate(2007, 5, 3), QTime(9, 5, 7));
    DateAndPillars();
    Choose(panel, "method", method);
    QTest::mouseClick(In<QPushButton>(panel, "cast"), Qt::LeftButton);
    ASSERT_FALSE(companion->IsOutOfDate());
    now_ = QDateTime(QDate(2007, 5, 3), QTime(15, 5, 7));  // the 申 hour
    DateAndPillars();
    EXPECT_EQ(companion->IsOutOfDate(), adds_the_hour);
    EXPECT_EQ(window_.IsOutOfDate(Field::Text20), adds_the_hour);
  }
}

// The panel and the list of examples by keyboard alone: Tab and the arrow
// keys to choose, Space to press, Enter to cast, Escape to close. The keys go
// where each window keeps its focus: the screen's own focus is shared with
// the tests running beside this one.
TEST_F(CastPanelTest, UsableByKeyboardAlone) {
  CompanionWindow* companion = Open();
  DateAndPillars();
  QWidget* window = companion;
  const auto focus = [&window] { return window->focusWidget(); };
  const auto key = [&focus](Qt::Key k) {
    ASSERT_NE(focus(), nullptr);
    QTest::keyClick(focus(), k);
  };
  EXPECT_EQ(focus(), Part<QLineEdit>(companion, "question"));  // where 卦象 opens
  key(Qt::Key_Tab);
  ASSERT_EQ(focus(), Part<QPushButton>(companion, "castByMethod"));
  key(Qt::Key_Space);
  auto* panel = companion->findChild<CastPanel*>();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(panel->isVisible());
  window = panel;
  EXPECT_EQ(focus(), In<QComboBox>(panel, "method"));  // where the panel opens
  key(Qt::Key_Down);  // 三數 → 一數
  EXPECT_EQ(In<QComboBox>(panel, "method")->currentText(), "一數");
  key(Qt::Key_Tab);
  EXPECT_EQ(focus(), In(panel, "oneNumber"));
  QTest::keyClicks(focus(), "7");
  key(Qt::Key_Return);
  EXPECT_EQ(window_.Text(Field::Text20), u"本卦:山風蠱");
  EXPECT_EQ(Part(companion, "primaryName")->text(), "山風蠱");

  // 取象 by the arrow keys: the upper trigram 乾 as listed, the lower 南, the direction of 離.
  key(Qt::Key_Backtab);
  ASSERT_EQ(focus(), In<QComboBox>(panel, "method"));
  key(Qt::Key_Down);
  key(Qt::Key_Down);  // 一數 → 字占 → 取象
  key(Qt::Key_Tab);
  EXPECT_EQ(focus(), In<QComboBox>(panel, "upper"));
  key(Qt::Key_Tab);
  for (int i = 0; i < 8; ++i) key(Qt::Key_Down);  // past the eight names to the first direction
  EXPECT_EQ(In<QComboBox>(panel, "lower")->currentText(), "南（離）");
  key(Qt::Key_Return);
  EXPECT_EQ(window_.Text(Field::Text20), u"本卦:天火同人");
  EXPECT_EQ(window_.Vars().CastInputs, u"乾 南");
  key(Qt::Key_Escape);
  EXPECT_FALSE(panel->isVisible());

  // 例題…, the next control after 起卦…: Down to the second example, Enter loads it.
  window = companion;
  ASSERT_EQ(focus(), Part<QPushButton>(companion, "castByMethod"));
  key(Qt::Key_Tab);
  ASSERT_EQ(focus(), Part<QPushButton>(companion, "examples"));
  WhenModalOpens<ExampleChooser>([](ExampleChooser* chooser) {
    QTest::keyClick(chooser->focusWidget(), Qt::Key_Down);
    QTest::keyClick(chooser->focusWidget(), Qt::Key_Return);
  });
  key(Qt::Key_Space);
  EXPECT_EQ(window_.Question(), kWorkedExamples[1].title);
  EXPECT_EQ(Part(companion, "primaryName")->text(), Q(kWorkedExamples[1].primary));
}

// Each of the book's worked examples, chosen from the list, is a reading of
// its own: the book's hexagrams and moving line in the worksheet and 卦象,
// its moment as the book gives it, nothing left of the reading before.
TEST_F(CastPanelTest, EachWorkedExampleLoadsAsAReadingWithTheBooksMoment) {
  CompanionWindow* companion = Open();
  DateAndPillars();
  Click("Command5");
  ASSERT_FALSE(window_.Text(Field::Text13).empty());
  const std::map<std::u16string_view, QString> moments{
      {u"plum-blossom", "觀梅占　辰年十二月十七日申時"},
      {u"night-knock", "鄰夜扣門借物占　酉時"},
      {u"today", "今日動靜如何"},
      {u"old-man", "老人有憂色占　己丑日卯時"},
  };
  for (std::size_t row = 0; row < kWorkedExamples.size(); ++row) {
    const WorkedExample& example = kWorkedExamples[row];
    SCOPED_TRACE(Utf8(example.title));
    WhenModalOpens<ExampleChooser>([row](ExampleChooser* chooser) {
      auto* list = chooser->findChild<QListWidget*>();
      list->setCurrentRow(static_cast<int>(row));
      EXPECT_EQ(list->currentItem()->text(), ExampleLine(kWorkedExamples[row]));
      EXPECT_EQ(list->currentItem()->toolTip(), Q(kWorkedExamples[row].judgement));
      QTest::mouseClick(chooser->findChild<QPushButton*>("load"), Qt::LeftButton);
    });
    QTest::mouseClick(Part<QPushButton>(companion, "examples"), Qt::LeftButton);

    EXPECT_EQ(window_.Text(Field::Text20), u"本卦:" + std::u16string(example.primary));
    EXPECT_EQ(window_.Text(Field::Text21), u"變卦:" + std::u16string(example.changed));
    EXPECT_EQ(window_.Question(), example.title);
    EXPECT_TRUE(window_.Text(Field::Text13).empty());  // no Gregorian date: the book's moment only
    EXPECT_FALSE(window_.AnyOutOfDate());
    ASSERT_TRUE(companion->ShownReading().has_value());
    const Reading& reading = *companion->ShownReading();
    EXPECT_EQ(reading.primary.name, example.primary);
    EXPECT_EQ(reading.moving_line.Value(), example.moving_line);
    EXPECT_EQ(reading.mutual.name, example.mutual);
    EXPECT_EQ(reading.changed.name, example.changed);
    EXPECT_EQ(Part<QLineEdit>(companion, "question")->text(), Q(example.title));
    EXPECT_EQ(Part<QGroupBox>(companion, "solarTerms")->title(), "例題");
    const QString moment = Part(companion, "bookMoment")->text();
    EXPECT_TRUE(moment.endsWith("書中斷語：" + Q(example.judgement))) << moment.toStdString();
    if (const auto it = moments.find(example.id); it != moments.end()) {
      EXPECT_EQ(moment.section('\n', 0, 0), it->second);
    }
  }
  // The next cast of the worksheet's own is read by its clock's moment again.
  DateAndPillars();
  Click("Command5");
  EXPECT_EQ(Part<QGroupBox>(companion, "solarTerms")->title(), "節氣");
  EXPECT_TRUE(Part(companion, "previousTerm")->isVisible());
}

}  // namespace
}  // namespace qelvora
