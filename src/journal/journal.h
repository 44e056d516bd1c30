#pragma once

// The journal of readings (占例簿): every reading the user records, with the
// question it answered, its analysis and, written later, what came of it
// (應驗). One SQLite file, by default $XDG_DATA_HOME/qelvora/journal.sqlite3.
//
// A Journal is one connection: use it from one thread. Several programs may
// have the same file open and record at once; a writer waits for another
// up to the busy timeout. A recording is durable when Record returns: it
// survives the program being killed and, as far as the disk keeps its
// promises, a power cut.
//
// No exception leaves this library. Every failure is a JournalFailure with
// the message to show.

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"
#include "worksheet/worksheet.h"

namespace qelvora {

enum class JournalError {
  NotAJournal,    // the file is no SQLite database, or another program's; it was left as it was
  Damaged,        // the file is an SQLite database that reads as damaged; it was left as it was
  NewerVersion,   // a later version of the program wrote the journal; it was left as it was
  ReadOnly,       // the file or its folder cannot be written
  DiskFull,       // no room on the disk (or over the journal's page limit); nothing was written
  Busy,           // another program kept the journal locked longer than the busy timeout
  NotFound,       // no reading with that id
  InvalidInput,   // the caller's data cannot be recorded (analysis that is no JSON text)
  NoPlace,        // no journal path: neither QELVORA_JOURNAL, XDG_DATA_HOME nor HOME is set
  Io,             // any other failure of the file system or of SQLite
};

struct JournalFailure {
  JournalError kind;
  std::u16string message;  // in the system's words, for a message box or standard error
  friend bool operator==(const JournalFailure&, const JournalFailure&) = default;
};

template <class T>
using JournalResult = Result<T, JournalFailure>;
using JournalStatus = JournalResult<std::monostate>;

using RecordTime = std::chrono::sys_time<std::chrono::milliseconds>;  // a UTC instant

// The texts of every worksheet field, in the order of Field; stored by control name.
using FieldTexts = std::array<std::u16string, kFieldCount>;

// What the caller hands over to record a reading.
struct NewReading {
  std::u16string question;       // 所問之事; may be empty
  FieldTexts fields;
  std::u16string summary;        // a short line for lists, e.g. HexagramSummary(本卦, 變卦)
  std::string analysis_json;     // the analysis as UTF-8 JSON text; empty for none
  RecordTime recorded_at;        // when it was recorded
  std::u16string recorded_local; // the same moment as the user's clock showed it, "2024-03-05 14:07:09"
};

// One row of a list: enough for the journal window's table.
struct ReadingSummary {
  std::int64_t id = 0;           // the row id in this file, 1 and up
  std::string uid;               // 32 lowercase hex digits, the same in every file the reading reaches
  RecordTime recorded_at;
  std::u16string recorded_local;
  std::u16string question;
  std::u16string summary;
  std::u16string note;           // 應驗; empty until written
  friend bool operator==(const ReadingSummary&, const ReadingSummary&) = default;
};

// A whole reading, as recorded (the analysis itself is reading/reading.h's Reading).
struct RecordedReading {
  ReadingSummary row;
  FieldTexts fields;
  std::string analysis_json;
  friend bool operator==(const RecordedReading&, const RecordedReading&) = default;
};

// Which rows of a list: newest first, `offset` rows skipped, at most `limit` rows (1 to 1000).
struct Page {
  std::int64_t offset = 0;
  std::int64_t limit = 100;
};

enum class ExportFormat {
  Csv,         // UTF-8 with a byte-order mark, a header row, RFC 4180 quoting, CR LF line ends
  JsonLines,   // one JSON object per reading and line, LF line ends; what ImportJsonLines reads
};

// An import line that is no reading.
struct BadLine {
  std::int64_t line_number;  // 1 for the first line
  std::u16string message;    // "第 3 行不是占例：缺少 uid。"
  friend bool operator==(const BadLine&, const BadLine&) = default;
};

struct ImportSummary {
  std::int64_t added = 0;
  std::int64_t already_present = 0;  // same uid as a reading in the journal (or earlier in the file)
  std::vector<BadLine> bad_lines;
};

struct JournalOptions {
  std::chrono::milliseconds busy_timeout{5000};
  // Above this many database pages the journal reports DiskFull; 0 for no limit
  // beyond the disk's. Lets a test run out of room without filling a disk.
  std::int64_t max_page_count = 0;
};

class Journal {
 public:
  // Opens the journal at `file`, creating it (with its folders) when missing.
  // A new file is made for the user alone (mode 0600). An existing file is
  // never overwritten or repaired: NotAJournal, Damaged or NewerVersion leave
  // its bytes as they were (offer FreeJournalPathBeside). ReadOnly when the
  // file or its folder cannot be written.
  static JournalResult<Journal> Open(const std::filesystem::path& file, const JournalOptions& options = {});

