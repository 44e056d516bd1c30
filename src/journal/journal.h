#pragma once

// The journal of readings (占例簿): every reading the user records, with the
// question it answered, its analysis and, written later, what came of it
// (應驗). One SQLite file, by default $XDG_DATA_HOME/qelvora/journal.sqlite3.
// What a recorded reading holds and how it goes back into a worksheet is
// recording.h's; this is the file.
//
// A Journal is one connection: use it from one thread. Several programs may
// have the same file open and record at once; a writer waits for another
// up to the busy timeout. A recording is durable when Record returns: it
// survives the program being killed and, as far as the disk keeps its
// promises, a power cut.
//
// Before each write the journal makes sure its path still names the file it
// opened, whole: a file deleted, moved, replaced or cut short while open is
// refused with a message naming it, and nothing is written to it, also not
// when the journal closes.
//
// A reading's id is its number in this file, 1 and up, never given twice;
// its uid is the same in every file the reading reaches.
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
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/result.h"
#include "worksheet/worksheet.h"

namespace qelvora {

enum class JournalError {
  NotAJournal,    // the file is no SQLite database, or another program's; it was left as it was
  Damaged,        // the file reads as damaged or was cut short; it was left as it was
  NewerVersion,   // a later version of the program wrote the journal; it was left as it was
  ReadOnly,       // the file or its folder cannot be written
  DiskFull,       // no room on the disk (or over the journal's page limit); nothing was written
  Busy,           // another program kept the journal locked longer than the busy timeout
  NotFound,       // no reading with that id or uid
  InvalidInput,   // the caller's data cannot be recorded (analysis that is no JSON text)
  NoPlace,        // no journal path: neither QELVORA_JOURNAL, XDG_DATA_HOME nor HOME is set
  Moved,          // the file was deleted or moved away while open; nothing was written
  Replaced,       // another file took its place while open; nothing was written
  Withdrawn,      // the caller withdrew a recording before it was confirmed; nothing was recorded
  Io,             // any other failure of the file system or of SQLite
};

struct JournalFailure {
  JournalError kind;
  std::u16string message;  // in the system's words, for a message box or standard error
  friend bool operator==(const JournalFailure&, const JournalFailure&) = default;
};

// Whether a failure left a file at the path that the journal will not touch,
// so that the way on is a new journal beside it (FreeJournalPathBeside).
bool OffersJournalBeside(JournalError kind);
// Whether the file the journal had open is no longer the one at its path, so
// that the way on is to open the path again.
bool OffersReopening(JournalError kind);
// Whether a failure shows the file the journal had open damaged or no longer
// at its path, so that a window moves on to another journal.
bool LosesTheFile(const JournalFailure& failure);

template <class T>
using JournalResult = Result<T, JournalFailure>;
using JournalStatus = JournalResult<std::monostate>;

using RecordTime = std::chrono::sys_time<std::chrono::milliseconds>;  // a UTC instant

// The texts of every worksheet field, in the order of Field; stored by control name.
using FieldTexts = std::array<std::u16string, kFieldCount>;

// What the caller hands over to record a reading; recording.h makes it from a worksheet.
struct NewReading {
  std::u16string question;       // 所問之事; may be empty
  FieldTexts fields;
  std::u16string summary;        // a short line for lists, e.g. HexagramSummary(本卦, 變卦)
  std::string analysis_json;     // the analysis as UTF-8 JSON text; empty for none
  RecordTime recorded_at;        // when it was recorded
  std::u16string recorded_local; // the same moment as the user's clock showed it, "2024-03-05 14:07:09"
  std::u16string moment;         // the reading's own moment, "2024-03-05 07:09:03"; empty when its fields give none
  std::u16string lunar;          // its lunar date, "2024 年閏 2 月 5 日"; empty when not converted
  std::u16string names;          // the names of 本卦, 互卦 and 變卦, blank between, found by a search
};

// One row of a list: enough for the journal window's table.
struct ReadingSummary {
  std::int64_t id = 0;           // the reading's number in this file
  std::string uid;               // 32 lowercase hex digits, the same in every file the reading reaches
  std::int64_t order = 0;        // its place in the list: a larger order is newer; see Page
  RecordTime recorded_at;
  std::u16string recorded_local;
  std::u16string moment;
  std::u16string lunar;
  std::u16string question;
  std::u16string summary;
  std::u16string note;           // 應驗; empty until written
  RecordTime edited_at;          // when the note was last written; recorded_at until then
  friend bool operator==(const ReadingSummary&, const ReadingSummary&) = default;
};

// A whole reading, as recorded.
struct RecordedReading {
  ReadingSummary row;
  FieldTexts fields;
  std::string analysis_json;
  friend bool operator==(const RecordedReading&, const RecordedReading&) = default;
};

// Which rows of a list: newest first, those after the row whose order is
// `after` (the last row of the page before; none for the first page), at most
// `limit` rows (1 to 1000). A page costs the same wherever it lies.
// A line of a hexagram: its King Wen number, 1 to 64, and the line from the bottom, 1 to 6.
struct HexagramLine {
  int king_wen;
  int line;
};

struct Page {
  std::optional<std::int64_t> after;
  std::int64_t limit = 100;
};
// The page after the rows of `shown`, the same size.
Page NextPage(const std::vector<ReadingSummary>& shown, std::int64_t limit);

enum class ExportFormat {
  Csv,         // UTF-8 with a byte-order mark, a header row, RFC 4180 quoting, CR LF line ends
  JsonLines,   // one JSON object per reading and line, LF line ends; what ImportJsonLines reads
};

// An import line that is no reading, or that disagrees with the reading of its uid.
struct BadLine {
  std::int64_t line_number;  // 1 for the first line
  std::u16string message;    // "第 3 行不是占例：缺少 uid。"
  friend bool operator==(const BadLine&, const BadLine&) = default;
};

struct ImportSummary {
  std::int64_t added = 0;
  std::int64_t already_present = 0;  // same uid and the same reading as one in the journal (or earlier in the file)
  std::int64_t merged = 0;           // same uid, its note or rules edited later than the journal's, which it replaced
  std::vector<BadLine> bad_lines;
};

struct JournalOptions {
  std::chrono::milliseconds busy_timeout{5000};
  // Above this many database pages the journal reports DiskFull; 0 for no limit
  // beyond the disk's. Lets a test run out of room without filling a disk.
  std::int64_t max_page_count = 0;
  // Only to read: the file is opened read-only and never written, so that
  // listing, searching and exporting work on a full disk and on a file the
  // user may not write. A missing file is then an empty journal, not made.
  bool read_only = false;
  // An import commits after this many readings, so that the write-ahead log stays small.
  std::int64_t import_batch = 5000;
};

// Called inside the recording, before it is confirmed: false withdraws it.
using BeforeConfirming = std::function<bool(const RecordedReading& reading)>;

class Journal {
 public:
  // Opens the journal at `file`, creating it (with its folders, 0700) when
  // missing. A new file is made for the user alone (mode 0600), and a file
  // that others may read is narrowed to that (Notices says so). An existing
  // file is never overwritten or repaired: NotAJournal, Damaged or
  // NewerVersion leave its bytes as they were (offer FreeJournalPathBeside).
  // ReadOnly when the file or its folder cannot be written, unless read only.
  static JournalResult<Journal> Open(const std::filesystem::path& file, const JournalOptions& options = {});

