// 卦象 under the rules of the schools, on real widgets: 設定… writes the
// settings file and changes the reading shown, says where it differs from the
// worksheet's and why, shows 流派對照 and 邊界, and 記入占例 keeps the rules.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QScreen>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/cast_panel.h"
#include "app/journal_window.h"
#include "app/settings_dialog.h"
#include "companion_fixture.h"
#include "journal/journal.h"
#include "journal/recording.h"
#include "session/ruled_reading.h"
#include "settings/settings_file.h"
#include "support/files.h"
#include "support/widgets.h"

namespace qelvora {
namespace {

using testing_support::Q;
using testing_support::WhenModalOpens;

class CompanionRulesTest : public CompanionWindowTest {
 protected:
  // 時間取卦 at 23:30 of 2007-05-03: under next-day the 4th's lunar day casts.
  CompanionWindow* OpenAtZiHour() {
    now_ = QDateTime(QDate(2007, 5, 3), QTime(23, 30, 0));
    CompanionWindow* companion = Open();
    DateAndPillars();
    Click("Command5");
    return companion;
  }

  // 設定… with the 子時 rule set to `choice`, saved.
  void ChooseZiHour(CompanionWindow* companion, int choice) {
    WhenModalOpens<SettingsDialog>([choice](SettingsDialog* dialog) {
      dialog->findChild<QComboBox*>("zi_hour")->setCurrentIndex(choice);
      QTest::mouseClick(dialog->findChild<QPushButton*>("save"), Qt::LeftButton);
    });
    QTest::mouseClick(Part<QPushButton>(companion, "settingsButton"), Qt::LeftButton);
  }

  // 占例簿, the journal's first reading selected and loaded; the journal window stays open.
  JournalWindow* LoadFirstRecorded(CompanionWindow* companion) {
    QTest::mouseClick(Part<QPushButton>(companion, "journal"), Qt::LeftButton);
    JournalWindow* journal = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* window = qobject_cast<JournalWindow*>(widget); window != nullptr && window->isVisible()) journal = window;
    }
    if (journal == nullptr) throw std::runtime_error("no journal window");
    EXPECT_TRUE(QTest::qWaitForWindowExposed(journal));
    journal->findChild<QTableView*>(QStringLiteral("list"))->selectRow(0);
    QTest::mouseClick(journal->findChild<QPushButton*>(QStringLiteral("load")), Qt::LeftButton);
    return journal;
  }

  OwnSettings settings_;
  OwnJournal journal_;
};

using std::chrono::hours;
using std::chrono::local_days;
using std::chrono::minutes;
using std::chrono::year;

// China kept summer time in 1988: 1988-07-15 12:00 on the clock is 11:00 standard time.
constexpr std::string_view kStandardInShanghai = "time_basis = standard\nzone = Asia/Shanghai\n";

TEST_F(CompanionRulesTest, SettingsChangeTheReadingAndSayWhyItDiffersFromTheWorksheets) {
  CompanionWindow* companion = OpenAtZiHour();
  const Reading same_day = *companion->ShownReading();
  EXPECT_EQ(same_day.primary, ExpectedReading(window_).primary) << "same-day is the worksheet's rule";
  EXPECT_FALSE(Part(companion, "differs")->isVisible());
  const std::u16string worksheet_day = window_.Text(Field::Text3);

  ChooseZiHour(companion, 1);  // next-day
  EXPECT_EQ(ReadSettings(settings_.Path()).rules.zi_hour, ZiHour::NextDay);
  EXPECT_EQ(companion->ShownRules().zi_hour, ZiHour::NextDay);

  // The reading of the 4th's lunar day, as the core casts it under the rule; the worksheet stays.
  Rules rules = companion->ShownRules();
  rules.number_order = NumberOrder::LowerFirst;
  const Result<RuledReading, Stop> expected = RunRuledReading(
      rules, {std::chrono::local_days{std::chrono::year{2007} / 5 / 3} + std::chrono::hours{23} + std::chrono::minutes{30},
              std::nullopt});
  ASSERT_TRUE(expected);
  EXPECT_EQ(*companion->ShownReading(), expected->under.reading);
  EXPECT_NE(companion->ShownReading()->primary, same_day.primary);
  EXPECT_EQ(window_.Text(Field::Text3), worksheet_day);
  EXPECT_TRUE(Part(companion, "differs")->isVisible());
  EXPECT_TRUE(Part(companion, "differs")->text().contains(QStringLiteral("與工作表的卦不同")));
  EXPECT_TRUE(Part(companion, "differs")->text().contains(QStringLiteral("子時 次日")));
  EXPECT_TRUE(Part(companion, "rulesLine")->text().startsWith(Q(RulesLine(companion->ShownRules()))));
  EXPECT_EQ(Part(companion, "sheetPillar2")->text(), Q(expected->sheet.Text(Field::Text3)));

  ChooseZiHour(companion, 0);  // same-day again
  EXPECT_EQ(companion->ShownReading()->primary, same_day.primary);
  EXPECT_FALSE(Part(companion, "differs")->isVisible());
}

