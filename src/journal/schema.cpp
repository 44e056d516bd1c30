// The file and its schema: opening it, the checks that it is a journal, and
// the migrations that take an older journal to the current schema.

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <limits>
#include <thread>

#include "common/utf8.h"
#include "files/safe_file.h"
#include "journal/internal/failures.h"
#include "journal/internal/impl.h"
#include "journal/internal/private_file.h"
#include "journal/internal/schema.h"
#include "journal/internal/search_index.h"
#include "journal/journal_messages.h"
#include "journal/recording.h"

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
    // An id is never given twice, so that an id a user saw names one reading
    // for good; the analysis moves into the reading, read and written whole
    // with it; and beside the fields the reading keeps what the list shows
    // and the search finds: its own moment, its lunar date and the names of
    // its hexagrams (FillReadingTexts), and when its note was last edited,
    // which decides between two copies of a reading.
    R"sql(
      CREATE TABLE reading_3 (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        uid TEXT NOT NULL UNIQUE CHECK (length(uid) = 32),
        sort_key INTEGER NOT NULL UNIQUE,  -- recorded_at * 16384 + the order of recording within its millisecond
        recorded_at INTEGER NOT NULL,      -- milliseconds since 1970-01-01 UTC
        recorded_local TEXT NOT NULL,
        edited_at INTEGER NOT NULL,        -- milliseconds since 1970-01-01 UTC: the note's last edit, else recorded_at
        moment TEXT NOT NULL DEFAULT '',   -- "2024-03-05 07:09:03", as the fields give it
        lunar TEXT NOT NULL DEFAULT '',    -- "2024年閏2月5日", as the fields give it
        question TEXT NOT NULL,
        summary TEXT NOT NULL,
        names TEXT NOT NULL DEFAULT '',    -- 本卦 互卦 變卦
        note TEXT NOT NULL DEFAULT '',
        fields TEXT NOT NULL DEFAULT '{}',
        analysis TEXT NOT NULL DEFAULT ''
      );
      INSERT INTO reading_3 (id, uid, sort_key, recorded_at, recorded_local, edited_at, question, summary, note,
                             fields, analysis)
        SELECT id, uid, sort_key, recorded_at, recorded_local, recorded_at, question, summary, note, fields,
               coalesce((SELECT json FROM reading_analysis WHERE reading_id = reading.id), '')
        FROM reading;
      DROP TABLE reading_analysis;
      DROP TABLE reading;
      ALTER TABLE reading_3 RENAME TO reading;
      INSERT INTO reading_grams (reading_grams) VALUES ('delete-all');
    )sql",
}};

// Gives the readings recorded before sort_key existed their keys, in the
// order of the list then.
void FillSortKeys(SQLite::Database& db) {
  SQLite::Statement rows(db, "SELECT id, recorded_at FROM reading ORDER BY recorded_at, id");
  SQLite::Statement update(db, "UPDATE reading SET sort_key = ? WHERE id = ?");
  std::int64_t previous_key = std::numeric_limits<std::int64_t>::min();
  while (rows.executeStep()) {
    const std::int64_t key = std::max(rows.getColumn(1).getInt64() * kKeysPerMillisecond, previous_key + 1);
    previous_key = key;
    update.bind(1, key);
    update.bind(2, rows.getColumn(0).getInt64());
    update.exec();
    update.reset();
  }
  db.exec("CREATE UNIQUE INDEX reading_order ON reading (sort_key)");
}

// Gives every reading its moment, lunar date and names from its fields and
// analysis, and its terms, names now among them, to reading_grams.
void FillReadingTexts(SQLite::Database& db) {
  SQLite::Statement rows(db, "SELECT id, sort_key, question, note, fields, analysis FROM reading");
  SQLite::Statement update(db, "UPDATE reading SET moment = ?, lunar = ?, names = ? WHERE id = ?");
  SQLite::Statement insert(db, "INSERT INTO reading_grams (rowid, grams) VALUES (?, ?)");
  FieldTextsUtf8 utf8;
  FieldTexts fields;
  while (rows.executeStep()) {
    ReadFieldsJson(rows.getColumn(4).getText(), utf8);
    for (std::size_t i = 0; i < kFieldCount; ++i) fields[i] = FromUtf8Lenient(utf8[i]);
    const ReadingTexts texts = TextsOfReading(fields, rows.getColumn(5).getText());
    const std::string names = ToUtf8(texts.names);
    update.bind(1, ToUtf8(texts.moment));
    update.bind(2, ToUtf8(texts.lunar));
    update.bind(3, names);
    update.bind(4, rows.getColumn(0).getInt64());
    update.exec();
    update.reset();
    insert.bind(1, rows.getColumn(1).getInt64());
    insert.bind(2, SearchGrams(rows.getColumn(2).getString(), rows.getColumn(3).getString(), names));
    insert.exec();
    insert.reset();
  }
}

