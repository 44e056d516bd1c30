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

#include <QDateTime>
#include <QMainWindow>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "common/worksheet.h"

class QCompleter;
class QLineEdit;

namespace qelvora {

class CompanionWindow;
class LineBox;
struct ControlLayout;

using Command = void (*)(Worksheet&);

// Runs a command so that nothing it throws escapes: a failure is shown as a message.
void RunGuarded(Worksheet& sheet, Command command) noexcept;

class MainWindow : public QMainWindow, public Worksheet {
  Q_OBJECT

 public:
  using Clock = std::function<QDateTime()>;  // the local date and time

  // Without a clock, the window reads the system clock.
  explicit MainWindow(Clock clock = {}, QWidget* parent = nullptr);

  std::u16string Text(Field field) const override;
  void SetText(Field field, std::u16string_view text) override;
  void ShowMessage(std::u16string_view message) override;
  ClockReading Now() const override;
  std::u16string AskSavePath() override;
  Separators NumberSeparators() const override;

 signals:
  // After each command a button ran, whether it completed or stopped.
  void commandFinished(qelvora::Command command);

 private:
  void ShowCompanion();
  QWidget* AddControl(const ControlLayout& control, QWidget* container);
  void AddMenus();
  void ConnectCommands();
  void SetTabOrder();

  // The widget that shows a field: a line edit (a text box's, or a combo
  // box's entry) or a line box.
  struct FieldView {
    QLineEdit* edit = nullptr;
    LineBox* line = nullptr;
  };

  Clock clock_;
  QCompleter* no_completion_;
  std::array<FieldView, kFieldCount> fields_{};
  CompanionWindow* companion_ = nullptr;  // made when 卦象 is first chosen
};

}  // namespace qelvora
