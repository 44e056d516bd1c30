#include "app/journal_session.h"

namespace qelvora {

JournalSession::JournalSession(Worksheet& sheet, QWidget* parent, std::filesystem::path file, Clock clock)
    : QObject(parent),
      sheet_(sheet),
      parent_(parent),
      file_(std::move(file)),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); })),
      ask_(AskWithBox(parent)),
      tell_(TellWithBox(parent)) {}

JournalSession::~JournalSession() { delete window_.data(); }

Journal* JournalSession::Ensure() {
  if (journal_) return &*journal_;
  if (file_.empty()) {
    auto file = DefaultJournalFile();
    if (!file) {
      tell_(QString::fromStdU16String(file.error().message));
      return nullptr;
    }
    file_ = *file;
  }
  journal_ = OpenJournalForWindow(file_, ask_, tell_);
  return journal_ ? &*journal_ : nullptr;
}

bool JournalSession::RecordCurrent(const QString& question) {
  Journal* journal = Ensure();
  if (journal == nullptr) return false;
  auto recorded = RecordCurrentReading(*journal, sheet_, question.toStdU16String(), MomentOf(clock_()));
  if (!recorded) {
    tell_(QString::fromStdU16String(recorded.error().message));
    return false;
  }
  if (window_) window_->Refresh();
  return true;
}

JournalWindow* JournalSession::ShowWindow() {
  Journal* journal = Ensure();
  if (journal == nullptr) return nullptr;
  if (!window_) window_ = new JournalWindow(*journal, sheet_, {}, nullptr);
  window_->show();
  window_->raise();
  window_->activateWindow();
  return window_;
}

}  // namespace qelvora
