// The file and its schema: opening it, the checks that it is a journal, and
// the migrations that take an older journal to the current schema.

#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>

#include "journal/internal/failures.h"
#include "journal/internal/impl.h"
#include "journal/internal/private_file.h"
#include "journal/internal/schema.h"
#include "journal/internal/search_index.h"

namespace qelvora {
namespace fs = std::filesystem;
namespace {

// Each entry takes the schema one version further: entry 0 makes version 1.
// A migration runs in one transaction with the bump of user_version.
constexpr std::array<std::string_view, kJournalSchemaVersion> kMigrations{{
    R"sql(
      PRAGMA application_id = 1363496022;
      CREATE TABLE reading (
        id INTEGER PRIMARY KEY,
        uid TEXT NOT NULL UNIQUE CHECK (length(uid) = 32),
        recorded_at INTEGER NOT NULL,      -- milliseconds since 1970-01-01 UTC
        recorded_local TEXT NOT NULL,
        question TEXT NOT NULL,
        summary TEXT NOT NULL,
        note TEXT NOT NULL DEFAULT ''
      );
      CREATE INDEX reading_newest ON reading (recorded_at DESC, id DESC);
      -- Every worksheet field by its control name, "Text13" or "Combo2(0)".
      CREATE TABLE reading_field (
        reading_id INTEGER NOT NULL REFERENCES reading (id) ON DELETE CASCADE,
        name TEXT NOT NULL,
        text TEXT NOT NULL,
        PRIMARY KEY (reading_id, name)
      ) WITHOUT ROWID;
      CREATE TABLE reading_analysis (
        reading_id INTEGER PRIMARY KEY REFERENCES reading (id) ON DELETE CASCADE,
        json TEXT NOT NULL
      );
      -- Substrings of three characters or more of the question and the note.
      CREATE VIRTUAL TABLE reading_search USING fts5 (
        question, note, content = 'reading', content_rowid = 'id', tokenize = 'trigram'
      );
      CREATE TRIGGER reading_search_insert AFTER INSERT ON reading BEGIN
        INSERT INTO reading_search (rowid, question, note) VALUES (new.id, new.question, new.note);
      END;
      CREATE TRIGGER reading_search_delete AFTER DELETE ON reading BEGIN
        INSERT INTO reading_search (reading_search, rowid, question, note)
          VALUES ('delete', old.id, old.question, old.note);
      END;
      CREATE TRIGGER reading_search_update AFTER UPDATE OF question, note ON reading BEGIN
        INSERT INTO reading_search (reading_search, rowid, question, note)
          VALUES ('delete', old.id, old.question, old.note);
        INSERT INTO reading_search (rowid, question, note) VALUES (new.id, new.question, new.note);
      END;
    )sql",
    // The trigram index finds nothing shorter than three characters, and
    // the newest of many readings found can only be told after sorting them
    // all. Instead every character and pair of neighbours is indexed (see
    // SearchGrams) under the reading's place in the list, sort_key, so that
    // the index itself yields the newest first. FillSortKeys does the rest.
    R"sql(
      DROP TRIGGER reading_search_insert;
      DROP TRIGGER reading_search_delete;
      DROP TRIGGER reading_search_update;
      DROP TABLE reading_search;
      DROP INDEX reading_newest;
      ALTER TABLE reading ADD COLUMN sort_key INTEGER;  -- recorded_at * 16384 + the order of recording within its millisecond
      CREATE VIRTUAL TABLE reading_grams USING fts5 (grams, content = '', detail = none, tokenize = 'ascii');
      -- The worksheet's fields move into the reading itself, as one JSON object
      -- by control name: a reading is read and written whole, and a row per
      -- field made an export of many readings slow.
      ALTER TABLE reading ADD COLUMN fields TEXT NOT NULL DEFAULT '{}';
      UPDATE reading SET fields = (SELECT json_group_object(name, text) FROM reading_field WHERE reading_id = reading.id)
        WHERE id IN (SELECT reading_id FROM reading_field);
      DROP TABLE reading_field;
    )sql",
}};

// Gives the readings recorded before sort_key existed their keys, in the
// order of the list then, and their terms to reading_grams.
void FillSortKeys(SQLite::Database& db) {
  SQLite::Statement rows(db, "SELECT id, recorded_at, question, note FROM reading ORDER BY recorded_at, id");
  SQLite::Statement update(db, "UPDATE reading SET sort_key = ? WHERE id = ?");
  SQLite::Statement insert(db, "INSERT INTO reading_grams (rowid, grams) VALUES (?, ?)");
  std::int64_t previous_key = std::numeric_limits<std::int64_t>::min();
  while (rows.executeStep()) {
    const std::int64_t key = std::max(rows.getColumn(1).getInt64() * kKeysPerMillisecond, previous_key + 1);
    previous_key = key;
    update.bind(1, key);
    update.bind(2, rows.getColumn(0).getInt64());
    update.exec();
    update.reset();
    insert.bind(1, key);
    insert.bind(2, SearchGrams(rows.getColumn(2).getString(), rows.getColumn(3).getString()));
    insert.exec();
    insert.reset();
  }
  db.exec("CREATE UNIQUE INDEX reading_order ON reading (sort_key)");
}

