/*
 * Drives the real main window through Qt's event system and checks what a user would see, hear
 * from a screen reader or get in a saved file. A fixture owns one shown window with a scripted
 * clock, and tests look controls up by object name, then click or type into them and compare
 * widgets with the worksheet's field texts. A second fixture builds on it by running a complete
 * calculation first, so that later edits can make results out of date. Calls that open a modal
 * dialog block, so the handler that answers the dialog is registered before the call. Some tests
 * use no fixture because they need only a line box, a locale or an in-memory worksheet.
 */
#include "app/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <deque>
#include <set>
#include <stdexcept>
#include <vector>

#include "app/companion_window.h"
#include "app/journal_window.h"
#include "app/line_box.h"
#include "app/startup.h"
#include "app/window_layout.h"
#include "worksheet/memory_worksheet.h"
#include "report/report_writer.h"
#include "support/files.h"
#include "support/text.h"
#include "support/widgets.h"

namespace qelvora {
namespace {

using testing_support::ChooseInFileDialog;
using testing_support::SelectFile;
using testing_support::Q;
using testing_support::Type;
using testing_support::Utf8;
using testing_support::WhenModalOpens;

// The text a field's widget shows: a text box's, a combo box's or a line box's.
QString ShownText(const QWidget* widget) {
  // The casts are tried in turn and the last one is used unchecked, so the widget must be a combo
  // box, a line box or a line edit.
  if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
  if (const auto* line = qobject_cast<const LineBox*>(widget)) return line->text();
  return qobject_cast<const QLineEdit*>(widget)->text();
}

// Runs the application's event loop until something ends it; -1 when nothing does.
int RunEventLoop() {
  // The timer is local, so a loop that ends in time destroys it and it cannot stop a later loop.
  // Callers queue their closing action with a zero timer first, because exec() blocks; the
  // program's own ending then gives 0 and the guard gives -1 after 5000 ms.
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
  guard.start(5000);
  return QApplication::exec();
}

// Gives each test a fresh window and a clock it can script. The clock members are declared before
// the window, so they exist before its clock callback can run and outlive it on destruction.
class MainWindowTest : public ::testing::Test {
 protected:
  // Focus, hit testing and popups depend on a window that is really on screen, so the test waits
  // for exposure. A fatal failure here keeps the test body from running.
  void SetUp() override {
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  }

  // Searches the window's whole widget tree by object name and by type, so a control of the wrong
  // type counts as missing. Throwing makes the test fail with the control's name instead of going
  // on with a null pointer.
  template <class Widget = QWidget>
  Widget* Control(std::u16string_view name) {
    auto* widget = window_.findChild<Widget*>(Q(name));
    if (widget == nullptr) throw std::runtime_error("no control " + Utf8(name));
    return widget;
  }

  QWidget* Client() { return window_.centralWidget(); }

  std::deque<QDateTime> clock_readings_{QDateTime(QDate(2007, 5, 3), QTime(9, 5, 7))};  // one per reading, the last stays
  int clock_reads_ = 0;
  // Counts each reading and copies the front before popping it. With two readings queued the first
  // call returns the first and drops it, and later calls keep returning the second. The queue must
  // never be assigned empty, since front() is taken without a check.
  MainWindow window_{[this] {
    ++clock_reads_;
    const QDateTime now = clock_readings_.front();
    if (clock_readings_.size() > 1) clock_readings_.pop_front();
    return now;
  }};
};

TEST_F(MainWindowTest, OpensWithTheInitialFieldsAndLists) {
  // Each field is read twice, from its widget and through the worksheet interface, so a mismatch
  // between the two shows up as well as a wrong initial text.
  for (const FieldInfo& info : kFieldTable) {
    SCOPED_TRACE(Utf8(info.name));
    QWidget* widget = Control(info.name);
    EXPECT_EQ(ShownText(widget), Q(info.initial_text));
    EXPECT_EQ(window_.Text(info.field), info.initial_text);
    EXPECT_EQ(widget->isEnabled(), info.enabled);
  }
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(Control(InfoOf(Combo2(i)).name)->isEnabled());
    EXPECT_FALSE(Control(InfoOf(Combo3(i)).name)->isEnabled());
  }
  for (std::u16string_view name : {u"Combo1(0)", u"Combo1(1)"}) {
    const auto* combo = Control<QComboBox>(name);
    // Stops the test on a wrong count before the rows are read. Row 0 must hold 1 and row 98 must
    // hold 99.
    ASSERT_EQ(combo->count(), 99);
    for (int i = 0; i < 99; ++i) EXPECT_EQ(combo->itemText(i), QString::number(i + 1));
    EXPECT_TRUE(combo->isEditable());
  }
  EXPECT_EQ(window_.Vars(), Variables{});
}

TEST_F(MainWindowTest, IsAFixedWindowWithTitleMinimiseAndClose) {
  EXPECT_EQ(window_.windowTitle(), "Qelvora");
  EXPECT_EQ(window_.objectName(), "Form1");
  const Qt::WindowFlags flags = window_.windowFlags();
  EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(Client()->size(), QSize(542, 436));
  // Equal minimum and maximum sizes are what stop the user from resizing the window.
  EXPECT_EQ(window_.minimumSize(), window_.maximumSize());

  const QList<QAction*> entries = window_.menuBar()->actions();
  // Fatal, because the entries are indexed right after it.
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entries[0]->text(), "檔案");
  EXPECT_EQ(entries[1]->text(), "結束");
  EXPECT_EQ(entries[2]->text(), "卦象");
  for (const QAction* entry : entries) {
    EXPECT_EQ(entry->menu(), nullptr);  // acts at once, no sub-menu
    EXPECT_TRUE(entry->isEnabled());
  }
  for (const QPushButton* button : Client()->findChildren<QPushButton*>()) EXPECT_TRUE(button->isEnabled());
}

