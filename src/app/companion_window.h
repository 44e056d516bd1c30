#pragma once

// 卦象, the companion window beside the worksheet: the reading of the last
// completed cast under the rules of the schools (settings.conf, changed by
// 設定…), the solar terms around its moment and the pillars counted by them,
// 流派對照 and 邊界, the classic's texts of the reading (經文), and the
// question the reading answers.
//
//   a cast on the worksheet window
//     -> the worksheet window's commandFinished signal
//     -> Refresh(): LastCast of the worksheet, read under the rules; where the
//        rules change the cast itself (the 子 hour, the time basis), the cast
//        again on a worksheet in memory (session/ruled_reading.h), said so
//     -> the labels, drawings and texts of this window.
//   設定… -> the dialog of the rules (settings_dialog.h) -> the settings file -> Refresh().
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
#include "journal/recording.h"
#include "printed_reading/printed_reading.h"
#include "reading/reading.h"
#include "session/comparison.h"
#include "session/ruled_reading.h"
#include "settings/rules.h"
#include "worksheet/memory_worksheet.h"
#include "worksheet/worksheet.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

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
  // The same for a reading loaded from the journal: read under the rules it
  // was cast with, when it kept them, until the next cast.
  void ShowLoaded(const std::optional<RecordedRules>& rules);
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

  // The rules it is read under: the settings file's, read when the window
  // opens (its messages shown under the rules), or those 設定… saved.
  const Rules& ShownRules() const { return loaded_ ? loaded_->rules : rules_; }
  // Reads the reading again under these rules, as 設定… does once they are saved.
  void SetRules(const Rules& rules);
  // The worksheet of the reading shown, with its question, and the rules it
  // was cast under, for 記入占例: the worksheet's own, or the one cast again
  // under rules that change the cast.
  MemoryWorksheet ShownWorksheet() const;
  std::optional<RecordedRules> ShownRecordedRules() const;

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
  QWidget* BuildComparison();
  QWidget* BuildButtons();
  void ShowCast();
  // The reading of the cast under the rules, into shown_, under_ and reading_.
  void ReadUnderRules(const CastInput& cast);
  void ShowComparison();
  void OpenSettings();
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
  Rules rules_;
  std::optional<RecordedRules> loaded_;  // a loaded reading's own rules and moment entered, until the next cast
  std::u16string settings_problems_;  // the settings file's messages when it was read
  MemoryWorksheet shown_;              // the reading's worksheet: the worksheet's, or cast again under the rules
  std::optional<UnderRules> under_;    // the reading under the rules, when it has a moment
  std::optional<std::array<std::u16string, 2>> typed_;  // the boxes' numbers, lower first, of a cast from numbers
  std::optional<MethodInputs> method_;  // the inputs of a cast by method, as the worksheet keeps them
  std::optional<Comparison> comparison_;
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

  QLabel* rules_line_;  // 依：月令 節氣 · …
  QLabel* differs_;     // why the reading differs from the worksheet's, when it does
  QGroupBox* comparison_box_;
  QTableWidget* schools_;  // 流派對照: a row for each other choice
  QLabel* boundaries_;     // 邊界: 近…交界, one a line

  QPushButton* copy_;
  QPushButton* print_;
  QPushButton* pdf_;
  QPushButton* record_;
  QPushButton* settings_;
  QLabel* recorded_;  // 已記入占例簿，編號 N after 記入占例
  QPointer<CastPanel> cast_panel_;  // made when 起卦… is first chosen
};

}  // namespace qelvora
