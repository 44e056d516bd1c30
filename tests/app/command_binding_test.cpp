// Which command each button and menu entry of the real window runs. Every
// control is used once on a fresh window set up so that every command runs to
// its end, and each command leaves a mark that no other leaves: a button bound
// to the wrong command, or to two, leaves the wrong set of marks.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <set>
#include <string>

#include "app/companion_window.h"
#include "app/main_window.h"
#include "support/text.h"
#include "support/widgets.h"

namespace qelvora {
namespace {

using testing_support::Utf8;

// What a window shows and keeps after one control was used.
struct After {
  const MainWindow& window;
  int clock_reads;
  bool save_dialog_opened;
  bool program_ended;
};

struct Mark {
  const char* command;
  std::function<bool(const After&)> left;
};

// On the worksheet FillIn sets up, each command's own effect, by the command's name.
const Mark kMarks[] = {
    {"TakeSystemTime",  // 取得系統時間
     [](const After& a) { return a.clock_reads > 0 && a.window.Text(Field::Text18) == u"5:7"; }},
    {"ConvertToLunar",  // 轉換陰曆時間: lunar 1999, 11, 25
     [](const After& a) { return a.window.Text(Field::Text12) == u"25"; }},
    {"ComputeFourPillars",  // 轉換干支: the day 戊午 lies in the decade void of 子丑
     [](const After& a) { return a.window.Text(Field::Text19) == u"子丑"; }},
    {"CastFromChosenNumbers",  // 心易加時辰: 7 over 5
     [](const After& a) { return a.window.Vars().NumberCastFlag == 1 && a.window.Text(Field::Text20) == u"本卦:山風蠱"; }},
    {"CastFromDateAndHour",  // 時間取卦: no year branch or hour yet, month 3 and no day
     [](const After& a) {
       return a.window.Vars().TimeCastFlag == 1 && a.window.Text(Combo1(1)) == u"3" && a.window.Text(Combo1(0)) == u"3";
     }},
    {"SaveReport",  // 檔案
     [](const After& a) { return a.save_dialog_opened; }},
    {"Quit",  // 結束
     [](const After& a) { return a.program_ended; }},
    {"ShowCompanion",  // 卦象
     [](const After& a) {
       const auto* companion = a.window.findChild<CompanionWindow*>();
       return companion != nullptr && companion->isVisible();
     }},
};

// 2000-01-01 at noon typed in, the lunar month and the hour pillar filled in
// by hand, the lunar day and the void branches left empty, and the trigram
// numbers 5 (lower) and 7 (upper) chosen.
void FillIn(MainWindow& window) {
  const std::pair<Field, std::u16string_view> texts[] = {
      {Field::Text13, u"2000"}, {Field::Text14, u"1"}, {Field::Text15, u"1"}, {Field::Text16, u"12"},
      {Field::Text18, u"0:0"},  {Field::Text10, u"2000"}, {Field::Text11, u"3"}, {Field::Text17, u"戊午"},
      {Combo1(0), u"5"},        {Combo1(1), u"7"},
  };
  for (const auto& [field, text] : texts) window.SetText(field, text);
}

// Answers every modal window while it runs: the save dialog with path, any
// other one (a message box) by closing it and keeping its text.
class ModalAnswerer {
 public:
  explicit ModalAnswerer(QString path) : path_(std::move(path)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Answer(); });
    poll_.start(10);
  }

  bool SaveDialogOpened() const { return save_dialog_opened_; }
  const QStringList& Messages() const { return messages_; }

 private:
  void Answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      save_dialog_opened_ = true;
      testing_support::SelectFile(dialog, path_);
      static_cast<QDialog*>(dialog)->accept();  // public in QDialog
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages_.append(box->text());
      box->close();
    } else if (modal != nullptr) {
      modal->close();
    }
  }

  QString path_;
  QTimer poll_;
  bool save_dialog_opened_ = false;
  QStringList messages_;
};

TEST(CommandBinding, EachButtonAndMenuEntryRunsItsOwnCommand) {
  struct Control {
    const char* name;     // the button's or the menu entry's object name
    const char* command;  // the mark only its command leaves
  };
  const Control controls[] = {
      {"Command3", "TakeSystemTime"},        {"Command1", "ConvertToLunar"},
      {"Command2", "ComputeFourPillars"},    {"Command4", "CastFromChosenNumbers"},
      {"Command5", "CastFromDateAndHour"},   {"nfile", "SaveReport"},
      {"nend", "Quit"},                      {"nreading", "ShowCompanion"},
  };
  for (const Control& control : controls) {
    SCOPED_TRACE(control.name);
    int clock_reads = 0;
    MainWindow window([&clock_reads] {
      ++clock_reads;
      return QDateTime(QDate(2007, 5, 3), QTime(9, 5, 7));
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    FillIn(window);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString report = folder.filePath("reading.txt");
    ModalAnswerer answerer(report);
    bool program_ended = false;
    if (auto* button = window.findChild<QPushButton*>(control.name)) {
      QTest::mouseClick(button, Qt::LeftButton);
    } else {
      auto* entry = window.findChild<QAction*>(control.name);
      ASSERT_NE(entry, nullptr);
      // Run in the event loop, so that ending the program can be seen: the
      // loop then returns 0, and otherwise the closing timer's -1.
      QTimer::singleShot(0, entry, [entry, &window] {
        entry->trigger();
        QTimer::singleShot(0, &window, [] { QCoreApplication::exit(-1); });  // dropped with the window
      });
      program_ended = QApplication::exec() == 0;
    }

    EXPECT_TRUE(answerer.Messages().isEmpty()) << answerer.Messages().join(", ").toStdString();
    const After after{window, clock_reads, answerer.SaveDialogOpened(), program_ended};
    std::set<std::string> left;
    for (const Mark& mark : kMarks) {
      if (mark.left(after)) left.insert(mark.command);
    }
    EXPECT_EQ(left, std::set<std::string>{control.command});
    EXPECT_EQ(QFile::exists(report), std::string(control.command) == "SaveReport");
  }
}

}  // namespace
}  // namespace qelvora