// What a screen reader says for a widget, a menu entry or anything else it can reach.
QString SpokenName(QAccessibleInterface* accessible) {
  // A null interface becomes an empty name, so an unreachable widget shows as a failed comparison
  // and not as a crash.
  return accessible != nullptr ? accessible->text(QAccessible::Name) : QString();
}
QString SpokenName(QObject* object) { return SpokenName(QAccessible::queryAccessibleInterface(object)); }

TEST_F(MainWindowTest, EveryControlIsNamedForAScreenReader) {
  struct Case {
    std::u16string_view control;
    const char* name;
  };
  const Case cases[] = {
      {u"Text13", "西曆年"},      {u"Text11", "陰曆月"},      {u"Text1", "年柱"},          {u"Text19", "空亡"},
      {u"Combo1(0)", "下卦數"},   {u"Combo1(1)", "上卦數"},   {u"Combo2(0)", "本卦初爻"},  {u"Combo3(5)", "變卦上爻"},
      {u"Text20", "本卦"},        {u"Text21", "變卦"},        {u"Command3", "取得系統時間"}, {u"Command4", "心易加時辰"},
      {u"Command5", "時間取卦"},  {u"Frame1", "起卦"},        {u"Label1", "時"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.control));
    EXPECT_EQ(Control(c.control)->accessibleName(), QString::fromUtf8(c.name));
  }
  // Every field is spoken by the role the core gives it where it takes the
  // focus: a number box in its entry (Qt on Linux speaks a combo box itself
  // by its text).
  for (const FieldInfo& info : kFieldTable) {
    SCOPED_TRACE(Utf8(info.name));
    QWidget* widget = Control(info.name);
    // The entry inside an editable combo box is a widget of its own, so its spoken name has to be
    // looked up separately from the box's.
    if (auto* combo = qobject_cast<QComboBox*>(widget)) widget = combo->lineEdit();
    EXPECT_EQ(SpokenName(widget), Q(info.role));
  }
  EXPECT_EQ(SpokenName(Control(u"Command2")), "轉換干支");

  // Every control has a name, and no two that can take the focus share one.
  QStringList focusable_names;
  // The generic parameter lets one lambda walk both layout tables even if their array types
  // differ, while the names pile up in one list. Uniqueness is therefore checked across the window
  // and the frame together.
  const auto name_all = [&](const auto& table) {
    for (const ControlLayout& control : table) {
      const QWidget* widget = Control(control.name);
      EXPECT_FALSE(widget->accessibleName().isEmpty()) << Utf8(control.name);
      // Controls that refuse the focus must have a name but may share it, so they stay out of the
      // uniqueness check.
      if (widget->focusPolicy() != Qt::NoFocus) focusable_names.append(widget->accessibleName());
    }
  };
  name_all(kWindowControls);
  name_all(kFrameControls);
  // The set drops duplicates, so two controls with the same name make the list one longer than the
  // set. The joined list is printed to show which name repeats.
  EXPECT_EQ(focusable_names.size(), QSet<QString>(focusable_names.begin(), focusable_names.end()).size())
      << focusable_names.join(' ').toStdString();

  QAccessibleInterface* menu_bar = QAccessible::queryAccessibleInterface(window_.menuBar());
  ASSERT_NE(menu_bar, nullptr);
  ASSERT_EQ(menu_bar->childCount(), 3);
  EXPECT_EQ(SpokenName(menu_bar->child(0)), "檔案");
  EXPECT_EQ(SpokenName(menu_bar->child(1)), "結束");
  EXPECT_EQ(SpokenName(menu_bar->child(2)), "卦象");
}