// 流派對照 under the reading: a row for each other choice, those that change
// the reading in bold; 邊界 near midnight.
TEST_F(CompanionRulesTest, ShowsTheOtherSchoolsAndTheBoundaryNear) {
  now_ = QDateTime(QDate(2007, 5, 3), QTime(23, 50, 0));
  CompanionWindow* companion = Open();
  DateAndPillars();
  Click("Command5");
  auto* schools = Part<QTableWidget>(companion, "schools");
  ASSERT_EQ(schools->rowCount(), 7);  // every other choice but the number order, which the boxes keep
  int bold = 0;
  for (int row = 0; row < schools->rowCount(); ++row) {
    const QString said = schools->item(row, 1)->text();
    const bool changes = said != QStringLiteral("無影響") && said != Q(kSolarTimeNeedsLongitude);
    EXPECT_EQ(schools->item(row, 0)->font().bold(), changes) << row;
    bold += changes;
    if (schools->item(row, 0)->text() == QStringLiteral("子時 次日")) {
      EXPECT_TRUE(schools->item(row, 1)->text().startsWith(QStringLiteral("四柱"))) << "the 4th's day pillar";
    }
  }
  EXPECT_GE(bold, 2);  // next-day and split at least
  EXPECT_TRUE(Part(companion, "boundaries")->text().startsWith(QStringLiteral("近午夜交界：2007-05-04 00:00:00 +08:00，10 分鐘後")));
  EXPECT_TRUE(Part(companion, "boundaries")->isVisible());
  EXPECT_LE(companion->height(), companion->screen()->availableGeometry().height()) << "the window fits the screen";
}

// 記入占例 records the reading 卦象 shows, cast again under its rules, with them.
TEST_F(CompanionRulesTest, RecordKeepsTheReadingShownWithItsRules) {
  CompanionWindow* companion = OpenAtZiHour();
  ChooseZiHour(companion, 1);
  QTest::mouseClick(Part<QPushButton>(companion, "record"), Qt::LeftButton);
  ASSERT_TRUE(Part(companion, "recorded")->text().startsWith(QStringLiteral("已記入占例簿")));

  Result<Journal, JournalFailure> journal = Journal::Open(journal_.File().toStdString());
  ASSERT_TRUE(journal);
  const auto rows = journal->List(Page{});
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  const auto recorded = journal->Get(rows->front().id);
  ASSERT_TRUE(recorded);
  EXPECT_EQ(recorded->fields[IndexOf(Field::Text3)], companion->ShownWorksheet().Text(Field::Text3));
  EXPECT_NE(recorded->fields[IndexOf(Field::Text3)], window_.Text(Field::Text3));
  const std::optional<RecordedRules> rules = RulesOfRecording(*recorded);
  ASSERT_TRUE(rules);
  EXPECT_EQ(rules->rules.zi_hour, ZiHour::NextDay);
  EXPECT_EQ(rules->entered, std::chrono::local_days{std::chrono::year{2007} / 5 / 3} + std::chrono::hours{23} +
                                std::chrono::minutes{30});
  EXPECT_EQ(recorded->row.summary.substr(0, companion->ShownReading()->primary.name.size()),
            companion->ShownReading()->primary.name);
}

