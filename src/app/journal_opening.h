#pragma once

// The journal as the window opens it: where it lives, the moment of a
// recording by the window's clock, and what the user is asked when the file
// at the journal's path will not do.
//
//   a file that is no journal, damaged or from a later version
//     -> OfferJournalBeside: said, and a new journal beside it offered.
//   the open journal deleted or moved away -> OfferRebuilding: the readings
//     it still holds written back at its path.
//   another file put in its place -> OfferReopening: the path opened again.

#include <QDateTime>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "journal/journal.h"
#include "journal/recording.h"

class QWidget;

namespace qelvora {

// The instant of a recording, and the user's clock as it showed it.
RecordingInstant RecordingInstantOf(const QDateTime& time);

// The journal's file: QELVORA_JOURNAL when set, else the user's data folder,
// $XDG_DATA_HOME/qelvora/journal.sqlite3 (what Qt's AppDataLocation gives
// for this program), the same file the command line uses.
JournalResult<std::filesystem::path> DefaultJournalFile();

// Asks a question with a yes and a no; true for yes.
using AskYesNo = std::function<bool(const QString& question)>;
// Shows a message.
using Tell = std::function<void(const QString& message)>;

// Opens the journal at `file`. A file there that is no journal, is damaged or
// comes from a later version is kept as it is: the user is told so and asked
// whether to start a new journal beside it, which is then opened. None when
// no journal could be opened (the user has been told why) or the user said no.
std::optional<Journal> OpenJournalForWindow(const std::filesystem::path& file, const AskYesNo& ask, const Tell& tell);

// Tells the user what is wrong with `taken` and asks whether to start a new
// journal beside it, which is then opened; none when the user says no or it
// cannot be opened (the user has been told why). `taken` is left as it is.
std::optional<Journal> OfferJournalBeside(const std::filesystem::path& taken, const JournalFailure& failure,
                                          const AskYesNo& ask, const Tell& tell);

// After `failure` (OffersReopening) showed that the file `open` had is no
// longer at its path: tells the user, and offers, for a file deleted or moved
// away, to write the readings `open` still holds back at the path, and for a
// file put in its place, to open the path again; `open` is closed first. The
// journal then open at the path; none when the user says no or it cannot be
// done (the user has been told why).
std::optional<Journal> OfferReopening(Journal& open, const JournalFailure& failure, const AskYesNo& ask,
                                      const Tell& tell);

// Message boxes over `parent` with the program's title.
AskYesNo AskWithBox(QWidget* parent);
Tell TellWithBox(QWidget* parent);

}  // namespace qelvora