TEST_F(MainWindowTest, ControlsStandAtTheirPixelPlaces) {
  struct Case {
    std::u16string_view name;
    // A twip is 1/1440 inch, so at 96 pixels to the inch one pixel is 1440 / 96 = 15 twips; 360
    // twips become 24 pixels.
    QRect in_client;  // at 100 %: twips / 15
  };
  // Text9 starts at y = 480, below the client area's height of 436, so it has a place in the
  // layout without being in view.
  const Case cases[] = {
      {u"Label1", {360, 0, 25, 17}},       {u"Command3", {24, 24, 121, 25}},
      {u"Text18", {424, 24, 65, 25}},      {u"Label4", {424, 64, 49, 17}},
      {u"Text19", {424, 88, 65, 25}},      {u"Frame1", {8, 120, 529, 273}},
      {u"Combo1(0)", {24, 128, 81, 20}},   {u"Combo1(1)", {168, 128, 81, 20}},
      {u"Command5", {424, 128, 81, 25}},   {u"Text20", {96, 160, 129, 26}},
      {u"Text21", {296, 160, 129, 26}},    {u"Combo2(5)", {120, 192, 105, 20}},
      {u"Combo2(0)", {120, 352, 105, 20}}, {u"Combo3(0)", {320, 352, 105, 20}},
      {u"Label3", {8, 400, 529, 33}},      {u"Text9", {440, 480, 97, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    const QWidget* widget = Control(c.name);
    // mapTo() converts to client coordinates, which makes the comparison independent of which
    // widget is the control's direct parent.
    EXPECT_EQ(QRect(widget->mapTo(Client(), QPoint(0, 0)), widget->size()), c.in_client);
  }
}

TEST_F(MainWindowTest, ShowsWhatLiesOverTheFrameAndHidesWhatLiesBeneath) {
  // Returns the topmost visible child at the control's centre, which is the control itself only
  // when nothing covers it there.
  const auto top_at = [this](std::u16string_view name) {
    const QWidget* widget = Control(name);
    return Client()->childAt(widget->mapTo(Client(), widget->rect().center()));
  };
  for (std::u16string_view name : {u"Label5", u"Label6", u"Label7"}) {
    SCOPED_TRACE(Utf8(name));
    EXPECT_EQ(top_at(name), Control(u"Frame1"));
  }
  for (std::u16string_view name : {u"Combo1(0)", u"Text21", u"Combo2(3)"}) {
    SCOPED_TRACE(Utf8(name));
    QWidget* widget = Control(name);
    QWidget* top = top_at(name);
    // An editable combo box is covered by its own entry, so a hit on a descendant also counts as
    // the control being on top.
    EXPECT_TRUE(top == widget || widget->isAncestorOf(top));
  }
  // Text4 to Text9 must lie wholly outside the client rectangle; even a partial overlap would show
  // them to the user.
  for (int n = 4; n <= 9; ++n) {
    const QWidget* work_field = Control(u"Text" + NumberToText(n));
    EXPECT_FALSE(Client()->rect().intersects(work_field->geometry())) << "Text" << n;
  }
}

TEST_F(MainWindowTest, FontsAndColours) {
  const QColor yellow(255, 255, 0);
  const QPalette system = QApplication::palette();
  struct Case {
    std::u16string_view name;
    QStringList faces;
    // For example, 9 points make 12 pixels and 12 points make 16.
    int pixels;  // points * 4 / 3
    bool italic;
  };
  const QStringList ming{"新細明體", "PMingLiU", "AR PL UMing TW"};
  const QStringList kai{"標楷體", "DFKai-SB", "AR PL UKai TW"};
  const Case cases[] = {
      {u"Command1", ming, 12, false}, {u"Text13", ming, 12, false}, {u"Combo2(0)", ming, 12, false},
      {u"Label1", ming, 12, false},   {u"Command5", ming, 13, false}, {u"Text20", kai, 17, true},
      {u"Text21", kai, 17, true},     {u"Label3", kai, 16, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    const QFont font = Control(c.name)->font();
    EXPECT_EQ(font.families(), c.faces);
    EXPECT_EQ(font.pixelSize(), c.pixels);
    EXPECT_EQ(font.italic(), c.italic);
    EXPECT_FALSE(font.bold());
    // QFont reports what was asked for and QFontInfo what was matched. This check fails on a
    // machine with none of the listed faces, even when the requested families are right.
    EXPECT_TRUE(c.faces.contains(QFontInfo(font).family())) << "shown in " << QFontInfo(font).family().toStdString();
  }
  for (std::u16string_view name : {u"Text20", u"Text21"}) {
    const QPalette palette = Control(name)->palette();
    EXPECT_EQ(palette.color(QPalette::Text), yellow);
    // The background is the system's foreground colour, compared through the palette so that the
    // test holds under any system theme.
    EXPECT_EQ(palette.color(QPalette::Base), system.color(QPalette::WindowText));
  }
  const QWidget* banner = Control(u"Label3");
  EXPECT_EQ(banner->palette().color(QPalette::WindowText), yellow);
  EXPECT_EQ(banner->palette().color(QPalette::Window), system.color(QPalette::ButtonText));
  EXPECT_TRUE(banner->autoFillBackground());
  EXPECT_FALSE(Control<QLabel>(u"Label3")->text().isEmpty());
  // The primary lines are written in black, the changed ones in the disabled text colour.
  const auto has_pixel = [](const QImage& image, QColor colour) {
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, y) == colour) return true;
      }
    }
    return false;
  };
  // Filled blocks give pixels in the pure text colour, which thin strokes smoothed into the
  // background might not.
  window_.SetText(Combo2(4), u"■■■");
  window_.SetText(Combo3(4), u"■■■");
  const QImage primary = Control(u"Combo2(4)")->grab().toImage();
  const QImage changed = Control(u"Combo3(4)")->grab().toImage();
  EXPECT_TRUE(has_pixel(primary, Qt::black));
  EXPECT_FALSE(has_pixel(changed, Qt::black));
  EXPECT_TRUE(has_pixel(changed, system.color(QPalette::Disabled, QPalette::Text)));
  EXPECT_EQ(window_.font().families(), ming);  // the window's own font, shown nowhere
  EXPECT_EQ(window_.font().pixelSize(), 17);
}

