#pragma once

// 卦象, the companion window beside the worksheet: the reading of the last
// completed cast, the solar terms around its moment and the pillars counted
// by them, and the question the reading answers.
//
//   a cast on the worksheet window
//     -> the worksheet window's commandFinished signal
//     -> Refresh(): LastCast and ReadingOf of the worksheet, the solar terms of its date
//     -> the labels and drawings of this window.
//
// The worksheet does not know this window: it only says that a command ran.
// 所問之事 is typed here and kept on the worksheet, where the report finds it.

#include <QWidget>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "worksheet/worksheet.h"
#include "reading/reading.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace qelvora {

class HexagramView;

using Command = void (*)(Worksheet&);

class CompanionWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CompanionWindow(Worksheet& sheet, QWidget* parent = nullptr);

  // Reads the worksheet's last cast, its moment and its pillars again.
  void Refresh();
  // After a command of the worksheet: a cast, completed or stopped, is shown.
  void CommandFinished(Command command);

  // Marks everything read from the worksheet as no longer matching its inputs
  // (grey italic, and 「輸入已更改，請重新計算」 in every tooltip), or clears the mark.
  void SetOutOfDate(bool out_of_date);
  bool IsOutOfDate() const { return out_of_date_; }

  // Says that the reading shown was recorded in the journal as reading `id`,
  // and 記入占例 says 已記入 and records nothing more, until the next cast.
  void ShowRecorded(std::int64_t id);

  // Shows the window, the first time beside worksheet, and brings it to the front.
  void ShowBeside(const QWidget& worksheet);

  // The reading shown; none while the window says there is nothing to read.
  const std::optional<Reading>& ShownReading() const { return reading_; }

 signals:
  void recordRequested();   // 記入占例
  void journalRequested();  // 占例簿

 private:
  QWidget* BuildReading();
  QWidget* BuildSolarTerms();
  QWidget* BuildButtons();
  void ShowReading(const Reading& reading);
  void ShowSolarTerms();
  void CopyReading();
  // Remembers why a conclusion holds, for its tooltip.
  void SetWhy(QWidget* widget, const QString& why);
  void ApplyToolTips();

  Worksheet& sheet_;
  std::optional<Reading> reading_;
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

  QStackedWidget* solar_pages_;
  QLabel* no_solar_terms_;
  QLabel* previous_term_;
  QLabel* next_term_;
  std::vector<QLabel*> sheet_pillars_;  // year, month, day, hour
  std::vector<QLabel*> solar_pillars_;

  QPushButton* copy_;
  QPushButton* record_;
  QLabel* recorded_;  // 已記入占例簿，編號 N after 記入占例
};

}  // namespace qelvora
