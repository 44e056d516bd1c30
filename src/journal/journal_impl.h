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

#include "journal/journal.h"

namespace qelvora {

// The columns every list reads, in this order.
inline constexpr std::string_view kReadingColumns = "id, uid, recorded_at, recorded_local, question, summary, note";
inline constexpr std::string_view kNewestFirst = " ORDER BY recorded_at DESC, id DESC";

struct Journal::Impl {
  Impl(const std::filesystem::path& file, const JournalOptions& options);
  void PrepareStatements();

  std::filesystem::path path;
  SQLite::Database db;
  std::optional<SQLite::Statement> insert_reading, insert_field, insert_analysis, uid_exists;
  std::optional<SQLite::Statement> count, list, get_by_id, get_by_uid, fields_of, analysis_of;
  std::optional<SQLite::Statement> set_note, delete_reading;

  // The readings that match a search, through a statement prepared for its text.
  struct Search {
    std::string where;     // empty, or " WHERE ..." with parameter ?1 = the bound text
    std::string bound;     // the text to bind as ?1
  };
  static Search SearchFor(std::u16string_view text);

  Reading WholeReading(ReadingSummary row);
  std::int64_t InsertReading(std::string_view uid, RecordTime recorded_at, std::string_view recorded_local,
                             std::string_view question, std::string_view summary, std::string_view note,
                             const std::array<std::string, kFieldCount>& fields, std::string_view analysis_json);
};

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
