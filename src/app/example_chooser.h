#pragma once

// 例題…, the book's worked examples to choose from: each by its title, with
// its hexagrams and moving line, and the book's judgement in its tooltip.
// Choosing one (載入, Enter or a double click) closes the list with it.

#include <QDialog>

#include "cases/worked_examples.h"

class QListWidget;

namespace qelvora {

class ExampleChooser : public QDialog {
  Q_OBJECT

 public:
  explicit ExampleChooser(QWidget* parent = nullptr);

  // The example chosen, once the dialog was accepted; null before and when it was cancelled.
  const WorkedExample* Chosen() const { return chosen_; }

 private:
  QListWidget* list_;
  const WorkedExample* chosen_ = nullptr;
};

// The line the list shows for an example: 觀梅占　澤火革 初爻動 → 澤山咸
QString ExampleLine(const WorkedExample& example);

}  // namespace qelvora
