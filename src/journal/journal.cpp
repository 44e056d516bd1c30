#include "journal/journal.h"

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <new>
#include <nlohmann/json.hpp>
#include <random>
#include <system_error>

#include "journal/journal_impl.h"
#include "journal/journal_messages.h"
#include "journal/private_file.h"
#include "journal/text_codec.h"

namespace qelvora {
namespace fs = std::filesystem;
namespace {

// "QELV" in the file's header, so that another program's SQLite database is never taken for a journal.
constexpr int kApplicationId = 0x51454C56;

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
}};
static_assert(kApplicationId == 1363496022);

// The control names as UTF-8, in the order of Field.
const std::array<std::string, kFieldCount>& FieldNamesUtf8() {
  static const std::array<std::string, kFieldCount> names = [] {
    std::array<std::string, kFieldCount> out;
    for (std::size_t i = 0; i < kFieldCount; ++i) out[i] = Utf8FromUtf16(kFieldTable[i].name);
    return out;
  }();
  return names;
}

std::optional<std::size_t> FieldIndexOf(std::string_view name) {
  const auto& names = FieldNamesUtf8();
  const auto found = std::find(names.begin(), names.end(), name);
  if (found == names.end()) return std::nullopt;
  return static_cast<std::size_t>(found - names.begin());
}

JournalError KindOfFileError(std::error_code error) {
  if (error == std::errc::permission_denied || error == std::errc::read_only_file_system ||
      error == std::errc::operation_not_permitted) {
    return JournalError::ReadOnly;
  }
  if (error == std::errc::no_space_on_device) return JournalError::DiskFull;
  return JournalError::Io;
}

JournalFailure FileFailure(std::error_code error, const fs::path& file) {
  JournalFailure failure = FailureOf(KindOfFileError(error), file);
  if (failure.kind == JournalError::Io) failure.message += Utf16FromUtf8(error.message());
  return failure;
}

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
      db.exec("PRAGMA user_version = " + std::to_string(target));
    }
    transaction.commit();
  }
}

