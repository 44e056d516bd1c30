#pragma once

// 設定… of 卦象: each rule of the schools with its choices in a
// practitioner's words and a sentence on what it changes; the zone and the
// longitude typed. 確定 gives the rules chosen, once every value reads as its
// rule takes it; a value that does not is said under the rules and the
// dialog stays open. Saving them is the caller's.

#include <QDialog>
#include <array>
#include <optional>

#include "settings/rules.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace qelvora {

class SettingsDialog : public QDialog {
  Q_OBJECT

 public:
  SettingsDialog(const Rules& rules, QWidget* parent = nullptr);

  // The rules chosen, once the dialog was accepted.
  const Rules& Chosen() const { return chosen_; }

 private:
  void Accept();

  Rules chosen_;
  std::array<QComboBox*, kRuleCount> choices_{};  // none for the zone and the longitude
  QLineEdit* zone_;
  QLineEdit* longitude_;
  QLabel* problem_;
};

}  // namespace qelvora
