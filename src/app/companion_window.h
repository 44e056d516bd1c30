#pragma once

// 卦象, the companion window beside the worksheet: the reading of the last
// completed cast, the solar terms around its moment and the pillars counted
// by them, the classic's texts of the reading (經文), and the question the
// reading answers.
//
//   a cast on the worksheet window
//     -> the worksheet window's commandFinished signal
//     -> Refresh(): LastCast and ReadingOf of the worksheet, the solar terms of its date
//     -> the labels, drawings and texts of this window.
//   起卦… -> the panel of the casts by method (cast_panel.h) -> castRequested
//   例題… -> the book's worked examples (example_chooser.h) -> exampleChosen
//     -> the worksheet window casts on itself, then calls Refresh() or ShowExample().
//   列印…, 匯出 PDF… -> the printed page of the reading shown (reading_printing.h),
//     with the journal's note when the reading is one of the journal's.
//
// The worksheet does not know this window: it only says that a command ran.
// 所問之事 is typed here and kept on the worksheet, where the report finds it.

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cases/worked_examples.h"
#include "casting/method_cast.h"
#include "printed_reading/printed_reading.h"
#include "reading/reading.h"
#include "worksheet/worksheet.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace qelvora {

class CastPanel;
class ClassicTextsView;
class HexagramView;

using Command = void (*)(Worksheet&);

class CompanionWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CompanionWindow(Worksheet& sheet, QWidget* parent = nullptr);

  // Reads the worksheet's last cast, its moment and its pillars again.
  void Refresh();
  // The same for a worked example just cast on the worksheet: its moment is
  // the book's, shown as the book gives it, with the book's judgement.
  void ShowExample(const WorkedExample& example);
  // After a command of the worksheet: a cast, completed or stopped, is
  // shown, and the panel of 起卦… previews its inputs again.
  void CommandFinished(Command command);

  // Marks everything read from the worksheet as no longer matching its inputs
  // (grey italic, and 「輸入已更改，請重新計算」 in every tooltip), or clears the mark.
  void SetOutOfDate(bool out_of_date);
  bool IsOutOfDate() const { return out_of_date_; }

  // Says that the reading shown was recorded in the journal as reading `id`,
  // and 記入占例 says 已記入 and records nothing more, until the next cast.
  void ShowRecorded(std::int64_t id);

  // The journal's note (應驗) of reading `id`, which the printed page carries;
  // without it, the page has none.
  using NoteOf = std::function<std::u16string(std::int64_t id)>;
  void SetNotes(NoteOf notes) { notes_ = std::move(notes); }

  // Shows the window, the first time beside worksheet, and brings it to the front.
  void ShowBeside(const QWidget& worksheet);

  // The reading shown; none while the window says there is nothing to read.
  const std::optional<Reading>& ShownReading() const { return reading_; }

 signals:
  void recordRequested();   // 記入占例
  void journalRequested();  // 占例簿
  // 起卦 in the panel of 起卦…, with the method and its inputs.
  void castRequested(const qelvora::MethodInputs& inputs);
  // A worked example chosen in 例題…, one of kWorkedExamples.
  void exampleChosen(const qelvora::WorkedExample* example);

 private:
  QWidget* BuildQuestion();
  QWidget* BuildReading();
  QWidget* BuildSolarTerms();
  QWidget* BuildTexts();
  QWidget* BuildButtons();
  void ShowCast();
  void ShowReading(const Reading& reading);
  void ShowSolarTerms();
  void ShowBookMoment(const WorkedExample& example);
  void CopyReading();
  void OpenCastPanel();
  void ChooseExample();
  // The page of the reading shown, with its note from the journal.
  PrintedReading Page() const;
  void Print();
  void ExportPdf();
  // Remembers why a conclusion holds, for its tooltip.
  void SetWhy(QWidget* widget, const QString& why);
  void ApplyToolTips();

  Worksheet& sheet_;
  std::optional<Reading> reading_;
  const WorkedExample* example_ = nullptr;  // the worked example shown; none for a reading of the worksheet's own
  std::optional<std::int64_t> recorded_id_;  // the journal's reading shown
  NoteOf notes_;
  bool out_of_date_ = false;
  bool placed_ = false;

  QLineEdit* question_;
  QStackedWidget* pages_;
  QLabel* nothing_;
  QWidget* reading_page_;
  std::vector<QWidget*> out_of_date_parts_;
  std::vector<std::pair<QWidget*, QString>> whys_;

  struct HexagramColumn {
    QLabel* name;
    QLabel* number;
    HexagramView* lines;
    QLabel* upper;
    QLabel* lower;
  };
  HexagramColumn primary_{}, mutual_{}, changed_{}, opposite_{}, reversed_{};
  QLabel* moving_line_;
  QLabel* use_relation_;
  QLabel* mutual_upper_relation_;
  QLabel* mutual_lower_relation_;
  QLabel* changed_relation_;
  QLabel* month_;
  QLabel* lunar_date_;  // 2023年閏2月20日

  QGroupBox* solar_box_;
  QStackedWidget* solar_pages_;
  QLabel* no_solar_terms_;
  QLabel* book_moment_;  // a worked example's moment and the book's judgement
  QWidget* terms_;
  QLabel* previous_term_;
  QLabel* next_term_;
  std::vector<QLabel*> sheet_pillars_;  // year, month, day, hour
  std::vector<QLabel*> solar_pillars_;

  ClassicTextsView* texts_;

  QPushButton* copy_;
  QPushButton* print_;
  QPushButton* pdf_;
  QPushButton* record_;
  QLabel* recorded_;  // 已記入占例簿，編號 N after 記入占例
  QPointer<CastPanel> cast_panel_;  // made when 起卦… is first chosen
};

}  // namespace qelvora
