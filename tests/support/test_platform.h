#pragma once

// The window system a test program's widgets are shown on: the X server when
// there is one; else Qt's offscreen platform, given one screen of the size
// the scripts give Xvfb (1280 × 1024), so that a window placed beside
// another finds the same room either way.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace qelvora::testing_support {

inline constexpr char kOffscreenScreen[] =
    R"({"screens": [{"name": "offscreen", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96}]})";

// Chooses the platform before the QApplication is made; folder holds the
// offscreen platform's settings. False when they cannot be written.
inline bool ChooseTestPlatform(const QString& folder) {
  const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
  if ((display && chosen.isEmpty()) || (!chosen.isEmpty() && chosen != "offscreen")) return true;
  QFile settings(QDir(folder).filePath("offscreen.json"));
  if (!settings.open(QIODevice::WriteOnly) || settings.write(kOffscreenScreen) < 0) return false;
  settings.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(settings.fileName()));
  return true;
}

// The offscreen platform says on standard error, each time a window is
// shown, which window calls it has no use for; a test that reads the
// program's standard error drops those lines.
inline void DropPlatformRemarks() {
  static const QtMessageHandler earlier = qInstallMessageHandler(nullptr);
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("This plugin does not support"))) return;
    if (earlier != nullptr) earlier(type, context, message);
  });
}

}  // namespace qelvora::testing_support
