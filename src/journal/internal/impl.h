#pragma once

// Inside the journal library: the connection with its prepared statements,
// and what its rooms share. Not for callers.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "journal/internal/fields_json.h"
#include "journal/journal.h"

namespace qelvora {

// The columns every list reads, in this order.
inline constexpr std::string_view kReadingColumns = "id, uid, recorded_at, recorded_local, question, summary, note";
inline constexpr std::string_view kNewestFirst = " ORDER BY sort_key DESC";
// A reading's sort_key is its recorded_at times this, plus the order in which
// the readings of that millisecond were recorded: newest first is by
// recorded_at, and at a tie the later recorded first. Leaves room for the
// years 1000 to 9999 in 64 bits.
inline constexpr std::int64_t kKeysPerMillisecond = 16384;

// A reading as it goes into the file, every text UTF-8.
struct StoredReading {
  std::string uid;
  RecordTime recorded_at;
  std::string recorded_local;
  std::string question;
  std::string summary;
  std::string note;
  FieldTextsUtf8 fields;
  std::string analysis_json;  // empty for none
};

struct Journal::Impl {
  Impl(const std::filesystem::path& file, const JournalOptions& options);
  void PrepareStatements();

  std::filesystem::path path;
  SQLite::Database db;
  std::optional<SQLite::Statement> next_sort_key, insert_reading, insert_analysis, uid_exists;
  std::optional<SQLite::Statement> count, list, get_by_id, get_by_uid, fields_of, analysis_of;
  std::optional<SQLite::Statement> set_note, delete_reading, texts_of, insert_grams, delete_grams;

  RecordedReading WholeReading(ReadingSummary row);
  struct SearchedTexts {
    std::int64_t sort_key;
    std::string question, note;
  };
  std::optional<SearchedTexts> TextsOf(std::int64_t id);
  // Takes the reading's terms out of reading_grams, before its texts change or it goes.
  void TakeOutOfSearch(const SearchedTexts& texts);
  // Puts a reading's terms into reading_grams under its place in the list; TakeOutOfSearch's twin.
  void PutIntoSearch(std::int64_t sort_key, std::string_view question, std::string_view note);
  // Inserts the reading with its place in the list and its terms; its id.
  std::int64_t InsertReading(const StoredReading& reading);
};

// Reads the columns of kReadingColumns from the current row.
ReadingSummary SummaryFromRow(const SQLite::Statement& row);
// Every row a list statement gives.
std::vector<ReadingSummary> Rows(SQLite::Statement& statement);
// Binds a page's limit and offset to the parameters first_index and the one after it.
void BindPage(SQLite::Statement& statement, int first_index, Page page);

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
