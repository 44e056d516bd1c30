#pragma once

// Between the worksheet and the journal of readings (占例簿): what 記入占例
// records, how a recorded reading goes back into the worksheet, and where the
// journal lives and how it is opened from the window.
//
//   記入占例 -> RecordCurrentReading(journal, sheet, question, moment)
//            -> every field, the question, the analysis of the cast and the
//               variables the report and the reading read, in one recording.
//   載入     -> LoadIntoWorksheet(recorded, sheet): the same fields and variables back.

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "worksheet/worksheet.h"
#include "journal/journal.h"

class QWidget;

namespace qelvora {

// The moment of a recording: the instant, and the user's clock as it showed it.
struct RecordingMoment {
  RecordTime utc;
  std::u16string local;  // "2024-03-05 14:07:09"
};
RecordingMoment MomentOf(const QDateTime& time);

// The reading the worksheet shows, ready to record: every field, the
// question, the summary "本卦 → 變卦", the analysis of the last cast when there
// is one (see LastCast) and the worksheet's variables, as one JSON object.
NewReading NewReadingOf(const Worksheet& sheet, std::u16string_view question, const RecordingMoment& moment);

// Records the reading the worksheet shows; durable on return.
JournalResult<RecordedReading> RecordCurrentReading(Journal& journal, const Worksheet& sheet,
                                                    std::u16string_view question, const RecordingMoment& moment);

// Writes the recorded fields into the worksheet exactly as recorded, and the
// variables recorded with them, so that the report and the reading see the
// reading as it was when recorded. A field the recording lacks becomes empty.
void LoadIntoWorksheet(const RecordedReading& recorded, Worksheet& sheet);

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

// Message boxes over `parent` with the program's title.
AskYesNo AskWithBox(QWidget* parent);
Tell TellWithBox(QWidget* parent);

}  // namespace qelvora
