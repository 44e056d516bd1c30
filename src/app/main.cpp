#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "app/main_window.h"
#include "app/startup.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  qelvora::InstallQtTranslations(app);  // without them, Qt's dialogs speak English
  qelvora::MainWindow window;
  window.show();
  qelvora::WarnIfNoChineseFont(&window);
  return app.exec();
}
