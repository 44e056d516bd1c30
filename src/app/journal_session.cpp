#include "app/journal_session.h"

#include "qt_text/qt_text.h"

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

bool JournalSession::MoveOn(const JournalFailure& failure) {
  std::optional<Journal> next = failure.kind == JournalError::Damaged
                                    ? OfferJournalBeside(journal_->Path(), failure, ask_, tell_)
                                    : OfferReopening(*journal_, failure, ask_, tell_);
  if (!next) return false;
  const bool was_shown = window_ && window_->isVisible();
  // The old journal closes before the new one is used: its last checkpoint,
  // into the file it had, is done before anything opens the path again.
  std::shared_ptr<Journal> old(journal_.release());
  if (window_) {
    // The window may be inside one of its own slots: it goes once that has
    // returned, and the old journal it works on goes with it.
    connect(window_, &QObject::destroyed, [old] {});
    window_->hide();
    window_->deleteLater();
    window_ = nullptr;
  }
  old.reset();
  file_ = next->Path();
  journal_ = std::make_unique<Journal>(std::move(*next));
  if (was_shown) ShowWindow();
  return true;
}

std::optional<std::int64_t> JournalSession::RecordCurrent() { return RecordShown(sheet_, std::nullopt); }

std::optional<std::int64_t> JournalSession::RecordShown(const Worksheet& sheet,
                                                        const std::optional<RecordedRules>& rules) {
  Journal* journal = Ensure();
  if (journal == nullptr) return std::nullopt;
  const RecordingInstant instant = RecordingInstantOf(clock_());
  auto recorded = RecordReading(*journal, sheet, instant, rules);
  if (!recorded && LosesTheFile(recorded.error())) {
    if (!MoveOn(recorded.error())) return std::nullopt;  // the user was told why
    recorded = RecordReading(*journal_, sheet, instant, rules);
  }
  if (!recorded) {
    tell_(Q(recorded.error().message));
    return std::nullopt;
  }
  if (window_) window_->Refresh();
  return recorded->row.id;
}

std::u16string JournalSession::NoteOf(std::int64_t id) {
  Journal* journal = Ensure();
  if (journal == nullptr) return {};
  auto recorded = journal->Get(id);
  if (!recorded) {
    if (recorded.error().kind != JournalError::NotFound) tell_(Q(recorded.error().message));
    return {};
  }
  return recorded->row.note;
}

std::optional<RecordedRules> JournalSession::RulesOf(std::int64_t id) {
  Journal* journal = Ensure();
  if (journal == nullptr) return std::nullopt;
  const auto recorded = journal->Get(id);
  if (!recorded) return std::nullopt;
  return RulesOfRecording(*recorded);
}

JournalWindow* JournalSession::ShowWindow() {
  Journal* journal = Ensure();
  if (journal == nullptr) return nullptr;
  if (!window_) {
    window_ = new JournalWindow(*journal, sheet_, window_dialogs_ ? window_dialogs_() : nullptr, nullptr);
    connect(window_, &JournalWindow::fileLost, this, &JournalSession::MoveOn);
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
  return window_;
}

void JournalSession::CloseWindow() {
  if (window_) window_->close();
}

}  // namespace qelvora
