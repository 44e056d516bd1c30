#pragma once

// Driving real widgets from a test: texts, typing, and the modal dialogs a
// command opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QKeyEvent>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <string>
#include <string_view>

namespace qelvora::testing_support {

inline QString Q(std::u16string_view text) { return QString::fromStdU16String(std::u16string(text)); }

// Sends one key event per character, with its text, as an input method would.
inline void Type(QWidget* target, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &release);
  }
}

// Calls handle(dialog) from inside the modal loop of the next Dialog to open.
// Gives up after five seconds, closing whatever modal window is open.
template <class Dialog, class Handle>
void WhenModalOpens(Handle handle) {
  auto* poll = new QTimer(qApp);
  const QDeadlineTimer deadline(5000);
  QObject::connect(poll, &QTimer::timeout, [poll, deadline, handle] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      poll->deleteLater();
      poll->stop();
      handle(dialog);
    } else if (deadline.hasExpired()) {
      poll->deleteLater();
      poll->stop();
      ADD_FAILURE() << "no modal dialog opened";
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
    }
  });
  poll->start(10);
}

// Answers the next file dialog to open with path, as a user choosing it would.
inline void ChooseInFileDialog(const QString& path) {
  WhenModalOpens<QFileDialog>([path](QFileDialog* dialog) {
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
  });
}

}  // namespace qelvora::testing_support