std::u16string Trimmed(std::u16string_view text) {
  constexpr std::u16string_view kBlanks = u" \t\r\n\u3000";
  const auto first = text.find_first_not_of(kBlanks);
  if (first == std::u16string_view::npos) return {};
  return std::u16string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

std::size_t CodePointCount(std::string_view utf8) {
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string AsciiLowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::u16string IdText(std::int64_t id) { return Utf16FromUtf8(std::to_string(id)); }

JournalFailure NotFound(std::u16string_view what) {
  return {JournalError::NotFound, std::u16string(kNoSuchReading) + std::u16string(what)};
}

}  // namespace

JournalFailure FailureOf(JournalError kind, const fs::path& file) {
  const auto named = [&](std::u16string_view close) {
    return std::u16string(kJournalFileOpen) + file.u16string() + std::u16string(close);
  };
  switch (kind) {
    case JournalError::NotAJournal: return {kind, named(kNotAJournalClose)};
    case JournalError::Damaged: return {kind, named(kDamagedClose)};
    case JournalError::NewerVersion: return {kind, named(kNewerVersionClose)};
    case JournalError::ReadOnly: return {kind, named(kReadOnlyClose)};
    case JournalError::DiskFull: return {kind, std::u16string(kDiskFull)};
    case JournalError::Busy: return {kind, std::u16string(kBusy)};
    case JournalError::NotFound: return {kind, std::u16string(kNoSuchReading)};
    case JournalError::InvalidInput: return {kind, std::u16string(kAnalysisIsNoJson)};
    case JournalError::NoPlace: return {kind, std::u16string(kNoJournalPlace)};
    case JournalError::Io: break;
  }
  return {JournalError::Io, named(kIoClose)};
}

JournalFailure FailureOfCurrentException(const fs::path& file) noexcept {
  try {
    throw;
  } catch (const SQLite::Exception& e) {
    switch (e.getErrorCode() & 0xFF) {
      case SQLITE_NOTADB: return FailureOf(JournalError::NotAJournal, file);
      case SQLITE_CORRUPT: return FailureOf(JournalError::Damaged, file);
      case SQLITE_FULL: return FailureOf(JournalError::DiskFull, file);
      case SQLITE_READONLY:
      case SQLITE_CANTOPEN:
      case SQLITE_PERM: return FailureOf(JournalError::ReadOnly, file);
      case SQLITE_BUSY:
      case SQLITE_LOCKED: return FailureOf(JournalError::Busy, file);
      default: break;
    }
    JournalFailure failure = FailureOf(JournalError::Io, file);
    failure.message += Utf16FromUtf8(e.what());
    return failure;
  } catch (const std::bad_alloc&) {
    JournalFailure failure = FailureOf(JournalError::Io, file);
    failure.message += u"記憶體不足";
    return failure;
  } catch (const std::exception& e) {
    JournalFailure failure = FailureOf(JournalError::Io, file);
    failure.message += Utf16FromUtf8(e.what());
    return failure;
  } catch (...) {
    return FailureOf(JournalError::Io, file);
  }
}

std::string IsoTime(RecordTime time) {
  using namespace std::chrono;
  const sys_days day = floor<days>(time);
  const year_month_day date{day};
  const hh_mm_ss clock{time - day};
  std::array<char, 40> text{};
  std::snprintf(text.data(), text.size(), "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()), static_cast<int>(clock.subseconds().count()));
  return text.data();
}

// Accepts exactly "YYYY-MM-DDTHH:MM:SSZ" or "YYYY-MM-DDTHH:MM:SS.mmmZ", a valid
// day and time of day, years 1000 to 9999.
std::optional<RecordTime> ParseIsoTime(std::string_view text) {
  using namespace std::chrono;
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:dd";
  if (text.size() != kShape.size() + 1 && text.size() != kShape.size() + 5) return std::nullopt;
  std::string shape(kShape);
  if (text.size() > kShape.size() + 1) shape += ".ddd";
  shape += 'Z';
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return std::nullopt;
  }
  const auto number = [&](std::size_t at, std::size_t length) {
    int value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const year_month_day date{year{number(0, 4)}, month{static_cast<unsigned>(number(5, 2))},
                            day{static_cast<unsigned>(number(8, 2))}};
  const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  const int millisecond = text.size() > kShape.size() + 1 ? number(20, 3) : 0;
  if (!date.ok() || date.year() < year{1000} || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return sys_days{date} + hours{hour} + minutes{minute} + seconds{second} + milliseconds{millisecond};
}

std::string NewUid() {
  std::random_device source;
  std::string uid;
  constexpr std::string_view kHex = "0123456789abcdef";
  for (int word = 0; word < 4; ++word) {
    std::uint32_t bits = source();
    for (int digit = 0; digit < 8; ++digit, bits >>= 4) uid += kHex[bits & 0xF];
  }
  return uid;
}

bool IsUid(std::string_view text) {
  return text.size() == 32 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

Journal::Impl::Impl(const fs::path& file, const JournalOptions& options)
    : path(file), db(file, SQLite::OPEN_READWRITE, static_cast<int>(options.busy_timeout.count())) {}

void Journal::Impl::PrepareStatements() {
  const std::string columns(kReadingColumns);
  const std::string newest(kNewestFirst);
  insert_reading.emplace(db,
                         "INSERT INTO reading (uid, recorded_at, recorded_local, question, summary, note)"
                         " VALUES (?, ?, ?, ?, ?, ?)");
  insert_field.emplace(db, "INSERT INTO reading_field (reading_id, name, text) VALUES (?, ?, ?)");
  insert_analysis.emplace(db, "INSERT INTO reading_analysis (reading_id, json) VALUES (?, ?)");
  uid_exists.emplace(db, "SELECT 1 FROM reading WHERE uid = ?");
  count.emplace(db, "SELECT count(*) FROM reading");
  list.emplace(db, "SELECT " + columns + " FROM reading" + newest + " LIMIT ? OFFSET ?");
  get_by_id.emplace(db, "SELECT " + columns + " FROM reading WHERE id = ?");
  get_by_uid.emplace(db, "SELECT " + columns + " FROM reading WHERE uid = ?");
  fields_of.emplace(db, "SELECT name, text FROM reading_field WHERE reading_id = ?");
  analysis_of.emplace(db, "SELECT json FROM reading_analysis WHERE reading_id = ?");
  set_note.emplace(db, "UPDATE reading SET note = ? WHERE id = ?");
  delete_reading.emplace(db, "DELETE FROM reading WHERE id = ?");
}

// FTS5's trigram index answers MATCH only for three characters or more, and
// its LIKE finds nothing for two Chinese characters; one or two characters,
// the usual length of a Chinese word, are looked up in the readings themselves.
Journal::Impl::Search Journal::Impl::SearchFor(std::u16string_view text) {
  std::string wanted = Utf8FromUtf16(Trimmed(text));
  const std::size_t length = CodePointCount(wanted);
  if (length == 0) return {};
  if (length >= 3) {
    std::string phrase = "\"";
    for (char c : wanted) phrase += c == '"' ? std::string("\"\"") : std::string(1, c);
    phrase += '"';
    return {" WHERE id IN (SELECT rowid FROM reading_search WHERE reading_search MATCH ?1)", phrase};
  }
  return {" WHERE instr(lower(question), ?1) > 0 OR instr(lower(note), ?1) > 0", AsciiLowered(std::move(wanted))};
}

ReadingSummary SummaryFromRow(const SQLite::Statement& row) {
  return {row.getColumn(0).getInt64(),
          row.getColumn(1).getString(),
          RecordTime{std::chrono::milliseconds{row.getColumn(2).getInt64()}},
          Utf16FromUtf8(row.getColumn(3).getString()),
          Utf16FromUtf8(row.getColumn(4).getString()),
          Utf16FromUtf8(row.getColumn(5).getString()),
          Utf16FromUtf8(row.getColumn(6).getString())};
}

Reading Journal::Impl::WholeReading(ReadingSummary row) {
  Reading reading{std::move(row), {}, {}};
  {
    StatementUse fields(*fields_of);
    fields->bind(1, reading.row.id);
    while (fields->executeStep()) {
      if (auto index = FieldIndexOf(fields->getColumn(0).getString())) {
        reading.fields[*index] = Utf16FromUtf8(fields->getColumn(1).getString());
      }
    }
  }
  StatementUse analysis(*analysis_of);
  analysis->bind(1, reading.row.id);
  if (analysis->executeStep()) reading.analysis_json = analysis->getColumn(0).getString();
  return reading;
}

std::int64_t Journal::Impl::InsertReading(std::string_view uid, RecordTime recorded_at,
                                          std::string_view recorded_local, std::string_view question,
                                          std::string_view summary, std::string_view note,
                                          const std::array<std::string, kFieldCount>& fields,
                                          std::string_view analysis_json) {
  std::int64_t id = 0;
  {
    StatementUse insert(*insert_reading);
    insert->bind(1, std::string(uid));
    insert->bind(2, static_cast<std::int64_t>(recorded_at.time_since_epoch().count()));
    insert->bind(3, std::string(recorded_local));
    insert->bind(4, std::string(question));
    insert->bind(5, std::string(summary));
    insert->bind(6, std::string(note));
    insert->exec();
    id = db.getLastInsertRowid();
  }
  const auto& names = FieldNamesUtf8();
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    StatementUse insert(*insert_field);
    insert->bind(1, id);
    insert->bindNoCopy(2, names[i]);
    insert->bindNoCopy(3, fields[i]);
    insert->exec();
  }
  if (!analysis_json.empty()) {
    StatementUse insert(*insert_analysis);
    insert->bind(1, id);
    insert->bind(2, std::string(analysis_json));
    insert->exec();
  }
  return id;
}

JournalResult<Journal> Journal::Open(const fs::path& file, const JournalOptions& options) {
  try {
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
  } catch (...) {
    return Unexpected{FailureOfCurrentException(file)};
  }
}

Journal::Journal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Journal::Journal(Journal&&) noexcept = default;
Journal& Journal::operator=(Journal&&) noexcept = default;
Journal::~Journal() = default;

const fs::path& Journal::Path() const { return impl_->path; }

JournalResult<Reading> Journal::Record(const NewReading& reading) {
  try {
    if (!reading.analysis_json.empty() && !nlohmann::json::accept(reading.analysis_json)) {
      return Unexpected{FailureOf(JournalError::InvalidInput, impl_->path)};
    }
    std::array<std::string, kFieldCount> fields;
    for (std::size_t i = 0; i < kFieldCount; ++i) fields[i] = Utf8FromUtf16(reading.fields[i]);
    SQLite::Transaction transaction(impl_->db, SQLite::TransactionBehavior::IMMEDIATE);
    const std::int64_t id = impl_->InsertReading(NewUid(), reading.recorded_at, Utf8FromUtf16(reading.recorded_local),
                                                 Utf8FromUtf16(reading.question), Utf8FromUtf16(reading.summary), "",
                                                 fields, reading.analysis_json);
    transaction.commit();
    return Get(id);
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

JournalResult<std::int64_t> Journal::Count() {
  try {
    StatementUse count(*impl_->count);
    count->executeStep();
    return count->getColumn(0).getInt64();
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

namespace {

std::vector<ReadingSummary> Rows(SQLite::Statement& statement) {
  std::vector<ReadingSummary> rows;
  while (statement.executeStep()) rows.push_back(SummaryFromRow(statement));
  return rows;
}

void BindPage(SQLite::Statement& statement, int first_index, Page page) {
  statement.bind(first_index, std::clamp<std::int64_t>(page.limit, 1, 1000));
  statement.bind(first_index + 1, std::max<std::int64_t>(page.offset, 0));
}

}  // namespace

JournalResult<std::vector<ReadingSummary>> Journal::List(Page page) {
  try {
    StatementUse list(*impl_->list);
    BindPage(*list, 1, page);
    return Rows(*list);
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

JournalResult<std::int64_t> Journal::CountMatching(std::u16string_view text) {
  try {
    const Impl::Search search = Impl::SearchFor(text);
    if (search.where.empty()) return Count();
    SQLite::Statement count(impl_->db, "SELECT count(*) FROM reading" + search.where);
    count.bind(1, search.bound);
    count.executeStep();
    return count.getColumn(0).getInt64();
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

JournalResult<std::vector<ReadingSummary>> Journal::Search(std::u16string_view text, Page page) {
  try {
    const Impl::Search search = Impl::SearchFor(text);
    if (search.where.empty()) return List(page);
    SQLite::Statement found(impl_->db, "SELECT " + std::string(kReadingColumns) + " FROM reading" + search.where +
                                           std::string(kNewestFirst) + " LIMIT ?2 OFFSET ?3");
    found.bind(1, search.bound);
    BindPage(found, 2, page);
    return Rows(found);
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

JournalResult<Reading> Journal::Get(std::int64_t id) {
  try {
    std::optional<ReadingSummary> row;
    {
      StatementUse get(*impl_->get_by_id);
      get->bind(1, id);
      if (get->executeStep()) row = SummaryFromRow(*get);
    }
    if (!row) return Unexpected{NotFound(IdText(id))};
    return impl_->WholeReading(std::move(*row));
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

JournalResult<Reading> Journal::GetByUid(std::string_view uid) {
  try {
    std::optional<ReadingSummary> row;
    {
      StatementUse get(*impl_->get_by_uid);
      get->bind(1, std::string(uid));
      if (get->executeStep()) row = SummaryFromRow(*get);
    }
    if (!row) return Unexpected{NotFound(Utf16FromUtf8(uid))};
    return impl_->WholeReading(std::move(*row));
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

JournalStatus Journal::SetNote(std::int64_t id, std::u16string_view note) {
  try {
    StatementUse update(*impl_->set_note);
    update->bind(1, Utf8FromUtf16(note));
    update->bind(2, id);
    if (update->exec() == 0) return Unexpected{NotFound(IdText(id))};
    return std::monostate{};
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

JournalStatus Journal::Delete(std::int64_t id) {
  try {
    StatementUse remove(*impl_->delete_reading);
    remove->bind(1, id);
    if (remove->exec() == 0) return Unexpected{NotFound(IdText(id))};
    return std::monostate{};
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

JournalResult<bool> Journal::CheckIntegrity() {
  try {
    if (impl_->db.execAndGet("PRAGMA integrity_check").getString() != "ok") return false;
    try {
      impl_->db.exec("INSERT INTO reading_search (reading_search) VALUES ('integrity-check')");
    } catch (const SQLite::Exception& e) {
      if ((e.getErrorCode() & 0xFF) == SQLITE_CORRUPT) return false;
      throw;
    }
    return true;
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

std::u16string HexagramSummary(std::u16string_view primary, std::u16string_view changed) {
  std::u16string summary(primary);
  if (!changed.empty()) summary.append(kSummaryArrow).append(changed);
  return summary;
}

FieldTexts FieldsOf(const Worksheet& sheet) {
  FieldTexts texts;
  for (std::size_t i = 0; i < kFieldCount; ++i) texts[i] = sheet.Text(kFieldTable[i].field);
  return texts;
}

}  // namespace qelvora
