#pragma once

// The worksheet window with its clock at a fixed moment, and its companion
// 卦象, for the tests that drive them together.

#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/companion_window.h"
#include "app/main_window.h"
#include "reading/reading.h"

namespace qelvora {

// The journal of the test's own, through QELVORA_JOURNAL, for as long as it lives.
class OwnJournal {
 public:
  OwnJournal() { qputenv("QELVORA_JOURNAL", File().toUtf8()); }
  ~OwnJournal() { qunsetenv("QELVORA_JOURNAL"); }
  QString File() const { return folder_.filePath(QStringLiteral("journal.sqlite3")); }

 private:
  QTemporaryDir folder_;
};

// The settings file of the test's own, through QELVORA_SETTINGS, for as long as it lives.
class OwnSettings {
 public:
  OwnSettings() { qputenv("QELVORA_SETTINGS", File().toUtf8()); }
  ~OwnSettings() { qunsetenv("QELVORA_SETTINGS"); }
  QString File() const { return folder_.filePath(QStringLiteral("settings.conf")); }
  std::filesystem::path Path() const { return File().toStdString(); }

 private:
  QTemporaryDir folder_;
};

// The worksheet window with its clock at a fixed moment, and its companion.
class CompanionWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  CompanionWindow* Open() {
    window_.findChild<QAction*>("nreading")->trigger();
    auto* companion = window_.findChild<CompanionWindow*>();
    if (companion == nullptr) throw std::runtime_error("no companion window");
    return companion;
  }

  // The part of a window (卦象, or its panel) by its name.
  template <class Widget = QLabel>
  static Widget* Part(const QObject* window, const char* name) {
    auto* widget = window->findChild<Widget*>(QString::fromLatin1(name));
    if (widget == nullptr) throw std::runtime_error(std::string("no part ") + name);
    return widget;
  }

  void Click(const char* button) { QTest::mouseClick(window_.findChild<QPushButton*>(button), Qt::LeftButton); }

  // 取得系統時間, 轉換陰曆時間 and 轉換干支 at the clock's moment.
  void DateAndPillars() {
    Click("Command3");
    Click("Command1");
    Click("Command2");
  }

  void CastFromNumbers(std::u16string_view lower, std::u16string_view upper) {
    window_.SetText(Combo1(0), lower);
    window_.SetText(Combo1(1), upper);
    Click("Command4");
  }

  // 卦象 on the reading of 12 and 34 at the clock's moment: 澤雷隨, its
  // fourth line moving, to 水雷屯, 互卦 風山漸.
  CompanionWindow* OpenOnAReading() {
    CompanionWindow* companion = Open();
    DateAndPillars();
    CastFromNumbers(u"12", u"34");
    return companion;
  }

  // What the window shows of its reading must be the reading of the worksheet's last cast.
  static Reading ExpectedReading(const Worksheet& sheet) {
    const Result<CastInput, NoCast> cast = LastCast(sheet);
    if (!cast) throw std::runtime_error("the worksheet shows no cast");
    return ReadingOf(*cast);
  }

  QDateTime now_{QDate(2007, 5, 3), QTime(9, 5, 7)};
  MainWindow window_{[this] { return now_; }};
};

}  // namespace qelvora