// Work a migration does beyond its SQL, by the version it makes; none for most.
using MigrationStep = void (*)(SQLite::Database&);
constexpr std::array<MigrationStep, kJournalSchemaVersion> kMigrationSteps{{nullptr, &FillSortKeys}};
static_assert(kApplicationId == 1363496022);

// Makes sure a file is there for SQLite to open, without touching one that is:
// creates a missing file (and its folders) for the user alone, and refuses a
// file whose first bytes are not those of an SQLite database. An empty file
// is taken for a new journal.
std::optional<JournalFailure> PrepareFile(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (status.type() == fs::file_type::not_found) {
    if (file.has_parent_path()) {
      fs::create_directories(file.parent_path(), error);
      if (error) return FileFailure(error, file);
    }
    error = CreatePrivateFile(file);
    if (error && error != std::errc::file_exists) return FileFailure(error, file);
  } else if (error) {
    return FileFailure(error, file);
  } else if (status.type() != fs::file_type::regular) {
    return FailureOf(JournalError::NotAJournal, file);
  }

  std::ifstream in(file, std::ios::binary);
  if (!in) return FailureOf(JournalError::ReadOnly, file);
  static constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
  std::array<char, 16> head{};
  in.read(head.data(), head.size());
  const auto got = static_cast<std::size_t>(in.gcount());
  if (got == 0) return std::nullopt;
  if (std::string_view(head.data(), got) != kSqliteMagic) return FailureOf(JournalError::NotAJournal, file);
  return std::nullopt;
}

// NotAJournal or NewerVersion for a database the journal must leave alone. Reads
// the schema, so a damaged one throws SQLITE_CORRUPT here, before anything is written.
std::optional<JournalFailure> CheckOwnership(SQLite::Database& db, const fs::path& file) {
  const int application_id = db.execAndGet("PRAGMA application_id").getInt();
  const int version = db.execAndGet("PRAGMA user_version").getInt();
  const int objects = db.execAndGet("SELECT count(*) FROM sqlite_schema").getInt();
  if (application_id == 0 && version == 0 && objects == 0) return std::nullopt;  // new
  if (application_id != kApplicationId) return FailureOf(JournalError::NotAJournal, file);
  if (version > kJournalSchemaVersion) return FailureOf(JournalError::NewerVersion, file);
  return std::nullopt;
}

int UserVersion(SQLite::Database& db) { return db.execAndGet("PRAGMA user_version").getInt(); }

void Migrate(SQLite::Database& db) {
  for (int target = UserVersion(db) + 1; target <= kJournalSchemaVersion; ++target) {
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    // Another program may have migrated while this one waited for the lock.
    if (UserVersion(db) < target) {
      db.exec(std::string(kMigrations[static_cast<std::size_t>(target - 1)]));
      if (const MigrationStep step = kMigrationSteps[static_cast<std::size_t>(target - 1)]) step(db);
      db.exec("PRAGMA user_version = " + std::to_string(target));
    }
    transaction.commit();
  }
}

}  // namespace

JournalResult<Journal> Journal::Open(const fs::path& file, const JournalOptions& options) {
  return Guarded(file, [&]() -> JournalResult<Journal> {
    if (auto failure = PrepareFile(file)) return Unexpected{*failure};
    auto impl = std::make_unique<Impl>(file, options);
    SQLite::Database& db = impl->db;
    if (sqlite3_db_readonly(db.getHandle(), "main") == 1) return Unexpected{FailureOf(JournalError::ReadOnly, file)};
    if (auto failure = CheckOwnership(db, file)) return Unexpected{*failure};

    // Only now, with the file known to be a journal, may anything be written to it.
    // FULL syncs the write-ahead log at every commit, so that a confirmed
    // recording outlives a power cut, not only the program being killed.
    if (AsciiLowered(db.execAndGet("PRAGMA journal_mode = WAL").getString()) != "wal") {
      return Unexpected{FailureOf(JournalError::ReadOnly, file)};
    }
    db.exec("PRAGMA synchronous = FULL");
    db.exec("PRAGMA foreign_keys = ON");
    if (options.max_page_count > 0) db.exec("PRAGMA max_page_count = " + std::to_string(options.max_page_count));
    Migrate(db);
    impl->PrepareStatements();
    return Journal(std::move(impl));
  });
}

}  // namespace qelvora
