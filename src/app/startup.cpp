#include "app/startup.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <cstdio>

namespace qelvora {

QTranslator* InstallQtTranslations(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
      !QCoreApplication::installTranslator(translator)) {
    delete translator;
    return nullptr;
  }
  return translator;
}

bool HasChineseFont() { return !QFontDatabase::families(QFontDatabase::TraditionalChinese).isEmpty(); }

bool WarnIfNoChineseFont(QWidget* parent) {
  if (HasChineseFont()) return false;
  std::fprintf(stderr, "%.*s\n", static_cast<int>(kNoChineseFontLine.size()), kNoChineseFontLine.data());
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Qelvora"),
                  QString::fromUtf8(kNoChineseFontMessage.data(), static_cast<qsizetype>(kNoChineseFontMessage.size())),
                  QMessageBox::Ok, parent);
  box.exec();
  return true;
}

}  // namespace qelvora
