#include "app/journal_opening.h"

#include <QMessageBox>

#include "qt_text/qt_text.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kMessageTitle = u"Qelvora";
constexpr std::u16string_view kStartBeside = u"要在同一資料夾另開新的占例簿「";  // then the new file's path
constexpr std::u16string_view kStartBesideClose = u"」嗎？";
constexpr std::u16string_view kRebuild = u"要在原處重建占例簿，保留目前開啟中的占例嗎？";
constexpr std::u16string_view kReopen = u"要重新開啟占例簿「";  // then the path
constexpr std::u16string_view kReopenClose = u"」嗎？";

}  // namespace

RecordingInstant RecordingInstantOf(const QDateTime& time) {
  return RecordingInstantAt(RecordTime{std::chrono::milliseconds{time.toMSecsSinceEpoch()}});
}

JournalResult<std::filesystem::path> DefaultJournalFile() { return DefaultJournalPath(ProcessEnvironment()); }

std::optional<Journal> OpenJournalForWindow(const std::filesystem::path& file, const AskYesNo& ask, const Tell& tell) {
  auto journal = Journal::Open(file);
  if (journal) {
    for (const std::u16string& notice : journal->Notices()) tell(Q(notice));
    return std::move(journal).value();
  }
  const JournalFailure failure = journal.error();
  if (!OffersJournalBeside(failure.kind)) {
    tell(Q(failure.message));
    return std::nullopt;
  }
  return OfferJournalBeside(file, failure, ask, tell);
}

std::optional<Journal> OfferJournalBeside(const std::filesystem::path& taken, const JournalFailure& failure,
                                          const AskYesNo& ask, const Tell& tell) {
  const std::filesystem::path beside = FreeJournalPathBeside(taken);
  const QString question = Q(failure.message) + QStringLiteral("\n") + Q(kStartBeside) +
                           Q(beside.u16string()) + Q(kStartBesideClose);
  if (!ask(question)) return std::nullopt;
  auto fresh = Journal::Open(beside);
  if (!fresh) {
    tell(Q(fresh.error().message));
    return std::nullopt;
  }
  return std::move(fresh).value();
}

std::optional<Journal> OfferReopening(Journal& open, const JournalFailure& failure, const AskYesNo& ask,
                                      const Tell& tell) {
  const std::filesystem::path file = open.Path();
  const bool gone = failure.kind == JournalError::Moved;
  const QString offer = gone ? Q(kRebuild) : Q(kReopen) + Q(file.u16string()) + Q(kReopenClose);
  if (!ask(Q(failure.message) + QStringLiteral("\n") + offer)) return std::nullopt;
  if (gone) {
    if (const JournalStatus saved = open.SaveCopy(file); !saved) {
      tell(Q(saved.error().message));
      return std::nullopt;
    }
  }
  // The log and shared memory beside the path are still the old file's:
  // they go with its connection before anything opens the path again.
  open.Close();
  return OpenJournalForWindow(file, ask, tell);
}

AskYesNo AskWithBox(QWidget* parent) {
  return [parent](const QString& question) {
    return QMessageBox::question(parent, Q(kMessageTitle), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  };
}

Tell TellWithBox(QWidget* parent) {
  return [parent](const QString& message) {
    QMessageBox box(QMessageBox::NoIcon, Q(kMessageTitle), message, QMessageBox::Ok, parent);
    box.exec();
  };
}

}  // namespace qelvora
