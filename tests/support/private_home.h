#pragma once

// A home of a test program's own: HOME and the XDG base folders point into a
// fresh temporary folder for the whole run, so that what Qt and the program
// keep for the user (QtProject.conf with the file dialog's last folder, the
// journal, font caches) goes there and never into the user's own home.
// Made before the QApplication, which reads them.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qelvora::testing_support {

class PrivateHome {
 public:
  PrivateHome() {
    if (!folder_.isValid()) return;
    const QDir home(folder_.path());
    for (const char* name : {"config", "data", "cache", "runtime"}) home.mkpath(name);
    // The runtime folder must be the user's alone, as the base directory rules say.
    QFile::setPermissions(home.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath("data")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath("cache")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath("runtime")));
  }
  bool Made() const { return folder_.isValid(); }
  QString Path() const { return folder_.path(); }

 private:
  QTemporaryDir folder_;
};

}  // namespace qelvora::testing_support
