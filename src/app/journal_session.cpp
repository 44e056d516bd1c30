#include "app/journal_session.h"

#include "app/qt_text.h"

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
  if (journal_) return journal_.get();
  if (file_.empty()) {
    auto file = DefaultJournalFile();
    if (!file) {
      tell_(Q(file.error().message));
      return nullptr;
    }
    file_ = *file;
  }
  if (auto journal = OpenJournalForWindow(file_, ask_, tell_)) journal_ = std::make_unique<Journal>(std::move(*journal));
  return journal_.get();
}

bool JournalSession::MoveBesideDamaged(const JournalFailure& failure) {
  auto beside = OfferJournalBeside(journal_->Path(), failure, ask_, tell_);
  if (!beside) return false;
  const bool was_shown = window_ && window_->isVisible();
  if (window_) {
    // The window may be inside one of its own slots: it goes once that has
    // returned, and the damaged journal it works on goes with it.
    std::shared_ptr<Journal> damaged(journal_.release());
    connect(window_, &QObject::destroyed, [damaged] {});
    window_->hide();
    window_->deleteLater();
    window_ = nullptr;
  }
  file_ = beside->Path();
  journal_ = std::make_unique<Journal>(std::move(*beside));
  if (was_shown) ShowWindow();
  return true;
}

std::optional<std::int64_t> JournalSession::RecordCurrent(const QString& question) {
  Journal* journal = Ensure();
  if (journal == nullptr) return std::nullopt;
  const RecordingMoment moment = MomentOf(clock_());
  auto recorded = RecordCurrentReading(*journal, sheet_, question.toStdU16String(), moment);
  if (!recorded && recorded.error().kind == JournalError::Damaged && MoveBesideDamaged(recorded.error())) {
    recorded = RecordCurrentReading(*journal_, sheet_, question.toStdU16String(), moment);
  }
  if (!recorded) {
    if (recorded.error().kind != JournalError::Damaged) tell_(Q(recorded.error().message));
    return std::nullopt;
  }
  if (window_) window_->Refresh();
  return recorded->row.id;
}

JournalWindow* JournalSession::ShowWindow() {
  Journal* journal = Ensure();
  if (journal == nullptr) return nullptr;
  if (!window_) {
    window_ = new JournalWindow(*journal, sheet_, window_dialogs_ ? window_dialogs_() : nullptr, nullptr);
    connect(window_, &JournalWindow::damaged, this, &JournalSession::MoveBesideDamaged);
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
  return window_;
}

}  // namespace qelvora