  Journal(Journal&&) noexcept;
  Journal& operator=(Journal&&) noexcept;
  ~Journal();

  const std::filesystem::path& Path() const;
  // Lines to tell the user about the opening: a mode narrowed, a file only to be read.
  const std::vector<std::u16string>& Notices() const;
  // Whether the journal was opened only to read.
  bool IsReadOnly() const;

  // Records the reading under a new uid and returns it as stored; durable on
  // return. `before` sees it as it will be confirmed, with its id, and may
  // withdraw it (Withdrawn).
  JournalResult<RecordedReading> Record(const NewReading& reading, const BeforeConfirming& before = {});

  JournalResult<std::int64_t> Count();
  JournalResult<std::vector<ReadingSummary>> List(Page page);

  // The readings whose question, note or hexagram names contain `text`
  // (blanks around it dropped; letters A to Z match either case), newest
  // first. An empty text finds every reading.
  JournalResult<std::int64_t> CountMatching(std::u16string_view text);
  // With moving lines, also the readings whose 本卦 was cast with one of them
  // moving: a search of the moving line's words in the classic, which the
  // journal does not hold.
  JournalResult<std::vector<ReadingSummary>> Search(std::u16string_view text, Page page,
                                                    std::span<const HexagramLine> moving = {});

  // NotFound when no reading has the id or the uid (「此占例已不存在」 by uid:
  // the reading was there when the caller saw it).
  JournalResult<RecordedReading> Get(std::int64_t id);
  JournalResult<RecordedReading> GetByUid(std::string_view uid);
  JournalStatus SetNote(std::int64_t id, std::u16string_view note);
  JournalStatus SetNote(std::string_view uid, std::u16string_view note);
  JournalStatus Delete(std::int64_t id);
  JournalStatus Delete(std::string_view uid);

  // Writes every reading, or those Search finds for `search`, newest first;
  // returns how many. Io when the stream fails.
  JournalResult<std::int64_t> Export(std::ostream& out, ExportFormat format, std::u16string_view search = {});
  // The same into a file for the user alone (0600) that appears whole or not
  // at all (written beside it, then renamed).
  JournalResult<std::int64_t> ExportToFile(const std::filesystem::path& file, ExportFormat format,
                                           std::u16string_view search = {});

  // Adds the readings of a JSON Lines text as Export writes it. A line that
  // is no reading of the program's making (its summary, analysis and fields
  // must agree) is named in the summary and the rest goes on; blank lines are
  // passed over. A line whose uid is there already adds nothing, but a later
  // edit of its note replaces the journal's. The whole text is read and
  // checked before any of it is added, so a stream that fails adds nothing;
  // then the readings go in in batches, each its own transaction, so a full
  // disk keeps the batches before it, which a second import passes over.
  JournalResult<ImportSummary> ImportJsonLines(std::istream& in);

  // Writes the journal as this connection reads it into a new file at `file`
  // (and its folders), for the user alone: what a journal deleted while open
  // still holds, back at its path. Refuses a path where a file is.
  JournalStatus SaveCopy(const std::filesystem::path& file);

  // Closes the file, before the path is opened again: the connection's last
  // checkpoint goes into the file it has open (none for a damaged one).
  // Every use after it fails.
  void Close();

  // PRAGMA integrity_check: true when SQLite finds the file sound. Reads the whole file.
  JournalResult<bool> CheckIntegrity();

  struct Impl;  // the library's own

 private:
  explicit Journal(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

inline constexpr int kJournalSchemaVersion = 3;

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

// The reading as one object of JSON Lines, as Export writes it, without its line feed.
std::string ReadingJsonObject(const RecordedReading& reading);

// "本卦 → 變卦", or the primary name alone when there is no changed one.
std::u16string HexagramSummary(std::u16string_view primary, std::u16string_view changed);

}  // namespace qelvora
