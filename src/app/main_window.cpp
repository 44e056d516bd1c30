#include "app/main_window.h"

namespace qelvora {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) { setWindowTitle(QStringLiteral("Qelvora")); }

}  // namespace qelvora