// Work a migration does beyond its SQL, by the version it makes; none for most.
using MigrationStep = void (*)(SQLite::Database&);
constexpr std::array<MigrationStep, kJournalSchemaVersion> kMigrationSteps{{nullptr, &FillSortKeys, &FillReadingTexts}};
static_assert(kApplicationId == 1363496022);

// Makes sure a file is there for SQLite to open, without touching one that
// is: creates a missing file (and its folders) for the user alone, and
// refuses what is no regular file. Reports a missing file to be only read
// as `missing`, and makes nothing.
std::optional<JournalFailure> PrepareFile(const fs::path& file, bool read_only, bool& missing) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  missing = status.type() == fs::file_type::not_found;
  if (missing) {
    if (read_only) return std::nullopt;
    if (file.has_parent_path()) {
      if (const std::error_code folders = CreatePrivateFolders(file.parent_path())) return FileFailure(folders, file);
    }
    error = CreatePrivateFile(file);
    if (error && error != std::errc::file_exists) return FileFailure(error, file);
    missing = false;
  } else if (error) {
    return FileFailure(error, file);
  } else if (status.type() != fs::file_type::regular) {
    return FailureOf(JournalError::NotAJournal, file);
  }
  return std::nullopt;
}

struct Ownership {
  int application_id = 0;
  int version = 0;
  int objects = 0;
};

// What the file says of whose it is, read in the transaction the caller holds,
// so that a journal another program is making is seen whole or not at all.
// Reads the schema, so a damaged one throws SQLITE_CORRUPT here, before anything is written.
Ownership OwnershipOf(SQLite::Database& db) {
  return {db.execAndGet("PRAGMA application_id").getInt(), db.execAndGet("PRAGMA user_version").getInt(),
          db.execAndGet("SELECT count(*) FROM sqlite_schema").getInt()};
}

bool IsNew(const Ownership& owner) { return owner.application_id == 0 && owner.version == 0 && owner.objects == 0; }

// NotAJournal or NewerVersion for a database the journal must leave alone.
std::optional<JournalFailure> Refusal(const Ownership& owner, const fs::path& file) {
  if (IsNew(owner)) return std::nullopt;
  if (owner.application_id != kApplicationId) return FailureOf(JournalError::NotAJournal, file);
  if (owner.version > kJournalSchemaVersion) return FailureOf(JournalError::NewerVersion, file);
  return std::nullopt;
}

// The ownership, in a read transaction of its own.
Ownership ReadOwnership(SQLite::Database& db) {
  SQLite::Transaction snapshot(db, SQLite::TransactionBehavior::DEFERRED);
  const Ownership owner = OwnershipOf(db);
  snapshot.commit();
  return owner;
}

// Takes the schema to the current version, each migration one transaction
// that checks first, under the write lock, that the file is a journal still
// to be taken there: another program may be making it or migrating it.
std::optional<JournalFailure> Migrate(SQLite::Database& db, const fs::path& file) {
  for (;;) {
    SQLite::Transaction transaction(db, SQLite::TransactionBehavior::IMMEDIATE);
    const Ownership owner = OwnershipOf(db);
    if (auto refusal = Refusal(owner, file)) return refusal;
    if (owner.version >= kJournalSchemaVersion) {
      transaction.commit();
      return std::nullopt;
    }
    const auto step = static_cast<std::size_t>(owner.version);
    db.exec(std::string(kMigrations[step]));
    if (const MigrationStep work = kMigrationSteps[step]) work(db);
    db.exec("PRAGMA user_version = " + std::to_string(owner.version + 1));
    transaction.commit();
  }
}