TEST_F(MainWindowTest, TabOrderStartsAtCommand1AndPassesOverWhatCannotTakeOrShowTheFocus) {
  EXPECT_EQ(window_.focusWidget(), Control(u"Command1"));

  // The focus chain holds every control in its place, the line boxes and the
  // work fields below the client area too.
  QStringList chain;
  // The chain is circular, so the walk starts at Command1 and ends on coming back to it. The body
  // must run once before the test, because start and end are the same widget.
  QWidget* widget = Control(u"Command1");
  do {
    // The chain also passes through helper widgets such as a combo box's entry. Only names found
    // in kTabOrder are kept.
    if (!widget->objectName().isEmpty() && kTabOrder.end() != std::find(kTabOrder.begin(), kTabOrder.end(),
                                                                          widget->objectName().toStdU16String())) {
      chain.append(widget->objectName());
    }
    widget = widget->nextInFocusChain();
  } while (widget != Control(u"Command1"));
  QStringList expected;
  for (std::u16string_view name : kTabOrder) expected.append(Q(name));
  EXPECT_EQ(chain, expected);

  // Tab walks it, past the disabled line boxes and the fields out of sight,
  // never leaves the visible client area, and comes round to Command1.
  QStringList visited;
  // Bounded by the number of controls, so a focus order that never returns to Command1 ends in a
  // failed comparison instead of an endless loop.
  for (std::size_t step = 0; step < kTabOrder.size(); ++step) {
    QWidget* focus = window_.focusWidget();
    ASSERT_NE(focus, nullptr);
    visited.append(focus->objectName());
    EXPECT_TRUE(Client()->rect().contains(QRect(focus->mapTo(Client(), QPoint(0, 0)), focus->size())))
        << focus->objectName().toStdString();
    QTest::keyClick(focus, Qt::Key_Tab);
    if (window_.focusWidget() == Control(u"Command1")) break;
  }
  // Reuses the full order from above and takes out the six Combo2 boxes, the six Combo3 boxes and
  // the six work fields, so what is left must match both the members and the order of the Tab
  // walk.
  expected.removeIf([](const QString& name) {
    static const QStringList kUnseen{"Text4", "Text5", "Text6", "Text7", "Text8", "Text9"};
    return name.startsWith("Combo2") || name.startsWith("Combo3") || kUnseen.contains(name);
  });
  EXPECT_EQ(visited, expected);
  EXPECT_EQ(window_.focusWidget(), Control(u"Command1"));
}

TEST_F(MainWindowTest, TakeSystemTimeWritesOneReadingOfTheClock) {
  struct Case {
    const char* name;
    std::vector<QDateTime> readings;  // what the clock gives at each reading
    std::u16string_view year, month, day, hour, minute_second;
  };
  // The last case has two readings on either side of midnight. A command that read the clock twice
  // could mix them, such as the date 2026/12/31 with the hour 0; one reading gives 23 and 59:59,
  // with the 999 ms dropped. Minutes and seconds are not padded, so 9:05:07 gives 5:7.
  const Case cases[] = {
      {"morning", {QDateTime(QDate(2007, 5, 3), QTime(9, 5, 7))}, u"2007", u"5", u"3", u"9", u"5:7"},
      {"midnight", {QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0))}, u"2027", u"1", u"1", u"0", u"0:0"},
      {"turn of the year",
       {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)), QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0))},
       u"2026", u"12", u"31", u"23", u"59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The last reading stays in the queue and the count adds up, so both are reset for each case.
    clock_readings_.assign(c.readings.begin(), c.readings.end());
    clock_reads_ = 0;
    // Puts known texts into fields that the command must leave alone, so that an unwanted write
    // would be noticed.
    window_.SetText(Field::Text10, u"2001");
    window_.SetText(Combo2(3), u"■．■");
    QTest::mouseClick(Control(u"Command3"), Qt::LeftButton);
    EXPECT_EQ(clock_reads_, 1);
    EXPECT_EQ(Control<QLineEdit>(u"Text13")->text(), Q(c.year));
    EXPECT_EQ(Control<QLineEdit>(u"Text14")->text(), Q(c.month));
    EXPECT_EQ(Control<QLineEdit>(u"Text15")->text(), Q(c.day));
    EXPECT_EQ(Control<QLineEdit>(u"Text16")->text(), Q(c.hour));
    EXPECT_EQ(Control<QLineEdit>(u"Text18")->text(), Q(c.minute_second));
    EXPECT_EQ(Control<QLineEdit>(u"Text10")->text(), "2001");  // nothing else changes
    EXPECT_EQ(Control<LineBox>(u"Combo2(3)")->text(), "■．■");
  }
}

TEST_F(MainWindowTest, FieldTextsAreTheWidgetTexts) {
  Type(Control(u"Text13"), "2007");
  Type(Control(u"Text20"), "本卦:天風姤");
  // Emptied first so that the typed 12 is the whole text and not an addition to the number shown.
  window_.SetText(Combo1(0), u"");
  Type(Control<QComboBox>(u"Combo1(0)")->lineEdit(), "12");
  EXPECT_EQ(window_.Text(Field::Text13), u"2007");
  EXPECT_EQ(window_.Text(Field::Text20), u"本卦:天風姤");
  EXPECT_EQ(window_.Text(Combo1(0)), u"12");

  window_.SetText(Combo3(2), u"■■■");
  // Leading spaces are part of the text and must reach the widget untrimmed.
  window_.SetText(Field::Text11, u"    4");
  EXPECT_EQ(Control<LineBox>(u"Combo3(2)")->text(), "■■■");
  EXPECT_EQ(Control<QLineEdit>(u"Text11")->text(), "    4");
}

