// Recording and reading: a reading in, a list, one reading whole, its note and its deletion.

#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Transaction.h>
#include <sqlite3.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/conversions.h"
#include "common/utf8.h"
#include "journal/internal/failures.h"
#include "journal/internal/impl.h"
#include "journal/internal/stamps.h"
#include "journal/journal_messages.h"

namespace qelvora {
namespace fs = std::filesystem;

Journal::Impl::Impl(const fs::path& file, const JournalOptions& options)
    : path(file), db(file, SQLite::OPEN_READWRITE, static_cast<int>(options.busy_timeout.count())) {}

void Journal::Impl::PrepareStatements() {
  const std::string columns(kReadingColumns);
  const std::string newest(kNewestFirst);
  insert_reading.emplace(db,
                         "INSERT INTO reading (uid, recorded_at, recorded_local, question, summary, note, sort_key, fields)"
                         " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
  // The next key within the millisecond ?1 starts, so that readings of the
  // same moment keep the order they were recorded in.
  next_sort_key.emplace(db,
                        "SELECT coalesce(max(sort_key) + 1, ?1) FROM reading"
                        " WHERE sort_key BETWEEN ?1 AND ?1 + " + std::to_string(kKeysPerMillisecond - 1));
  insert_analysis.emplace(db, "INSERT INTO reading_analysis (reading_id, json) VALUES (?, ?)");
  uid_exists.emplace(db, "SELECT 1 FROM reading WHERE uid = ?");
  count.emplace(db, "SELECT count(*) FROM reading");
  list.emplace(db, "SELECT " + columns + " FROM reading" + newest + " LIMIT ? OFFSET ?");
  get_by_id.emplace(db, "SELECT " + columns + " FROM reading WHERE id = ?");
  get_by_uid.emplace(db, "SELECT " + columns + " FROM reading WHERE uid = ?");
  fields_of.emplace(db, "SELECT fields FROM reading WHERE id = ?");
  analysis_of.emplace(db, "SELECT json FROM reading_analysis WHERE reading_id = ?");
  set_note.emplace(db, "UPDATE reading SET note = ? WHERE id = ?");
  delete_reading.emplace(db, "DELETE FROM reading WHERE id = ?");
  texts_of.emplace(db, "SELECT sort_key, question, note FROM reading WHERE id = ?");
  insert_grams.emplace(db, "INSERT INTO reading_grams (rowid, grams) VALUES (?, ?)");
  delete_grams.emplace(db, "INSERT INTO reading_grams (reading_grams, rowid, grams) VALUES ('delete', ?, ?)");
}

ReadingSummary SummaryFromRow(const SQLite::Statement& row) {
  return {row.getColumn(0).getInt64(),
          row.getColumn(1).getString(),
          RecordTime{std::chrono::milliseconds{row.getColumn(2).getInt64()}},
          FromUtf8Lenient(row.getColumn(3).getString()),
          FromUtf8Lenient(row.getColumn(4).getString()),
          FromUtf8Lenient(row.getColumn(5).getString()),
          FromUtf8Lenient(row.getColumn(6).getString())};
}

std::vector<ReadingSummary> Rows(SQLite::Statement& statement) {
  std::vector<ReadingSummary> rows;
  while (statement.executeStep()) rows.push_back(SummaryFromRow(statement));
  return rows;
}

void BindPage(SQLite::Statement& statement, int first_index, Page page) {
  statement.bind(first_index, std::clamp<std::int64_t>(page.limit, 1, 1000));
  statement.bind(first_index + 1, std::max<std::int64_t>(page.offset, 0));
}

RecordedReading Journal::Impl::WholeReading(ReadingSummary row) {
  RecordedReading reading{std::move(row), {}, {}};
  {
    StatementUse fields(*fields_of);
    fields->bind(1, reading.row.id);
    if (fields->executeStep()) {
      FieldTextsUtf8 texts;
      ReadFieldsJson(fields->getColumn(0).getText(), texts);
      for (std::size_t i = 0; i < kFieldCount; ++i) reading.fields[i] = FromUtf8Lenient(texts[i]);
    }
  }
  StatementUse analysis(*analysis_of);
  analysis->bind(1, reading.row.id);
  if (analysis->executeStep()) reading.analysis_json = analysis->getColumn(0).getString();
  return reading;
}

std::int64_t Journal::Impl::InsertReading(const StoredReading& reading) {
  const auto recorded_at = static_cast<std::int64_t>(reading.recorded_at.time_since_epoch().count());
  std::int64_t key = 0;
  {
    StatementUse next(*next_sort_key);
    next->bind(1, recorded_at * kKeysPerMillisecond);
    next->executeStep();
    key = next->getColumn(0).getInt64();
  }
  std::int64_t id = 0;
  {
    StatementUse insert(*insert_reading);
    insert->bind(1, reading.uid);
    insert->bind(2, recorded_at);
    insert->bind(3, reading.recorded_local);
    insert->bind(4, reading.question);
    insert->bind(5, reading.summary);
    insert->bind(6, reading.note);
    insert->bind(7, key);
    insert->bind(8, FieldsJson(reading.fields));
    insert->exec();
    id = db.getLastInsertRowid();
  }
  PutIntoSearch(key, reading.question, reading.note);
  if (!reading.analysis_json.empty()) {
    StatementUse insert(*insert_analysis);
    insert->bind(1, id);
    insert->bind(2, reading.analysis_json);
    insert->exec();
  }
  return id;
}

Journal::Journal(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Journal::Journal(Journal&&) noexcept = default;
Journal& Journal::operator=(Journal&&) noexcept = default;
Journal::~Journal() = default;

const fs::path& Journal::Path() const { return impl_->path; }

JournalResult<RecordedReading> Journal::Record(const NewReading& reading) {
  return Guarded(impl_->path, [&]() -> JournalResult<RecordedReading> {
    if (!reading.analysis_json.empty() && !nlohmann::json::accept(reading.analysis_json)) {
      return Unexpected{FailureOf(JournalError::InvalidInput, impl_->path)};
    }
    StoredReading stored{NewUid(),
                         reading.recorded_at,
                         ToUtf8(reading.recorded_local),
                         ToUtf8(reading.question),
                         ToUtf8(reading.summary),
                         "",
                         {},
                         reading.analysis_json};
    for (std::size_t i = 0; i < kFieldCount; ++i) stored.fields[i] = ToUtf8(reading.fields[i]);
    SQLite::Transaction transaction(impl_->db, SQLite::TransactionBehavior::IMMEDIATE);
    const std::int64_t id = impl_->InsertReading(stored);
    transaction.commit();
    return Get(id);
  });
}

JournalResult<std::int64_t> Journal::Count() {
  return Guarded(impl_->path, [&]() -> JournalResult<std::int64_t> {
    StatementUse count(*impl_->count);
    count->executeStep();
    return count->getColumn(0).getInt64();
  });
}

JournalResult<std::vector<ReadingSummary>> Journal::List(Page page) {
  return Guarded(impl_->path, [&]() -> JournalResult<std::vector<ReadingSummary>> {
    StatementUse list(*impl_->list);
    BindPage(*list, 1, page);
    return Rows(*list);
  });
}

JournalResult<RecordedReading> Journal::Get(std::int64_t id) {
  return Guarded(impl_->path, [&]() -> JournalResult<RecordedReading> {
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
  return Guarded(impl_->path, [&]() -> JournalResult<RecordedReading> {
    std::optional<ReadingSummary> row;
    {
      StatementUse get(*impl_->get_by_uid);
      get->bind(1, std::string(uid));
      if (get->executeStep()) row = SummaryFromRow(*get);
    }
    if (!row) return Unexpected{NotFound(FromUtf8Lenient(uid))};
    return impl_->WholeReading(std::move(*row));
  });
}

// The question and note of a reading, as they stand; none when there is no such reading.
std::optional<Journal::Impl::SearchedTexts> Journal::Impl::TextsOf(std::int64_t id) {
  StatementUse texts(*texts_of);
  texts->bind(1, id);
  if (!texts->executeStep()) return std::nullopt;
  return SearchedTexts{texts->getColumn(0).getInt64(), texts->getColumn(1).getString(), texts->getColumn(2).getString()};
}

JournalStatus Journal::SetNote(std::int64_t id, std::u16string_view note) {
  return Guarded(impl_->path, [&]() -> JournalStatus {
    SQLite::Transaction transaction(impl_->db, SQLite::TransactionBehavior::IMMEDIATE);
    const auto texts = impl_->TextsOf(id);
    if (!texts) return Unexpected{NotFound(NumberToText(id))};
    const std::string new_note = ToUtf8(note);
    impl_->TakeOutOfSearch(*texts);
    {
      StatementUse update(*impl_->set_note);
      update->bind(1, new_note);
      update->bind(2, id);
      update->exec();
    }
    impl_->PutIntoSearch(texts->sort_key, texts->question, new_note);
    transaction.commit();
    return std::monostate{};
  });
}

JournalStatus Journal::Delete(std::int64_t id) {
  return Guarded(impl_->path, [&]() -> JournalStatus {
    SQLite::Transaction transaction(impl_->db, SQLite::TransactionBehavior::IMMEDIATE);
    const auto texts = impl_->TextsOf(id);
    if (!texts) return Unexpected{NotFound(NumberToText(id))};
    impl_->TakeOutOfSearch(*texts);
    {
      StatementUse remove(*impl_->delete_reading);
      remove->bind(1, id);
      remove->exec();
    }
    transaction.commit();
    return std::monostate{};
  });
}

JournalResult<bool> Journal::CheckIntegrity() {
  return Guarded(impl_->path, [&]() -> JournalResult<bool> {
    if (impl_->db.execAndGet("PRAGMA integrity_check").getString() != "ok") return false;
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

FieldTexts FieldsOf(const Worksheet& sheet) {
  FieldTexts texts;
  for (std::size_t i = 0; i < kFieldCount; ++i) texts[i] = sheet.Text(kFieldTable[i].field);
  return texts;
}

}  // namespace qelvora
