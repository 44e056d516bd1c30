#pragma once

// 起卦…, the panel of the casts by method beside the worksheet's own two:
// the method (三數, 一數, 字占, 取象), its inputs, a preview of what 起卦 will
// cast, and 起卦.
//
//   a key in an input, another method, or a command of the worksheet
//     -> Preview(): the cast by method on a copy of the worksheet, so the
//        preview is what 起卦 gives, or the refusal it would stop with
//   起卦 (Enter) -> castRequested(inputs) -> the worksheet window runs
//     CastByMethod on itself, as a button runs its command.
//
// A text's strokes are counted by the stroke rule of the settings (written
// or 康熙), its preview too.
// The panel only reads the worksheet; it stays open for the next cast. The
// two trigrams of 取象 are offered by name and by their direction in the
// Later Heaven arrangement (離 南, 坎 北 …), each passed on as chosen.

#include <QDialog>
#include <array>

#include "casting/method_cast.h"
#include "strokes/strokes.h"
#include "worksheet/worksheet.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace qelvora {

class CastPanel : public QDialog {
  Q_OBJECT

 public:
  CastPanel(const Worksheet& sheet, StrokeCount counting, QWidget* parent = nullptr);

  // The method chosen and its inputs as they stand.
  MethodInputs Inputs() const;
  // Previews the inputs again, after the worksheet changed beneath them.
  void Preview();
  // Counts a text's strokes so from now on, as the settings' stroke rule changed.
  void SetCounting(StrokeCount counting);

 signals:
  void castRequested(const qelvora::MethodInputs& inputs);

 private:
  void BuildPages();
  QFormLayout* NewPage();
  static void AddRow(QFormLayout* page, std::u16string_view caption, QWidget* input);
  QLineEdit* NewInput(const char* name);
  QComboBox* NewTrigramChoice(const char* name);
  // Whether an input the method needs is still empty.
  bool AnyInputEmpty() const;

  const Worksheet& sheet_;
  StrokeCount counting_;
  QComboBox* method_;
  QLabel* rule_;
  QStackedWidget* inputs_;
  std::array<QLineEdit*, 3> numbers_{};
  QLineEdit* one_number_ = nullptr;
  QLineEdit* text_ = nullptr;
  QComboBox* upper_ = nullptr;
  QComboBox* lower_ = nullptr;
  QLabel* preview_;
  QPushButton* cast_;
};

}  // namespace qelvora
