#pragma once

#include <QMainWindow>

namespace qelvora {

// Placeholder until the worksheet window is laid out.
class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(QWidget* parent = nullptr);
};

}  // namespace qelvora