// A reading loaded back from the journal is read under the rules it was cast
// with, whatever the settings say now, until the next cast.
TEST_F(CompanionRulesTest, AReadingLoadedBackIsReadUnderItsOwnRules) {
  CompanionWindow* companion = OpenAtZiHour();
  ChooseZiHour(companion, 1);
  const Reading next_day = *companion->ShownReading();
  QTest::mouseClick(Part<QPushButton>(companion, "record"), Qt::LeftButton);
  ChooseZiHour(companion, 0);
  ASSERT_NE(companion->ShownReading()->primary, next_day.primary);

  JournalWindow* journal = LoadFirstRecorded(companion);
  EXPECT_EQ(*companion->ShownReading(), next_day);
  EXPECT_EQ(companion->ShownRules().zi_hour, ZiHour::NextDay);
  EXPECT_TRUE(Part(companion, "rulesLine")->text().contains(QStringLiteral("子時 次日")));

  Click("Command5");  // a new cast is read under the settings again
  EXPECT_EQ(companion->ShownRules().zi_hour, ZiHour::SameDay);
  journal->close();
}

// A reading recorded under standard time keeps the worksheet cast at the
// time used; loaded back, it is read at the moment entered, not shifted again.
TEST_F(CompanionRulesTest, AReadingRecordedUnderStandardTimeLoadsBackAtItsOwnMoment) {
  testing_support::WriteFile(settings_.Path(), std::string(kStandardInShanghai));
  now_ = QDateTime(QDate(1988, 7, 15), QTime(12, 0, 0));
  CompanionWindow* companion = Open();
  DateAndPillars();
  Click("Command5");
  ASSERT_TRUE(companion->ShownReading());
  ASSERT_EQ(companion->ShownWorksheet().Text(Field::Text16), u"11") << "cast at the standard time";
  const Reading recorded = *companion->ShownReading();
  const FieldTexts recorded_fields = FieldsOf(companion->ShownWorksheet());
  const QString recorded_pillar = Part(companion, "sheetPillar3")->text();
  const QString recorded_terms = Part(companion, "previousTerm")->text();
  QTest::mouseClick(Part<QPushButton>(companion, "record"), Qt::LeftButton);
  ASSERT_TRUE(Part(companion, "recorded")->text().startsWith(QStringLiteral("已記入占例簿")));
  CastFromNumbers(u"12", u"34");  // another reading shown before loading
  ASSERT_NE(companion->ShownReading()->primary, recorded.primary);

  JournalWindow* journal = LoadFirstRecorded(companion);
  ASSERT_TRUE(companion->ShownReading());
  EXPECT_EQ(*companion->ShownReading(), recorded);
  EXPECT_EQ(FieldsOf(companion->ShownWorksheet()), recorded_fields);
  EXPECT_EQ(Part(companion, "sheetPillar3")->text(), recorded_pillar);
  EXPECT_EQ(Part(companion, "previousTerm")->text(), recorded_terms);
  const std::optional<RecordedRules> rules = companion->ShownRecordedRules();
  ASSERT_TRUE(rules);
  EXPECT_EQ(rules->entered, local_days{year{1988} / 7 / 15} + hours{12});
  EXPECT_EQ(rules->rules.time_basis, TimeBasis::Standard);
  journal->close();
}

