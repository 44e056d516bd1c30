#pragma once

// Inside the journal library: the connection with its prepared statements,
// the file it opened, and what its rooms share. Not for callers.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "journal/internal/failures.h"
#include "journal/internal/fields_json.h"
#include "journal/internal/file_guard.h"
#include "journal/journal.h"

namespace qelvora {

// The columns every list reads, in this order; SummaryFromRow reads them.
inline constexpr std::string_view kReadingColumns =
    "reading.id, reading.uid, reading.sort_key, reading.recorded_at, reading.recorded_local, reading.moment,"
    " reading.lunar, reading.question, reading.summary, reading.note, reading.edited_at";
// A reading's sort_key is its recorded_at times this, plus the order in which
// the readings of that millisecond were recorded: newest first is by
// recorded_at, and at a tie the later recorded first. Leaves room for the
// years 1000 to 9999 in 64 bits. Should one millisecond hold more readings
// than that (an import can), the later ones take the first free keys after
// it: the key never collides, and they sort just after their millisecond.
inline constexpr std::int64_t kKeysPerMillisecond = 16384;

// A reading as it goes into the file, every text UTF-8.
struct StoredReading {
  std::string uid;
  RecordTime recorded_at;
  RecordTime edited_at;
  std::string recorded_local;
  std::string moment;
  std::string lunar;
  std::string question;
  std::string summary;
  std::string names;
  std::string note;
  std::string fields_json;    // FieldsJson of the fields
  std::string analysis_json;  // empty for none
};

struct Journal::Impl {
  // Opens the SQLite file, or an empty journal in memory when `in_memory`.
  Impl(const std::filesystem::path& file, const JournalOptions& options, bool in_memory);
  ~Impl();
  void PrepareStatements();

  // Runs body(), which returns a JournalResult, as Guarded does; a failure
  // that shows the file damaged also stops every later write (Lose).
  template <class Body>
  auto Run(Body&& body) noexcept -> decltype(body()) {
    if (!connection) return Unexpected{lost.value_or(FailureOf(JournalError::Io, path))};
    auto result = Guarded(path, body, db.getHandle());
    if (!result && result.error().kind == JournalError::Damaged) Lose(result.error());
    return result;
  }
  // The failure when the file is no longer the one opened, whole, at its
  // path, which then stops every later write; call inside a write
  // transaction before its first change.
  std::optional<JournalFailure> CheckFile();
  // From now on every write is refused with `failure`; a damaged file is not
  // written when the connection closes either.
  void Lose(const JournalFailure& failure);
  // Closes the connection; every use after it fails (Run).
  void Close();

  std::filesystem::path path;
  JournalOptions options;
  std::optional<SQLite::Database> connection;
  SQLite::Database& db;  // *connection, for as long as it is open
  FileGuard guard;
  std::optional<JournalFailure> lost;
  // The write-ahead log and shared memory beside the path when the file was
  // found gone or replaced: the old file's, to go when it closes.
  std::vector<FileGuard> left_beside;
  std::vector<std::u16string> notices;
  std::optional<SQLite::Statement> next_sort_key, keys_from, insert_reading, uid_row, count, list, get_by_id,
      get_by_uid, whole_of, set_note, merge_reading, delete_reading, texts_of, insert_grams, delete_grams;
  // The last key given past a full millisecond, and that millisecond's first key.
  std::pair<std::int64_t, std::int64_t> overflow{0, 0};

  // A reading's texts as the search index holds them, with its place in the list.
  struct SearchedTexts {
    std::int64_t id;
    std::int64_t sort_key;
    std::string question, note, names;
  };
  std::optional<SearchedTexts> TextsOf(std::int64_t id);
  std::optional<SearchedTexts> TextsOf(std::string_view uid);
  RecordedReading WholeReading(ReadingSummary row);
  // Takes the reading's terms out of reading_grams, before its texts change or it goes.
  void TakeOutOfSearch(const SearchedTexts& texts);
  // Puts a reading's terms into reading_grams under its place in the list; TakeOutOfSearch's twin.
  void PutIntoSearch(const SearchedTexts& texts);
  // A free place in the list for a reading recorded at `recorded_at`.
  std::int64_t NewSortKey(RecordTime recorded_at);
  // Inserts the reading with its place in the list and its terms; its id.
  std::int64_t InsertReading(const StoredReading& reading);
  // Writes a new note and when it was written, keeping the index in step.
  void WriteNote(const SearchedTexts& texts, const std::string& note, RecordTime edited_at);
  JournalStatus SetNote(const std::optional<SearchedTexts>& texts, std::u16string_view note,
                        const JournalFailure& not_found);
  JournalStatus Delete(const std::optional<SearchedTexts>& texts, const JournalFailure& not_found);
  // Takes an import's later edit of a reading: its note, its analysis with
  // the rules it keeps, and the texts they give, keeping the index in step.
  void MergeImported(const SearchedTexts& texts, const StoredReading& reading);
  // A reading of an import, from its line `line_number`, into the journal; counted in `summary`.
  void AddImported(std::int64_t line_number, const StoredReading& reading, ImportSummary& summary);
};

// Reads the columns of kReadingColumns from the current row.
ReadingSummary SummaryFromRow(const SQLite::Statement& row);
// Every row a list statement gives.
std::vector<ReadingSummary> Rows(SQLite::Statement& statement);
// The order before which a page starts, and its size.
std::int64_t PageStart(const Page& page);
std::int64_t PageSize(const Page& page);

// Resets a shared prepared statement when a use of it ends, however it ends.
class StatementUse {
 public:
  explicit StatementUse(SQLite::Statement& statement) : statement_(statement) {}
  ~StatementUse() {
    statement_.tryReset();
    statement_.clearBindings();
  }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  SQLite::Statement* operator->() { return &statement_; }
  SQLite::Statement& operator*() { return statement_; }

 private:
  SQLite::Statement& statement_;
};

}  // namespace qelvora