  Journal(Journal&&) noexcept;
  Journal& operator=(Journal&&) noexcept;
  ~Journal();

  const std::filesystem::path& Path() const;

  // Records the reading under a new uid and returns it as stored; durable on return.
  JournalResult<RecordedReading> Record(const NewReading& reading);

  JournalResult<std::int64_t> Count();
  JournalResult<std::vector<ReadingSummary>> List(Page page);

  // The readings whose question or note contains `text` (blanks around it
  // dropped; letters A to Z match either case), newest first. An empty text
  // finds every reading.
  JournalResult<std::int64_t> CountMatching(std::u16string_view text);
  JournalResult<std::vector<ReadingSummary>> Search(std::u16string_view text, Page page);

  // NotFound when no reading has the id.
  JournalResult<RecordedReading> Get(std::int64_t id);
  JournalResult<RecordedReading> GetByUid(std::string_view uid);
  JournalStatus SetNote(std::int64_t id, std::u16string_view note);
  JournalStatus Delete(std::int64_t id);

  // Writes every reading, or those Search finds for `search`, newest first;
  // returns how many. Io when the stream fails.
  JournalResult<std::int64_t> Export(std::ostream& out, ExportFormat format, std::u16string_view search = {});
  // The same into a file that appears whole or not at all (written beside it, then renamed).
  JournalResult<std::int64_t> ExportToFile(const std::filesystem::path& file, ExportFormat format,
                                           std::u16string_view search = {});

  // Adds the readings of a JSON Lines text as Export writes it. Lines that are
  // no reading are named in the summary and the rest goes on; blank lines are
  // passed over. All the added readings arrive in one transaction, so a
  // failure (a full disk) adds none of them.
  JournalResult<ImportSummary> ImportJsonLines(std::istream& in);

  // PRAGMA integrity_check: true when SQLite finds the file sound. Reads the whole file.
  JournalResult<bool> CheckIntegrity();

 private:
  struct Impl;
  explicit Journal(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

inline constexpr int kJournalSchemaVersion = 2;

// Looks up an environment variable; none when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(std::string_view name)>;
// The process's own environment.
EnvironmentLookup ProcessEnvironment();

// Where the journal lives unless the user names a file: QELVORA_JOURNAL when
// set and not empty; else $XDG_DATA_HOME/qelvora/journal.sqlite3 when that is
// an absolute path; else $HOME/.local/share/qelvora/journal.sqlite3 (on
// Windows %APPDATA%\qelvora\journal.sqlite3). NoPlace when none applies.
JournalResult<std::filesystem::path> DefaultJournalPath(const EnvironmentLookup& environment);

// The first of journal-2.sqlite3, journal-3.sqlite3 ... beside `taken` (same
// folder, stem and extension) that no file occupies, with none of SQLite's
// -wal or -shm files either.
std::filesystem::path FreeJournalPathBeside(const std::filesystem::path& taken);

// "本卦 → 變卦", or the primary name alone when there is no changed one.
std::u16string HexagramSummary(std::u16string_view primary, std::u16string_view changed);

// The worksheet's fields as a reading records them.
FieldTexts FieldsOf(const Worksheet& sheet);

}  // namespace qelvora