TEST_F(MainWindowTest, ChoosingANumberOnlySetsTheComboText) {
  auto* upper = Control<QComboBox>(u"Combo1(1)");
  // Picks a row as a user would, by opening the list and clicking. The row must be scrolled into
  // view first, because the click goes to its visual rectangle within the viewport. Row 63 holds
  // 64, as rows count from 0.
  const auto choose = [upper](int row) {
    upper->showPopup();
    QAbstractItemView* list = upper->view();
    const QModelIndex item = list->model()->index(row, 0);
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
  };
  // A snapshot of every field's text, indexed by IndexOf, to show that choosing a number starts no
  // calculation.
  std::array<std::u16string, kFieldCount> before;
  for (const FieldInfo& info : kFieldTable) before[IndexOf(info.field)] = window_.Text(info.field);

  choose(63);
  EXPECT_EQ(upper->currentText(), "64");
  for (const FieldInfo& info : kFieldTable) {
    if (info.field != Combo1(1)) {
      EXPECT_EQ(window_.Text(info.field), before[IndexOf(info.field)]) << Utf8(info.name);
    }
  }
  // Neither choosing nor setting a text may insert an item into the list.
  EXPECT_EQ(upper->count(), 99);

  window_.SetText(Combo1(1), u"7");  // a cast writes its number; choosing 64 again still takes
  choose(63);
  EXPECT_EQ(upper->currentText(), "64");
}

TEST_F(MainWindowTest, MessageIsAModalBoxWithOneOkButton) {
  bool seen = false;
  // Must be set up before ShowMessage(), which does not return until the box is closed; the
  // handler's click is what closes it.
  WhenModalOpens<QMessageBox>([&seen](QMessageBox* box) {
    seen = true;
    EXPECT_TRUE(box->isModal());
    EXPECT_EQ(box->windowTitle(), "Qelvora");
    EXPECT_EQ(box->text(), "Please Check Year Data");
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->standardButton(box->buttons().front()), QMessageBox::Ok);
    QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
  });
  window_.ShowMessage(u"Please Check Year Data");
  EXPECT_TRUE(seen);
  // Shows that the box is gone and no longer blocks input to the window.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowTest, SaveDialogGivesThePathOrNothingOnCancel) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("reading.txt");
  for (const bool accept : {true, false}) {
    SCOPED_TRACE(accept ? "save" : "cancel");
    bool seen = false;
    WhenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
      seen = true;
      EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
      EXPECT_EQ(dialog->nameFilters(), QStringList{"Text File (*.txt)"});
      // The handler works on the dialog's Qt widgets, which a native dialog would not offer.
      EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
      EXPECT_TRUE(dialog->defaultSuffix().isEmpty());
      if (accept) {
        SelectFile(dialog, path);
        // QFileDialog makes accept() protected, but the call is virtual, so going through the base
        // class still runs the file dialog's own version.
        static_cast<QDialog*>(dialog)->accept();  // public in QDialog
      } else {
        dialog->reject();
      }
    });
    const std::u16string chosen = window_.AskSavePath();
    EXPECT_TRUE(seen);
    // Cancelling is reported as an empty string, and an accepted path comes back unchanged with no
    // suffix added.
    EXPECT_EQ(chosen, accept ? path.toStdU16String() : u"");
  }
}

TEST_F(MainWindowTest, EndEndsTheProgramEvenWithUnsavedResults) {
  window_.SetText(Field::Text20, u"本卦:乾為天");
  auto* end = window_.findChild<QAction*>("nend");
  ASSERT_NE(end, nullptr);
  // Queued rather than called at once, because a request to quit has no effect until the event
  // loop is running.
  QTimer::singleShot(0, end, &QAction::trigger);
  EXPECT_EQ(RunEventLoop(), 0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);  // asked nothing
}

TEST_F(MainWindowTest, ClosingTheWindowEndsTheProgram) {
  window_.SetText(Field::Text20, u"本卦:乾為天");
  QTimer::singleShot(0, &window_, &QWidget::close);
  EXPECT_EQ(RunEventLoop(), 0);
  EXPECT_FALSE(window_.isVisible());
}

// Closed with 卦象 and 占例簿 open, the worksheet ends the program and closes them too.
TEST_F(MainWindowTest, ClosingTheWindowClosesTheOthersAndEndsTheProgram) {
  testing_support::TempFolder folder;
  // Set before the companion window is opened, so that the journal works on a file in the
  // temporary folder. The variable belongs to the whole process and is removed at the end of the
  // test.
  qputenv("QELVORA_JOURNAL", QByteArray::fromStdString((folder / "journal.sqlite3").string()));
  window_.findChild<QAction*>("nreading")->trigger();
  auto* companion = window_.findChild<CompanionWindow*>();
  ASSERT_NE(companion, nullptr);
  QTest::mouseClick(companion->findChild<QPushButton*>(QStringLiteral("journal")), Qt::LeftButton);
  std::vector<QWidget*> others{companion};
  // Starts from the application's top-level windows and filters by type and visibility, so the
  // test needs no knowledge of who owns the journal window.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<JournalWindow*>(widget) != nullptr && widget->isVisible()) others.push_back(widget);
  }
  // One companion and exactly one visible journal window.
  ASSERT_EQ(others.size(), 2u);
  for (QWidget* other : others) EXPECT_TRUE(other->isVisible());
  QTimer::singleShot(0, &window_, &QWidget::close);
  EXPECT_EQ(RunEventLoop(), 0);
  EXPECT_FALSE(window_.isVisible());
  // The pointers are used after the loop has ended, so closing must hide these windows and not
  // delete them.
  for (QWidget* other : others) EXPECT_FALSE(other->isVisible());
  qunsetenv("QELVORA_JOURNAL");
}

