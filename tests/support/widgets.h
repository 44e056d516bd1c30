#pragma once

// Driving real widgets from a test: texts, typing, and the modal dialogs a
// command opens.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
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

// Closes a modal window still open a while after a test answered it, so
// that a wrong answer fails the test rather than leaves it waiting for ever.
inline void CloseIfStillOpen(QWidget* modal, int milliseconds = 5000) {
  QTimer::singleShot(milliseconds, qApp, [window = QPointer<QWidget>(modal)] {
    if (window == nullptr || !window->isVisible()) return;
    ADD_FAILURE() << "the dialog stayed open after it was answered";
    if (auto* dialog = qobject_cast<QDialog*>(window.data())) {
      dialog->reject();
    } else {
      window->close();
    }
  });
}

// Calls handle(dialog) from inside the modal loop of the next Dialog to open.
// Gives up after five seconds, closing whatever modal window is open; and
// closes the dialog if it is still open five seconds after handle.
template <class Dialog, class Handle>
void WhenModalOpens(Handle handle) {
  auto* poll = new QTimer(qApp);
  const QDeadlineTimer deadline(5000);
  QObject::connect(poll, &QTimer::timeout, [poll, deadline, handle] {
    if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
      poll->deleteLater();
      poll->stop();
      CloseIfStillOpen(dialog);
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

// Picks path in a file dialog as a user would: the dialog shows the file's
// folder and the file's name is typed into its name box. (selectFile leaves
// the box as it is while it has the focus, which it has wherever the dialog
// is the active window, as on the offscreen platform.)
inline void SelectFile(QFileDialog* dialog, const QString& path) {
  const QFileInfo file(path);
  dialog->setDirectory(file.absolutePath());
  if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
    name->setText(file.fileName());
  } else {
    dialog->selectFile(path);
  }
}

// Answers the next file dialog to open with path, as a user choosing it would.
inline void ChooseInFileDialog(const QString& path) {
  WhenModalOpens<QFileDialog>([path](QFileDialog* dialog) {
    SelectFile(dialog, path);
    static_cast<QDialog*>(dialog)->accept();
  });
}

}  // namespace qelvora::testing_support
