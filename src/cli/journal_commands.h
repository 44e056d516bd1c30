#pragma once

// `qelvora-cli journal ...` and --record: the journal of readings from the
// command line. Each command opens the journal, does one thing and returns
// the exit status: 0 when it is done, 1 when the journal refused, its message
// written to err.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/headless_reading.h"
#include "journal/journal.h"

namespace qelvora {

struct JournalChoice {
  std::optional<std::filesystem::path> file;  // --journal; else QELVORA_JOURNAL or the user's data folder
  EnvironmentLookup environment;
};

// One reading a line, newest first: id, the time of recording, the question,
// 本卦 → 變卦 and the note, between tabs.
int ListJournal(const JournalChoice& choice, std::ostream& out, std::ostream& err);
int SearchJournal(const JournalChoice& choice, std::u16string_view text, std::ostream& out, std::ostream& err);
int ExportJournal(const JournalChoice& choice, ExportFormat format, std::u16string_view search, std::ostream& out,
                  std::ostream& err);
// Says on out how many readings were added and how many were there already,
// and on err each line that is no reading; 1 when there was any.
int ImportJournal(const JournalChoice& choice, std::istream& in, std::ostream& out, std::ostream& err);
int NoteInJournal(const JournalChoice& choice, std::int64_t id, std::u16string_view note, std::ostream& err);
int DeleteFromJournal(const JournalChoice& choice, std::int64_t id, std::ostream& err);

// Records a reading with its question and its analysis (the reading's JSON);
// its id, or the journal's message.
Result<std::int64_t, std::u16string> RecordInJournal(const JournalChoice& choice, const HeadlessReading& reading,
                                                     std::u16string_view question, const std::string& analysis_json);

// "已記入占例簿，編號 12"
std::u16string RecordedMessage(std::int64_t id);

}  // namespace qelvora
