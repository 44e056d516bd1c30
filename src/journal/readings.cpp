// Recording and reading: a reading in, a list, one reading whole, its note
// and its deletion; and the checks of the file before each write.

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <limits>

#include "common/conversions.h"
#include "common/utf8.h"
#include "journal/internal/failures.h"
#include "journal/internal/impl.h"
#include "journal/internal/private_file.h"
#include "journal/internal/search_index.h"
#include "journal/internal/stamps.h"
#include "journal/journal_messages.h"
#include "json/json.h"

namespace qelvora {
namespace fs = std::filesystem;
namespace {

RecordTime TimeOf(const SQLite::Column& column) { return RecordTime{std::chrono::milliseconds{column.getInt64()}}; }
std::int64_t Milliseconds(RecordTime time) { return static_cast<std::int64_t>(time.time_since_epoch().count()); }

int OpenFlags(const JournalOptions& options) {
  return options.read_only ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE;
}

}  // namespace

Journal::Impl::Impl(const fs::path& file, const JournalOptions& journal_options, bool in_memory)
    : path(file),
      options(journal_options),
      connection(std::in_place, in_memory ? fs::path(":memory:") : file,
                 in_memory ? SQLite::OPEN_READWRITE : OpenFlags(journal_options),
                 static_cast<int>(journal_options.busy_timeout.count())),
      db(*connection) {}

Journal::Impl::~Impl() { Close(); }

void Journal::Impl::Close() {
  for (auto* statement : {&next_sort_key, &keys_from, &insert_reading, &uid_row, &count, &list, &get_by_id,
                          &get_by_uid, &whole_of, &set_note, &merge_reading, &delete_reading, &texts_of, &insert_grams,
                          &delete_grams}) {
    statement->reset();
  }
  if (!lost) lost = FailureOf(JournalError::Io, path);
  connection.reset();
  for (const FileGuard& side : left_beside) {
    if (side.SameFile()) side.Remove();
  }
  left_beside.clear();
}

void Journal::Impl::PrepareStatements() {
  const std::string columns(kReadingColumns);
  insert_reading.emplace(db,
                         "INSERT INTO reading (uid, sort_key, recorded_at, recorded_local, edited_at, moment, lunar,"
                         " question, summary, names, note, fields, analysis)"
                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  // The next key within the millisecond ?1 starts, so that readings of the
  // same moment keep the order they were recorded in.
  next_sort_key.emplace(db,
                        "SELECT coalesce(max(sort_key) + 1, ?1) FROM reading"
                        " WHERE sort_key BETWEEN ?1 AND ?1 + " + std::to_string(kKeysPerMillisecond - 1));
  keys_from.emplace(db, "SELECT sort_key FROM reading WHERE sort_key >= ? ORDER BY sort_key");
  uid_row.emplace(db, "SELECT id, fields, note, edited_at, analysis FROM reading WHERE uid = ?");
  count.emplace(db, "SELECT count(*) FROM reading");
  list.emplace(db, "SELECT " + columns + " FROM reading WHERE sort_key < ? ORDER BY sort_key DESC LIMIT ?");
  get_by_id.emplace(db, "SELECT " + columns + " FROM reading WHERE id = ?");
  get_by_uid.emplace(db, "SELECT " + columns + " FROM reading WHERE uid = ?");
  whole_of.emplace(db, "SELECT fields, analysis FROM reading WHERE id = ?");
  set_note.emplace(db, "UPDATE reading SET note = ?, edited_at = ? WHERE id = ?");
  merge_reading.emplace(db,
                        "UPDATE reading SET note = ?, edited_at = ?, analysis = ?, moment = ?, lunar = ?, names = ?"
                        " WHERE id = ?");
  delete_reading.emplace(db, "DELETE FROM reading WHERE id = ?");
  texts_of.emplace(db, "SELECT id, sort_key, question, note, names FROM reading WHERE id = ?1 OR uid = ?2");
  insert_grams.emplace(db, "INSERT INTO reading_grams (rowid, grams) VALUES (?, ?)");
  delete_grams.emplace(db, "INSERT INTO reading_grams (reading_grams, rowid, grams) VALUES ('delete', ?, ?)");
}

std::optional<JournalFailure> Journal::Impl::CheckFile() {
  if (lost) return lost;
  std::error_code error;
  switch (guard.Check(error)) {
    case FileChange::None:
      if (error) return FileFailure(error, path);
      return std::nullopt;
    case FileChange::Gone: Lose(FailureOf(JournalError::Moved, path)); break;
    case FileChange::Replaced: Lose(FailureOf(JournalError::Replaced, path)); break;
    case FileChange::CutShort:
    case FileChange::WrittenOver: Lose(FailureOf(JournalError::Damaged, path)); break;
  }
  return lost;
}

void Journal::Impl::Lose(const JournalFailure& failure) {
  if (lost) return;
  lost = failure;
  // The connection's last checkpoint would write the log into the file; a
  // file deleted, moved or replaced is no longer at the path, and that write
  // reaches only the file it was, but a damaged one is left as it is.
  if (failure.kind == JournalError::Damaged) {
    sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  // SQLite keeps the log of a file no longer at its path when it closes, as
  // the file can no longer take it. Left beside the path, it would be read
  // into whatever file is opened there next.
  if (OffersReopening(failure.kind)) {
    for (const char* suffix : {"-wal", "-shm"}) {
      std::error_code ignored;
      FileGuard side = FileGuard::Take(fs::path(path) += suffix, nullptr, ignored);
      if (!ignored) left_beside.push_back(std::move(side));
    }
  }
}

ReadingSummary SummaryFromRow(const SQLite::Statement& row) {
  return {row.getColumn(0).getInt64(),
          row.getColumn(1).getString(),
          row.getColumn(2).getInt64(),
          TimeOf(row.getColumn(3)),
          FromUtf8Lenient(row.getColumn(4).getString()),
          FromUtf8Lenient(row.getColumn(5).getString()),
          FromUtf8Lenient(row.getColumn(6).getString()),
          FromUtf8Lenient(row.getColumn(7).getString()),
          FromUtf8Lenient(row.getColumn(8).getString()),
          FromUtf8Lenient(row.getColumn(9).getString()),
          TimeOf(row.getColumn(10))};
}

std::vector<ReadingSummary> Rows(SQLite::Statement& statement) {
  std::vector<ReadingSummary> rows;
  while (statement.executeStep()) rows.push_back(SummaryFromRow(statement));
  return rows;
}

std::int64_t PageStart(const Page& page) { return page.after.value_or(std::numeric_limits<std::int64_t>::max()); }
std::int64_t PageSize(const Page& page) { return std::clamp<std::int64_t>(page.limit, 1, 1000); }

Page NextPage(const std::vector<ReadingSummary>& shown, std::int64_t limit) {
  if (shown.empty()) return {std::nullopt, limit};
  return {shown.back().order, limit};
}

RecordedReading Journal::Impl::WholeReading(ReadingSummary row) {
  RecordedReading reading{std::move(row), {}, {}};
  StatementUse whole(*whole_of);
  whole->bind(1, reading.row.id);
  if (whole->executeStep()) {
    FieldTextsUtf8 texts;
    ReadFieldsJson(whole->getColumn(0).getText(), texts);
    for (std::size_t i = 0; i < kFieldCount; ++i) reading.fields[i] = FromUtf8Lenient(texts[i]);
    reading.analysis_json = whole->getColumn(1).getString();
  }
  return reading;
}

std::int64_t Journal::Impl::NewSortKey(RecordTime recorded_at) {
  const std::int64_t first = Milliseconds(recorded_at) * kKeysPerMillisecond;
  std::int64_t key = 0;
  {
    StatementUse next(*next_sort_key);
    next->bind(1, first);
    next->executeStep();
    key = next->getColumn(0).getInt64();
  }
  if (key < first + kKeysPerMillisecond) return key;
  // The millisecond is full: the first free key after it, looked for from
  // the last one given past it, so that a run of them costs one step each.
  key = overflow.second == first ? std::max(overflow.first + 1, key) : key;
  StatementUse taken(*keys_from);
  taken->bind(1, key);
  while (taken->executeStep() && taken->getColumn(0).getInt64() == key) ++key;
  overflow = {key, first};
  return key;
}

std::int64_t Journal::Impl::InsertReading(const StoredReading& reading) {
  const std::int64_t key = NewSortKey(reading.recorded_at);
  std::int64_t id = 0;
  {
    StatementUse insert(*insert_reading);
    insert->bind(1, reading.uid);
    insert->bind(2, key);
    insert->bind(3, Milliseconds(reading.recorded_at));
    insert->bind(4, reading.recorded_local);
    insert->bind(5, Milliseconds(reading.edited_at));
    insert->bind(6, reading.moment);
    insert->bind(7, reading.lunar);
    insert->bind(8, reading.question);
    insert->bind(9, reading.summary);
    insert->bind(10, reading.names);
    insert->bind(11, reading.note);
    insert->bind(12, reading.fields_json);
    insert->bind(13, reading.analysis_json);
    insert->exec();
    id = db.getLastInsertRowid();
  }
  PutIntoSearch({id, key, reading.question, reading.note, reading.names});
  return id;
}

Journal::Journal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Journal::Journal(Journal&&) noexcept = default;
Journal& Journal::operator=(Journal&&) noexcept = default;
Journal::~Journal() = default;

const fs::path& Journal::Path() const { return impl_->path; }
const std::vector<std::u16string>& Journal::Notices() const { return impl_->notices; }
bool Journal::IsReadOnly() const { return impl_->options.read_only; }

JournalResult<RecordedReading> Journal::Record(const NewReading& reading, const BeforeConfirming& before) {
  return impl_->Run([&]() -> JournalResult<RecordedReading> {
    std::string analysis;
    if (!reading.analysis_json.empty()) {
      // Kept as one line without blanks, so that an export copies it whole.
      const Result<Json, JsonError> parsed = ParseJson(reading.analysis_json);
      if (!parsed) return Unexpected{FailureOf(JournalError::InvalidInput, impl_->path)};
      analysis = WriteJson(*parsed);
    }
    StoredReading stored{NewUid(),
                         reading.recorded_at,
                         reading.recorded_at,
                         ToUtf8(reading.recorded_local),
                         ToUtf8(reading.moment),
                         ToUtf8(reading.lunar),
                         ToUtf8(reading.question),
                         ToUtf8(reading.summary),
                         ToUtf8(reading.names),
                         "",
                         {},
                         std::move(analysis)};
    FieldTextsUtf8 fields;
    for (std::size_t i = 0; i < kFieldCount; ++i) fields[i] = ToUtf8(reading.fields[i]);
    stored.fields_json = FieldsJson(fields);
    SQLite::Transaction transaction(impl_->db, SQLite::TransactionBehavior::IMMEDIATE);
    if (auto changed = impl_->CheckFile()) return Unexpected{*changed};
    const std::int64_t id = impl_->InsertReading(stored);
    JournalResult<RecordedReading> recorded = Get(id);
    if (!recorded) return recorded;
    if (before && !before(*recorded)) return Unexpected{FailureOf(JournalError::Withdrawn, impl_->path)};
    transaction.commit();
    return recorded;
  });
}

JournalResult<std::int64_t> Journal::Count() {
  return impl_->Run([&]() -> JournalResult<std::int64_t> {
    StatementUse count(*impl_->count);
    count->executeStep();
    return count->getColumn(0).getInt64();
  });
}

JournalResult<std::vector<ReadingSummary>> Journal::List(Page page) {
  return impl_->Run([&]() -> JournalResult<std::vector<ReadingSummary>> {
    StatementUse list(*impl_->list);
    list->bind(1, PageStart(page));
    list->bind(2, PageSize(page));
    return Rows(*list);
  });
}

JournalResult<RecordedReading> Journal::Get(std::int64_t id) {
  return impl_->Run([&]() -> JournalResult<RecordedReading> {
    std::optional<ReadingSummary> row;
    {
      StatementUse get(*impl_->get_by_id);
      get->bind(1, id);
      if (get->executeStep()) row = SummaryFromRow(*get);
    }
    if (!row) return Unexpected{NotFound(NumberToText(id))};
    return impl_->WholeReading(std::move(*row));
  });
}

JournalResult<RecordedReading> Journal::GetByUid(std::string_view uid) {
  return impl_->Run([&]() -> JournalResult<RecordedReading> {
    std::optional<ReadingSummary> row;
    {
      StatementUse get(*impl_->get_by_uid);
      get->bind(1, std::string(uid));
      if (get->executeStep()) row = SummaryFromRow(*get);
    }
    if (!row) return Unexpected{JournalFailure{JournalError::NotFound, std::u16string(kReadingGone)}};
    return impl_->WholeReading(std::move(*row));
  });
}

// The texts of a reading, as they stand; none when there is no such reading.
std::optional<Journal::Impl::SearchedTexts> Journal::Impl::TextsOf(std::int64_t id) {
  StatementUse texts(*texts_of);
  texts->bind(1, id);
  texts->bind(2);  // no uid is null
  if (!texts->executeStep()) return std::nullopt;
  return SearchedTexts{texts->getColumn(0).getInt64(), texts->getColumn(1).getInt64(), texts->getColumn(2).getString(),
                       texts->getColumn(3).getString(), texts->getColumn(4).getString()};
}

std::optional<Journal::Impl::SearchedTexts> Journal::Impl::TextsOf(std::string_view uid) {
  StatementUse texts(*texts_of);
  texts->bind(1);
  texts->bind(2, std::string(uid));
  if (!texts->executeStep()) return std::nullopt;
  return SearchedTexts{texts->getColumn(0).getInt64(), texts->getColumn(1).getInt64(), texts->getColumn(2).getString(),
                       texts->getColumn(3).getString(), texts->getColumn(4).getString()};
}

void Journal::Impl::WriteNote(const SearchedTexts& texts, const std::string& note, RecordTime edited_at) {
  TakeOutOfSearch(texts);
  {
    StatementUse update(*set_note);
    update->bind(1, note);
    update->bind(2, Milliseconds(edited_at));
    update->bind(3, texts.id);
    update->exec();
  }
  PutIntoSearch({texts.id, texts.sort_key, texts.question, note, texts.names});
}

JournalStatus Journal::Impl::SetNote(const std::optional<SearchedTexts>& texts, std::u16string_view note,
                                     const JournalFailure& not_found) {
  if (!texts) return Unexpected{not_found};
  if (auto changed = CheckFile()) return Unexpected{*changed};
  const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  WriteNote(*texts, ToUtf8(note), now);
  return std::monostate{};
}

JournalStatus Journal::Impl::Delete(const std::optional<SearchedTexts>& texts, const JournalFailure& not_found) {
  if (!texts) return Unexpected{not_found};
  if (auto changed = CheckFile()) return Unexpected{*changed};
  TakeOutOfSearch(*texts);
  StatementUse remove(*delete_reading);
  remove->bind(1, texts->id);
  remove->exec();
  return std::monostate{};
}

JournalStatus Journal::SetNote(std::int64_t id, std::u16string_view note) {
  return impl_->Run([&]() -> JournalStatus {
    SQLite::Transaction transaction(impl_->db, SQLite::TransactionBehavior::IMMEDIATE);
    const JournalStatus done = impl_->SetNote(impl_->TextsOf(id), note, NotFound(NumberToText(id)));
    if (done) transaction.commit();
    return done;
  });
}

JournalStatus Journal::SetNote(std::string_view uid, std::u16string_view note) {
  return impl_->Run([&]() -> JournalStatus {
    SQLite::Transaction transaction(impl_->db, SQLite::TransactionBehavior::IMMEDIATE);
    const JournalStatus done =
        impl_->SetNote(impl_->TextsOf(uid), note, {JournalError::NotFound, std::u16string(kReadingGone)});
    if (done) transaction.commit();
    return done;
  });
}

JournalStatus Journal::Delete(std::int64_t id) {
  return impl_->Run([&]() -> JournalStatus {
    SQLite::Transaction transaction(impl_->db, SQLite::TransactionBehavior::IMMEDIATE);
    const JournalStatus done = impl_->Delete(impl_->TextsOf(id), NotFound(NumberToText(id)));
    if (done) transaction.commit();
    return done;
  });
}

JournalStatus Journal::Delete(std::string_view uid) {
  return impl_->Run([&]() -> JournalStatus {
    SQLite::Transaction transaction(impl_->db, SQLite::TransactionBehavior::IMMEDIATE);
    const JournalStatus done =
        impl_->Delete(impl_->TextsOf(uid), {JournalError::NotFound, std::u16string(kReadingGone)});
    if (done) transaction.commit();
    return done;
  });
}

void Journal::Close() { impl_->Close(); }

JournalStatus Journal::SaveCopy(const fs::path& file) {
  return impl_->Run([&]() -> JournalStatus {
    if (file.has_parent_path()) {
      if (const std::error_code error = CreatePrivateFolders(file.parent_path())) return Unexpected{FileFailure(error, file)};
    }
    // VACUUM INTO takes an empty file, which keeps the mode it was made with.
    if (const std::error_code error = CreatePrivateFile(file)) return Unexpected{FileFailure(error, file)};
    try {
      SQLite::Statement copy(impl_->db, "VACUUM INTO ?");
      const std::u8string name = file.u8string();  // the name's own bytes on Linux, UTF-8 on Windows
      copy.bind(1, std::string(name.begin(), name.end()));
      copy.exec();
    } catch (...) {
      std::error_code ignored;
      fs::remove(file, ignored);
      throw;
    }
    return std::monostate{};
  });
}

JournalResult<bool> Journal::CheckIntegrity() {
  return impl_->Run([&]() -> JournalResult<bool> {
    if (impl_->db.execAndGet("PRAGMA integrity_check").getString() != "ok") return false;
    if (impl_->options.read_only) return true;
    try {
      impl_->db.exec("INSERT INTO reading_grams (reading_grams) VALUES ('integrity-check')");
    } catch (const SQLite::Exception& e) {
      if ((e.getErrorCode() & 0xFF) == SQLITE_CORRUPT) return false;
      throw;
    }
    return true;
  });
}

std::u16string HexagramSummary(std::u16string_view primary, std::u16string_view changed) {
  std::u16string summary(primary);
  if (!changed.empty()) summary.append(kSummaryArrow).append(changed);
  return summary;
}

}  // namespace qelvora