// A line box looks exactly like the disabled editable combo box it stands for.
TEST(LineBoxLook, PaintsAsADisabledEditableComboBox) {
  QWidget parent;
  parent.resize(300, 40);
  QFont font;
  font.setFamilies({"AR PL UMing TW"});
  font.setPixelSize(12);
  parent.setFont(font);
  auto* combo = new QComboBox(&parent);
  combo->setEditable(true);
  combo->setGeometry(0, 0, 105, 20);
  auto* line = new LineBox(&parent);
  line->setGeometry(150, 0, 105, 20);
  // The cast gives both pointers one common type, which the braced list needs. Both are disabled
  // because the disabled look is the one being compared.
  for (QWidget* box : {static_cast<QWidget*>(combo), static_cast<QWidget*>(line)}) box->setEnabled(false);
  for (const QString& text : {QString(), QString("■■■"), QString("■．■")}) {
    SCOPED_TRACE(text.toStdString());
    combo->setEditText(text);
    line->setText(text);
    EXPECT_EQ(line->text(), text);
    // grab() renders each widget in its own coordinates, so the different x positions do not
    // matter, while the equal size of 105 by 20 and the font taken from the parent do.
    EXPECT_EQ(line->grab().toImage(), combo->grab().toImage());
  }
}

TEST(MainWindowLocale, SeparatorsComeFromTheUsersLocale) {
  struct Case {
    QLocale locale;
    Separators expected;
  };
  const Case cases[] = {
      {QLocale(QLocale::English, QLocale::UnitedStates), {u'.', u','}},
      {QLocale(QLocale::German, QLocale::Germany), {u',', u'.'}},
      {QLocale(QLocale::Chinese, QLocale::Taiwan), {u'.', u','}},
  };
  // A default-constructed QLocale takes on the current default, which makes this a copy to restore
  // later.
  const QLocale saved;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale.name().toStdString());
    // The default must be in place before the window is built. It applies to the whole process,
    // hence the restore after the loop.
    QLocale::setDefault(c.locale);
    const MainWindow window;
    EXPECT_EQ(window.NumberSeparators(), c.expected);
  }
  QLocale::setDefault(saved);
}

TEST(RunGuarded, AFailingCommandShowsAMessageAndReturns) {
  struct Case {
    Command command;
    std::u16string_view message;
  };
  // The cases are a standard exception, whose what() text is added to the message, a thrown int,
  // which has no text to add, and a command that succeeds, where the empty message means that none
  // is expected.
  const Case cases[] = {
      {[](Worksheet&) { throw std::runtime_error("disk gone"); }, u"Command Failed: disk gone"},
      {[](Worksheet&) { throw 42; }, u"Command Failed"},
      {[](Worksheet& sheet) { sheet.SetText(Field::Text1, u"done"); }, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.message));
    // Collects messages in a list instead of opening boxes, so no modal handler is needed.
    MemoryWorksheet sheet;
    RunGuarded(sheet, c.command);
    if (c.message.empty()) {
      EXPECT_TRUE(sheet.Messages().empty());
      EXPECT_EQ(sheet.Text(Field::Text1), u"done");
    } else {
      // Comparing the whole list also catches a failure that is reported twice.
      EXPECT_EQ(sheet.Messages(), std::vector<std::u16string>{std::u16string(c.message)});
    }
  }
}

}  // namespace
}  // namespace qelvora

