#pragma once

// `qelvora-cli journal ...`: the journal of readings from the command line,
// one file for each command: list and search (journal_list.cpp), show
// (journal_show.cpp), note and delete (journal_edit.cpp), export and import
// (journal_exchange.cpp); and --record (journal_record.h). Each command opens
// the journal, only to read where it only reads, does one thing and returns
// the exit status: 0 when it is done, 1 when the journal refused (its message
// on standard error) or, for search, found nothing, 2 for a usage error.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "journal/journal.h"

namespace qelvora {

struct JournalChoice {
  std::optional<std::filesystem::path> file;  // --journal; else QELVORA_JOURNAL or the user's data folder
  EnvironmentLookup environment;
};

inline constexpr std::u16string_view kIdMustBePositive = u"ID 必須是正整數";

// An id as the user gives it: plain decimal digits, 1 to 2⁶³ − 1; else the
// usage error 「ID 必須是正整數：」 and the text, escaped.
Result<std::int64_t, std::string> ReadId(std::string_view text);

// A text on one line for a terminal: tabs, line ends, every other control
// character and the characters that reorder text (the bidirectional
// overrides, isolates and marks) as escapes, \t, \n, \r and \u202E, and a
// backslash doubled, so that what is shown is what the journal holds.
std::u16string EscapedForTerminalText(std::u16string_view text);
std::string EscapedForTerminal(std::u16string_view text);  // the same in UTF-8

// The journal the user chose, its notices on err; or none, its message on
// err. A file the journal must leave alone gets a second line: the first
// free name beside it for a new journal.
std::optional<Journal> OpenChosenJournal(const JournalChoice& choice, bool only_to_read, std::ostream& err);

// Says the journal's message on err; exit status 1.
int Refused(const JournalFailure& failure, std::ostream& err);

// A line of UTF-8 text and a line feed.
void Tell(std::ostream& stream, std::u16string_view message);

// The journal commands, each with its options, as subcommands of `journal`.
class JournalCommands {
 public:
  explicit JournalCommands(CLI::App& app);

  // Whether the command line named a journal command.
  bool Parsed() const { return journal_->parsed(); }
  // The one-line usage error of what it was given, a bad id; none when it may run.
  std::optional<std::string> UsageProblem() const;
  // Runs the one it named; its exit status.
  int Run(const JournalChoice& choice, const CommandLineIo& io) const;

 private:
  CLI::App* journal_;
  CLI::App* list_;
  CLI::App* search_;
  CLI::App* show_;
  CLI::App* export_;
  CLI::App* import_;
  CLI::App* note_;
  CLI::App* delete_;
  std::string text_;
  std::string format_;
  std::string export_format_ = "jsonl";
  std::string show_format_ = "text";
  std::string output_;
  std::string file_;
  bool search_texts_ = false;
  std::string id_;  // read by ReadId, which takes decimal digits alone
};

// The commands' own work, once the journal is chosen.
int ListJournal(const JournalChoice& choice, std::ostream& out, std::ostream& err);
// With line_texts, also the readings whose moving line's 爻辭 holds the
// text. Exit status 1 when nothing was found.
int SearchJournal(const JournalChoice& choice, std::u16string_view text, bool line_texts, std::ostream& out,
                  std::ostream& err);
// The reading whole: as ReadingDetail's text, or as one JSON object with the
// recorded reading's members as export writes them and, in "reading", the
// reading's JSON as `--format json` gives it (null without a cast).
int ShowReading(const JournalChoice& choice, std::int64_t id, bool json, std::ostream& out, std::ostream& err);
int NoteInJournal(const JournalChoice& choice, std::int64_t id, std::u16string_view note, std::ostream& err);
int DeleteFromJournal(const JournalChoice& choice, std::int64_t id, std::ostream& err);
// To standard output, or into `file` (made for the user alone) when it is not empty.
int ExportJournal(const JournalChoice& choice, ExportFormat format, std::u16string_view search,
                  const std::filesystem::path& file, std::ostream& out, std::ostream& err);
// Says on out how many readings were added, passed over and merged, and on
// err each line that is no reading; 1 when there was any.
int ImportJournal(const JournalChoice& choice, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace qelvora
