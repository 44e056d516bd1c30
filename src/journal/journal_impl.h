#pragma once

// Inside the journal library: the connection with its prepared statements,
// and what journal.cpp and exchange.cpp share. Not for callers.

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

struct Journal::Impl {
  Impl(const std::filesystem::path& file, const JournalOptions& options);
  void PrepareStatements();

  std::filesystem::path path;
  SQLite::Database db;
  std::optional<SQLite::Statement> next_sort_key, insert_reading, insert_analysis, uid_exists;
  std::optional<SQLite::Statement> count, list, get_by_id, get_by_uid, fields_of, analysis_of;
  std::optional<SQLite::Statement> set_note, delete_reading, texts_of, insert_grams, delete_grams;

  // The readings that match a search, through a statement prepared for its text.
  struct Search {
    std::string found = " FROM reading";  // the rows: " FROM ... WHERE ...", with parameters ?1 and ?2
    std::string newest_first{kNewestFirst};
    std::string match;     // the FTS5 query, ?1; empty when every reading is found
    bool verify = false;   // whether the terms only narrow the rows down and ?2 decides
    std::string lowered;   // the text itself, ?2
    void Bind(SQLite::Statement& statement) const;
  };
  static Search SearchFor(std::u16string_view text);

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
  std::int64_t InsertReading(std::string_view uid, RecordTime recorded_at, std::string_view recorded_local,
                             std::string_view question, std::string_view summary, std::string_view note,
                             const std::array<std::string, kFieldCount>& fields, std::string_view analysis_json);
};

// What reading_grams holds for a reading: each character of its question and
// of its note and each pair of neighbours, letters A to Z lowered, as
// GramToken words separated by blanks. The index has no copy of it, so
// taking a reading out needs this same text again: it must stay a function of
// question and note alone, and a change of it needs a migration.
std::string SearchGrams(std::string_view question, std::string_view note);

// The control names as UTF-8, in the order of Field.
const std::array<std::string, kFieldCount>& FieldNamesUtf8();
// The fields as the reading's JSON object, by control name in the order of Field.
std::string FieldsJson(const std::array<std::string, kFieldCount>& fields);
// The texts of such an object; empty for a field it lacks, names it does not know passed over.
void ReadFieldsJson(std::string_view json, std::array<std::string, kFieldCount>& fields);
// Appends the JSON string of UTF-8 text.
void AppendJsonString(std::string& out, std::string_view text);

// Reads the columns of kReadingColumns from the current row.
ReadingSummary SummaryFromRow(const SQLite::Statement& row);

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

// The failure the exception being handled stands for. Call only inside a catch.
JournalFailure FailureOfCurrentException(const std::filesystem::path& file) noexcept;
JournalFailure FailureOf(JournalError kind, const std::filesystem::path& file);

// "2024-03-05T06:07:09.123Z", and back; none for any other text.
std::string IsoTime(RecordTime time);
std::optional<RecordTime> ParseIsoTime(std::string_view text);

// 32 lowercase hex digits from the system's random source.
std::string NewUid();
bool IsUid(std::string_view text);

}  // namespace qelvora