// A cast by method reads the worksheet's moment too: under standard time the
// hour 一數 adds is the standard time's, and 流派對照 compares it.
TEST_F(CompanionRulesTest, ACastByMethodFollowsTheRulesAndIsCompared) {
  testing_support::WriteFile(settings_.Path(), std::string(kStandardInShanghai));
  now_ = QDateTime(QDate(1988, 7, 15), QTime(13, 30, 0));  // 未 on the clock, 午 in standard time
  CompanionWindow* companion = Open();
  DateAndPillars();
  QTest::mouseClick(Part<QPushButton>(companion, "castByMethod"), Qt::LeftButton);
  auto* panel = Part<CastPanel>(companion, "castPanel");
  auto* method = Part<QComboBox>(panel, "method");
  method->setCurrentIndex(method->findText(QStringLiteral("一數")));
  Part<QLineEdit>(panel, "oneNumber")->setText(QStringLiteral("7"));
  QTest::mouseClick(Part<QPushButton>(panel, "cast"), Qt::LeftButton);
  ASSERT_TRUE(companion->ShownReading());
  const Reading as_cast = ExpectedReading(window_);

  const Result<RuledReading, Stop> expected =
      RunRuledReading(companion->ShownRules(), {local_days{year{1988} / 7 / 15} + hours{13} + minutes{30}, std::nullopt,
                                                OneNumberInput{u"7"}});
  ASSERT_TRUE(expected);
  EXPECT_EQ(*companion->ShownReading(), expected->under.reading);
  EXPECT_NE(companion->ShownReading()->primary, as_cast.primary);
  EXPECT_TRUE(Part(companion, "differs")->isVisible());
  EXPECT_TRUE(Part(companion, "differs")->text().contains(QStringLiteral("12:30")));

  auto* schools = Part<QTableWidget>(companion, "schools");
  EXPECT_TRUE(Part<QGroupBox>(companion, "comparison")->isVisible());
  bool clock_compared = false;
  for (int row = 0; row < schools->rowCount(); ++row) {
    if (schools->item(row, 0)->text() != QStringLiteral("時間 鐘錶")) continue;
    clock_compared = true;
    EXPECT_TRUE(schools->item(row, 1)->text().contains(QStringLiteral("本卦"))) << "the clock's hour casts another";
  }
  EXPECT_TRUE(clock_compared);
}

// A settings file that cannot be written is said in a message box; the rules
// and the file stay as they were.
TEST_F(CompanionRulesTest, ASettingsFileThatCannotBeSavedIsToldAndNothingChanges) {
  testing_support::WriteFile(settings_.Path(), "zi_hour = same-day\nno entry here\n");
  CompanionWindow* companion = OpenAtZiHour();
  EXPECT_TRUE(Part(companion, "rulesLine")->text().contains(QStringLiteral("設定檔")))
      << "the file's message is shown under the rules";
  QString told;
  WhenModalOpens<SettingsDialog>([&told](SettingsDialog* dialog) {
    WhenModalOpens<QMessageBox>([&told](QMessageBox* box) {
      told = box->text();
      box->accept();
    });
    dialog->findChild<QComboBox*>("zi_hour")->setCurrentIndex(1);
    QTest::mouseClick(dialog->findChild<QPushButton*>("save"), Qt::LeftButton);
  });
  QTest::mouseClick(Part<QPushButton>(companion, "settingsButton"), Qt::LeftButton);
  EXPECT_TRUE(told.contains(QStringLiteral("設定未存"))) << told.toStdString();
  EXPECT_EQ(companion->ShownRules().zi_hour, ZiHour::SameDay);
  EXPECT_EQ(testing_support::FileBytes(settings_.Path()), "zi_hour = same-day\nno entry here\n");
}

TEST_F(CompanionRulesTest, AValueNoRuleTakesIsSaidAndTheDialogStaysOpen) {
  CompanionWindow* companion = OpenAtZiHour();
  bool stayed_open = false;
  QString said;
  WhenModalOpens<SettingsDialog>([&](SettingsDialog* dialog) {
    dialog->findChild<QLineEdit*>("longitude")->setText(QStringLiteral("east"));
    QTest::mouseClick(dialog->findChild<QPushButton*>("save"), Qt::LeftButton);
    stayed_open = dialog->isVisible();
    said = dialog->findChild<QLabel*>("problem")->text();
    dialog->reject();
  });
  QTest::mouseClick(Part<QPushButton>(companion, "settingsButton"), Qt::LeftButton);
  EXPECT_TRUE(stayed_open);
  EXPECT_TRUE(said.startsWith(QStringLiteral("「east」不是 longitude 的值"))) << said.toStdString();
  EXPECT_FALSE(std::filesystem::exists(settings_.Path()));
}

}  // namespace
}  // namespace qelvora
