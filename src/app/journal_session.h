#pragma once

// The journal as the companion window reaches it: 記入占例 and 占例簿 each
// become one call, and the journal is opened at the first of them.
//
//   recordRequested() -> session.RecordShown(卦象's reading and its rules) -> RecordReading
//   journalRequested() -> session.ShowWindow()
//
// A file at the journal's path that is no journal or is damaged is kept; the
// user is told and may start a new journal beside it (OpenJournalForWindow),
// also when the damage shows only after the journal was opened. A journal
// deleted, moved or replaced while open is refused before any write, and the
// user may have it back at its path or open the path again (OfferReopening).
// Either way the session, and its window, move on to the journal then open.

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/journal_opening.h"
#include "app/journal_window.h"
#include "journal/recording.h"

namespace qelvora {

class JournalSession : public QObject {
  Q_OBJECT

 public:
  using Clock = std::function<QDateTime()>;

  // Over the worksheet `sheet`, with message boxes over `parent`; the journal
  // at `file`, or at DefaultJournalFile() when it is empty. Without a clock,
  // recordings take the system's.
  JournalSession(Worksheet& sheet, QWidget* parent, std::filesystem::path file = {}, Clock clock = {});
  ~JournalSession() override;

  // Records the reading the worksheet shows with its question, and gives its
  // id; none, after telling the user why, when it could not be recorded.
  std::optional<std::int64_t> RecordCurrent();
  // The same for the reading 卦象 shows: its worksheet, under the rules it was cast with.
  std::optional<std::int64_t> RecordShown(const Worksheet& sheet, const std::optional<RecordedRules>& rules);
  // The note (應驗) of reading `id`; empty when it has none, is no longer
  // there, or the journal cannot be read (the user has been told why).
  std::u16string NoteOf(std::int64_t id);
  // The rules reading `id` was cast under; none when it is no longer there or cannot be read.
  std::optional<RecordedRules> RulesOf(std::int64_t id);
  // Shows the journal window, raised if it is open; none when no journal could be opened.
  JournalWindow* ShowWindow();
  // Closes the journal window, if it is open.
  void CloseWindow();

  // Asks and tells through these instead of message boxes, and gives the
  // journal window the dialogs `window_dialogs` makes.
  void SetDialogs(AskYesNo ask, Tell tell, std::function<std::unique_ptr<JournalDialogs>()> window_dialogs = {}) {
    ask_ = std::move(ask);
    tell_ = std::move(tell);
    window_dialogs_ = std::move(window_dialogs);
  }

  // The open journal; none before the first use or when none could be opened.
  Journal* OpenJournal() { return journal_.get(); }

 private:
  Journal* Ensure();
  // After `failure` showed the open journal damaged or no longer at its path:
  // tells the user, offers the way on and moves over to it, window and all;
  // true when it did.
  bool MoveOn(const JournalFailure& failure);

  Worksheet& sheet_;
  QWidget* parent_;
  std::filesystem::path file_;
  Clock clock_;
  AskYesNo ask_;
  Tell tell_;
  std::function<std::unique_ptr<JournalDialogs>()> window_dialogs_;
  std::unique_ptr<Journal> journal_;
  QPointer<JournalWindow> window_;
};

}  // namespace qelvora
