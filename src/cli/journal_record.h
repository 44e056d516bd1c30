#pragma once

// --record: the reading kept in the journal with its question, through the
// one recording path the window takes too (journal/recording.h).

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>

#include "cli/journal_commands.h"
#include "journal/recording.h"
#include "worksheet/worksheet.h"

namespace qelvora {

// Writes what the reading prints (standard output, the report) and says
// whether all of it was written; gets the reading's id while it is being
// recorded, none when it is not.
using ReadingOutput = std::function<bool(std::optional<std::int64_t> id)>;

// Records the reading on `sheet` in the chosen journal under the rules it was
// cast with, its question the sheet's, and writes its output inside the recording, which is confirmed
// only once the output is all written: a reading whose output fails is not
// recorded, so a retry records it once. A journal that refuses to open
// refuses before anything is written. Then says 「已記入占例簿，編號 N」 on
// err. Exit status 0 when both were done, else 1, the message on err.
int RecordInJournal(const JournalChoice& choice, const Worksheet& sheet, const std::optional<RecordedRules>& rules,
                    const ReadingOutput& output, std::ostream& err);

}  // namespace qelvora
