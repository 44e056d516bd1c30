#pragma once

// Form1, the window that is the worksheet.
//
//   a click on a button or a menu entry
//     -> its command, run on this window as a Worksheet
//     -> the command reads and writes field texts through Text() and SetText()
//     -> which are the texts of the widgets themselves.
//
// The window keeps no copy of the fields: what the user typed is what a
// command reads, and what a command writes is what the user sees.

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QMainWindow>
#include <QPalette>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "cases/worked_examples.h"
#include "casting/method_cast.h"
#include "worksheet/worksheet.h"

class QCompleter;
class QLineEdit;

namespace qelvora {

class CompanionWindow;
class JournalSession;
class LineBox;
struct ControlLayout;

using Command = void (*)(Worksheet&);

// Runs a command so that nothing it throws escapes: a failure is shown as a message.
void RunGuarded(Worksheet& sheet, const std::function<void(Worksheet&)>& command) noexcept;

class MainWindow : public QMainWindow, public Worksheet {
  Q_OBJECT

 public:
  using Clock = std::function<QDateTime()>;  // the local date and time

  // Without a clock, the window reads the system clock.
  explicit MainWindow(Clock clock = {}, QWidget* parent = nullptr);

  std::u16string Text(Field field) const override;
  void SetText(Field field, std::u16string_view text) override;
  void ShowMessage(std::u16string_view message) override;
  // One reading of the clock, so the five values of 取得系統時間 belong to one moment.
  Moment Now() const override;
  std::u16string AskSavePath() override;
  Separators NumberSeparators() const override;

  // Out-of-date results (Worksheet::IsOutOfDate) are shown in grey italics
  // (the hexagram lines faded) with a tooltip saying why (kOutOfDateTip of
  // qt_text/qt_text.h); their texts stay as they are.
  // Asked by 檔案 before the save dialog while a result is out of date.
  static constexpr std::u16string_view kSaveOutOfDateQuestion = u"部分結果與目前的輸入不符，仍要存檔嗎？";
  static constexpr std::u16string_view kSaveButton = u"存檔";
  static constexpr std::u16string_view kCancelButton = u"取消";

 protected:
  void closeEvent(QCloseEvent* event) override;

 signals:
  // After each command a button ran, whether it completed or stopped.
  void commandFinished(qelvora::Command command);
  // Some field has just come to be shown out of date, or current again.
  void outOfDateChanged();

 private:
  void ShowCompanion();
  void ShowCompanionOutOfDate();
  void ShowJournal();
  void ShowLoadedReading(std::int64_t id);
  // 起卦 in the panel of 卦象: the cast by method, run on this window as a button runs its command.
  void CastByMethodOnSheet(const MethodInputs& inputs);
  // A worked example chosen in 卦象, cast on a worksheet started afresh.
  void LoadExample(const WorkedExample& example);
  QWidget* AddControl(const ControlLayout& control, QWidget* container);
  void AddMenus();
  void ConnectCommands();
  void SetTabOrder();
  // Shows every field as current or out of date; after every action.
  void ShowOutOfDate();
  // Whether the user still wants to save a report with out-of-date results.
  bool ConfirmSaveOutOfDate();

  // The widget that shows a field: a line edit (a text box's, or a combo
  // box's entry) or a line box.
  struct FieldView {
    QLineEdit* edit = nullptr;
    LineBox* line = nullptr;
    bool shown_out_of_date = false;
    // The look of the field while it is current, kept while it is shown out of date.
    QFont current_font;
    QPalette current_palette;
    std::optional<QColor> current_line_colour;
  };

  Clock clock_;
  QCompleter* no_completion_;
  std::array<FieldView, kFieldCount> fields_{};
  CompanionWindow* companion_ = nullptr;  // made when 卦象 is first chosen
  JournalSession* journal_ = nullptr;     // made with the companion, whose 記入占例 and 占例簿 reach it
  int messages_shown_ = 0;  // by ShowMessage: a command that showed none has completed
};

}  // namespace qelvora