namespace qelvora {
namespace {

TEST_F(MainWindowTest, FileMenuSavesTheReadingWhereTheDialogSays) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("reading.txt");
  window_.SetText(Field::Text13, u"2007");
  // Prepares the answer to the save dialog, which opens inside trigger() and blocks it until
  // closed.
  ChooseInFileDialog(path);
  auto* file_menu = window_.findChild<QAction*>("nfile");
  ASSERT_NE(file_menu, nullptr);
  file_menu->trigger();

  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QByteArray bytes = saved.readAll();
  // Counts line ends in the raw bytes. The file is opened without text mode, so Qt does not turn
  // the pairs into single newlines.
  EXPECT_EQ(bytes.count("\r\n"), 21);
  // 占問事項: and 占算時間:2007/// in Big5
  EXPECT_TRUE(bytes.startsWith("\xA5\x65\xB0\xDD\xA8\xC6\xB6\xB5:\r\n\xA5\x65\xBA\xE2\xAE\xC9\xB6\xA1:2007///:\r\n"));
}

// A whole reading of the clock's moment, cast from the date and hour.
class OutOfDateTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The order matters because each step feeds on earlier results: the clock fills the date and
    // hour, Command1 works out the lunar date, Command2 the pillars and Command5 the cast.
    for (std::u16string_view button : {u"Command3", u"Command1", u"Command2", u"Command5"}) {
      Control<QPushButton>(button)->click();
    }
    // A text in the last result shows that the whole sequence ran through, which the tests rely on
    // as their starting point.
    ASSERT_FALSE(window_.Text(Field::Text21).empty());
  }

  // Clearing is already a change of the input, and each typed character is another, so one call
  // makes several edits in a row.
  void Retype(Field field, const QString& text) {
    auto* edit = EditOf(field);
    edit->clear();
    Type(edit, text);
  }
  // A combo box field is edited through its inner entry, so that is returned for it; other names
  // must belong to a line edit, or Control() throws.
  QLineEdit* EditOf(Field field) {
    const std::u16string_view name = InfoOf(field).name;
    if (auto* combo = window_.findChild<QComboBox*>(Q(name))) return combo->lineEdit();
    return Control<QLineEdit>(name);
  }
  // Line boxes are looked for first, since they have no entry for EditOf() to return.
  QWidget* Shown(Field field) {
    if (auto* line = window_.findChild<LineBox*>(Q(InfoOf(field).name))) return line;
    return EditOf(field);
  }
  QColor TextColour(Field field) {
    // A line box can carry a text colour of its own; when it has none, the palette's colour is the
    // one in use.
    if (auto* line = qobject_cast<LineBox*>(Shown(field))) return line->textColour().value_or(line->palette().color(QPalette::Text));
    return EditOf(field)->palette().color(QPalette::Text);
  }

  // What each field looks like: its font, text colour, tooltip and text.
  struct Look {
    QFont font;
    QColor colour;
    QString tip;
    QString text;
    bool operator==(const Look&) const = default;
  };
  Look LookOf(Field field) {
    QWidget* widget = Shown(field);
    return {widget->font(), TextColour(field), widget->toolTip(), ShownText(widget)};
  }
  // Stored in the order of kFieldTable but read back by IndexOf(), so the two must agree for each
  // field to be compared with its own earlier look.
  std::vector<Look> Looks() {
    std::vector<Look> looks;
    for (const FieldInfo& info : kFieldTable) looks.push_back(LookOf(info.field));
    return looks;
  }

  // Every field shows out of date exactly when the worksheet says so, in grey
  // italics with the tooltip, and otherwise exactly as it did when current.
  void ExpectMarked(const std::set<Field>& out_of_date, const std::vector<Look>& current) {
    for (const FieldInfo& info : kFieldTable) {
      SCOPED_TRACE(Utf8(info.name));
      const Look look = LookOf(info.field);
      const Look& was = current[IndexOf(info.field)];
      EXPECT_EQ(window_.IsOutOfDate(info.field), out_of_date.contains(info.field));
      if (out_of_date.contains(info.field)) {
        EXPECT_TRUE(look.font.italic());
        if (auto* line = qobject_cast<LineBox*>(Shown(info.field))) {
          // Faded towards the box: nearer its background than the current lines.
          const QColor box = line->palette().color(QPalette::Base);
          // Adds up the differences of the three channels. On a white box, black text is 765 away
          // and mid grey (128, 128, 128) is 381, so the grey counts as nearer.
          const auto distance = [&box](const QColor& c) {
            return std::abs(c.red() - box.red()) + std::abs(c.green() - box.green()) + std::abs(c.blue() - box.blue());
          };
          EXPECT_LT(distance(look.colour), distance(was.colour));
          // A distance of 0 would make the text invisible against its box.
          EXPECT_GT(distance(look.colour), 0);
        } else {
          EXPECT_EQ(look.colour, QColor(128, 128, 128));
        }
        EXPECT_EQ(look.tip, "輸入已更改，請重新計算");
        // Gives a copy the slant the field had when current, so that an equality check covers the
        // rest of the font. The earlier slant is used because some fields, such as Text20, are
        // italic even when current.
        QFont upright = look.font;
        upright.setItalic(was.font.italic());
        EXPECT_EQ(upright, was.font);  // only the slant differs
      } else {
        // The text is left out of the comparison, because computing again from a new input may
        // rightly change it.
        EXPECT_EQ(look.font, was.font);
        EXPECT_EQ(look.colour, was.colour);
        EXPECT_EQ(look.tip, was.tip);
      }
    }
  }
};