// Switches the file to the write-ahead log. SQLite answers busy at once,
// without its busy handler, while another program switches the same file,
// so this waits as long as the busy timeout itself.
bool UseWriteAheadLog(SQLite::Database& db, std::chrono::milliseconds timeout) {
  const auto until = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    try {
      return AsciiLowered(db.execAndGet("PRAGMA journal_mode = WAL").getString()) == "wal";
    } catch (const SQLite::Exception& e) {
      if ((e.getErrorCode() & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() > until) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

std::u16string Named(const fs::path& file, std::u16string_view close) {
  return std::u16string(kJournalFileOpen) + DisplayPath(file) + std::u16string(close);
}

// Leaves the journal's files, once they are known to be a journal's, to the
// user alone, and says so when they were not.
void NarrowJournalFiles(Journal::Impl& impl) {
  bool narrowed = NarrowToOwner(impl.path);
  for (const char* suffix : {"-wal", "-shm"}) narrowed = NarrowToOwner(fs::path(impl.path) += suffix) || narrowed;
  if (narrowed) impl.notices.push_back(Named(impl.path, kModeNarrowedClose));
}

// What a journal opened needs before it is used.
enum class Opened {
  Ready,
  MigrateFirst,  // only to be read, but of an older schema
};

// The journal on the connection checked and made current: the checks that
// it is a journal, and for writing its settings and migrations.
JournalResult<Opened> SetUp(Journal::Impl& impl, bool missing) {
  const fs::path& file = impl.path;
  const JournalOptions& options = impl.options;
  SQLite::Database& db = impl.db;
  if (missing) {
    // Nothing to read: an empty journal in memory, which writes nowhere.
    Migrate(db, file);
    return Opened::Ready;
  }
  if (!options.read_only && sqlite3_db_readonly(db.getHandle(), "main") == 1) {
    return Unexpected{FailureOf(JournalError::ReadOnly, file)};
  }
  std::error_code error;
  sqlite3_file* opened = nullptr;
  sqlite3_file_control(db.getHandle(), "main", SQLITE_FCNTL_FILE_POINTER, &opened);
  impl.guard = FileGuard::Take(file, opened, error);
  if (error) return Unexpected{FileFailure(error, file)};
  const Ownership owner = ReadOwnership(db);
  if (auto refusal = Refusal(owner, file)) return Unexpected{*refusal};

  if (options.read_only) {
    if (owner.version < kJournalSchemaVersion) {
      if (!CanWrite(file)) return Unexpected{JournalFailure{JournalError::ReadOnly, Named(file, kOlderReadOnlyClose)}};
      return Opened::MigrateFirst;
    }
    NarrowJournalFiles(impl);
    if (!CanWrite(file)) impl.notices.push_back(Named(file, kOpenedReadOnlyClose));
    return Opened::Ready;
  }

  // Only now, with the file known to be a journal, may anything be written to it.
  // FULL syncs the write-ahead log at every commit, so that a confirmed
  // recording outlives a power cut, not only the program being killed.
  if (!UseWriteAheadLog(db, options.busy_timeout)) return Unexpected{FailureOf(JournalError::ReadOnly, file)};
  db.exec("PRAGMA synchronous = FULL");
  db.exec("PRAGMA foreign_keys = ON");
  // A checkpoint leaves the write-ahead log no longer than this, however long a batch made it.
  db.exec("PRAGMA journal_size_limit = 4194304");
  if (options.max_page_count > 0) db.exec("PRAGMA max_page_count = " + std::to_string(options.max_page_count));
  if (auto refusal = Migrate(db, file)) return Unexpected{*refusal};
  // The header of a new journal reaches the file itself, so that the guard
  // can tell it from another program's from the first write on.
  if (IsNew(owner)) db.exec("PRAGMA wal_checkpoint(PASSIVE)");
  NarrowJournalFiles(impl);
  impl.guard.Retake(error);
  return Opened::Ready;
}

JournalResult<std::unique_ptr<Journal::Impl>> OpenImpl(const fs::path& file, const JournalOptions& options) {
  bool missing = false;
  if (auto failure = PrepareFile(file, options.read_only, missing)) return Unexpected{*failure};
  auto impl = std::make_unique<Journal::Impl>(file, options, missing);
  // With the connection there, its own error tells a vague failure.
  const JournalResult<Opened> opened = Guarded(file, [&] { return SetUp(*impl, missing); }, impl->db.getHandle());
  if (!opened) return Unexpected{opened.error()};
  if (*opened == Opened::MigrateFirst) {
    // Taken to the current schema first by a connection that may write.
    impl.reset();
    JournalOptions writing = options;
    writing.read_only = false;
    auto migrated = OpenImpl(file, writing);
    if (!migrated) return Unexpected{migrated.error()};
    migrated->reset();
    return OpenImpl(file, options);
  }
  return impl;
}

}  // namespace

JournalResult<Journal> Journal::Open(const fs::path& file, const JournalOptions& options) {
  return Guarded(file, [&]() -> JournalResult<Journal> {
    auto impl = OpenImpl(file, options);
    if (!impl) return Unexpected{impl.error()};
    (*impl)->PrepareStatements();
    return Journal(std::move(impl).value());
  });
}

}  // namespace qelvora