TEST_F(OutOfDateTest, ResultsWhoseInputsChangedAreShownGreyAndItalicUntilComputedAgain) {
  const std::vector<Look> current = Looks();
  // The three groups follow the steps of the calculation: 3 lunar date fields, 8 pillar fields and
  // 16 cast fields, the last made up of two names, two numbers and two sets of six lines. Each
  // button should clear the marks of its own group.
  const std::set<Field> lunar{Field::Text10, Field::Text11, Field::Text12};
  const std::set<Field> pillars{Field::Text1, Field::Text2, Field::Text3,  Field::Text4,
                                         Field::Text5, Field::Text6, Field::Text17, Field::Text19};
  std::set<Field> cast{Field::Text20, Field::Text21, Combo1(0), Combo1(1)};
  for (int i = 0; i < 6; ++i) cast.insert({Combo2(i), Combo3(i)});
  ExpectMarked({}, current);

  const QString lunar_year = EditOf(Field::Text10)->text();
  // Starts recording before the edit, as the spy counts only signals sent after it is made.
  QSignalSpy changes(&window_, &MainWindow::outOfDateChanged);  // what a companion window listens to
  Retype(Field::Text13, "2000");
  EXPECT_EQ(changes.count(), 1);  // once: the first change put them out of date, the rest kept them so
  std::set<Field> expected = lunar;
  expected.insert(pillars.begin(), pillars.end());
  expected.insert(cast.begin(), cast.end());  // the cast rests on the pillars of the old date
  ExpectMarked(expected, current);
  EXPECT_EQ(EditOf(Field::Text10)->text(), lunar_year);  // the texts stay as they were

  Control<QPushButton>(u"Command1")->click();  // a new lunar date puts the cast from it out of date
  expected = pillars;
  expected.insert(cast.begin(), cast.end());
  ExpectMarked(expected, current);

  // The pillars become current again, but the cast was made from the old ones and stays marked
  // until Command5 runs.
  Control<QPushButton>(u"Command2")->click();
  ExpectMarked(cast, current);
  Control<QPushButton>(u"Command5")->click();
  ExpectMarked({}, current);

  // A cast that stops has cleared 變卦 already: what it leaves is out of date.
  Retype(Combo1(0), "abc");
  WhenModalOpens<QMessageBox>([](QMessageBox* box) { box->accept(); });
  Control<QPushButton>(u"Command4")->click();
  EXPECT_EQ(window_.Text(Field::Text21), u"");
  ExpectMarked(cast, current);  // the numbers too: the cast shown worked them out from the date
}

TEST_F(OutOfDateTest, FileMenuAsksFirstAndCancelIsTheDefault) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("reading.txt");
  Retype(Field::Text13, "2000");

  // Return takes the default, 取消: no save dialog, no file.
  bool asked = false;
  WhenModalOpens<QMessageBox>([&](QMessageBox* box) {
    asked = true;
    EXPECT_EQ(box->windowTitle(), "Qelvora");
    EXPECT_EQ(box->text(), "部分結果與目前的輸入不符，仍要存檔嗎？");
    QStringList captions;
    for (QAbstractButton* button : box->buttons()) captions.append(button->text());
    // The order of the buttons depends on the platform's dialog layout. Sorting by code point puts
    // 取 (U+53D6) before 存 (U+5B58) and makes the comparison stable.
    captions.sort();
    EXPECT_EQ(captions, (QStringList{"取消", "存檔"}));
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), "取消");
    QTest::keyClick(box, Qt::Key_Return);
  });
  bool dialog_opened = false;
  QTimer watch;  // closes a save dialog that should not have opened
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      dialog_opened = true;
      dialog->reject();
    }
  });
  // Fires every 10 ms even while trigger() is blocked, because a modal dialog runs an event loop
  // of its own.
  watch.start(10);
  window_.findChild<QAction*>("nfile")->trigger();
  // Must stop before the second half, or it would reject the save dialog that is expected there.
  watch.stop();
  EXPECT_TRUE(asked);
  EXPECT_FALSE(dialog_opened);
  EXPECT_FALSE(QFile::exists(path));

  // 存檔 goes on to the dialog, and the report is the worksheet's, marks or not.
  WhenModalOpens<QMessageBox>([](QMessageBox* box) {
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == "存檔") QTest::mouseClick(button, Qt::LeftButton);
    }
  });
  // Both answers are in place before the menu entry is triggered: first the one for the question,
  // then the one for the save dialog that follows it.
  ChooseInFileDialog(path);
  window_.findChild<QAction*>("nfile")->trigger();
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // Encodes the same window directly, so the file is compared byte for byte and the marks cannot
  // have found their way into it.
  const Result<std::string, Stop> expected = EncodeReport(window_);
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(saved.readAll().toStdString(), *expected);
}

TEST_F(MainWindowTest, QtsOwnDialogsSpeakChineseOnceItsTranslationsAreInstalled) {
  EXPECT_TRUE(HasChineseFont());  // where the two font packages are installed
  QTranslator* translator = InstallQtTranslations(*qApp);
  ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is missing";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("reading.txt");
  // The file has to exist beforehand, since that is what makes the dialog ask before replacing it.
  QFile existing(path);
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();

  QString title;
  QString question;
  // The question opens from inside the file dialog's accept(), so its handler must be waiting
  // before that call. The texts are copied out because the boxes may be gone when they are
  // checked.
  WhenModalOpens<QMessageBox>([&](QMessageBox* box) {  // the dialog's own question before it replaces a file
    question = box->text();
    box->button(QMessageBox::Yes)->click();
  });
  WhenModalOpens<QFileDialog>([&](QFileDialog* dialog) {
    title = dialog->windowTitle();
    SelectFile(dialog, path);
    static_cast<QDialog*>(dialog)->accept();
  });
  const std::u16string chosen = window_.AskSavePath();
  // Taken out before the translator is deleted and before the checks, so that later tests in the
  // same process run with untranslated dialogs.
  QCoreApplication::removeTranslator(translator);
  delete translator;

  EXPECT_EQ(title, "另存新檔");
  EXPECT_TRUE(question.contains("已存在")) << question.toStdString();
  EXPECT_EQ(chosen, path.toStdU16String());
}

}  // namespace
}  // namespace qelvora
