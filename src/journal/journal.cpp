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
#include <limits>
#include <map>
#include <random>
#include <set>
#include <system_error>

#include "common/conversions.h"
#include "journal/journal_impl.h"
#include "journal/journal_messages.h"
#include "journal/private_file.h"
#include "common/utf8.h"

namespace qelvora {
namespace fs = std::filesystem;
namespace {

// "QELV" in the file's header, so that another program's SQLite database is never taken for a journal.
constexpr int kApplicationId = 0x51454C56;

std::string AsciiLowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The code points of UTF-8 text.
std::u32string CodePoints(std::string_view utf8) {
  const std::u16string text = FromUtf8Lenient(utf8);
  std::u32string points;
  points.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    points += c;
  }
  return points;
}

// A search term: six hex digits for each of its characters, so that every
// character, Chinese, Latin or punctuation, makes a plain ASCII word for
// FTS5's ascii tokenizer, and a pair never reads as a single.
std::string GramToken(std::u32string_view characters) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string token;
  for (char32_t c : characters) {
    for (int shift = 20; shift >= 0; shift -= 4) token += kHex[(c >> shift) & 0xF];
  }
  return token;
}

void AddGrams(std::string_view text, std::set<std::string>& grams) {
  const std::u32string points = CodePoints(AsciiLowered(std::string(text)));
  for (std::size_t i = 0; i < points.size(); ++i) {
    grams.insert(GramToken(std::u32string_view(points).substr(i, 1)));
    if (i + 1 < points.size()) grams.insert(GramToken(std::u32string_view(points).substr(i, 2)));
  }
}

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

}  // namespace

const std::array<std::string, kFieldCount>& FieldNamesUtf8() {
  static const std::array<std::string, kFieldCount> names = [] {
    std::array<std::string, kFieldCount> out;
    for (std::size_t i = 0; i < kFieldCount; ++i) out[i] = ToUtf8(kFieldTable[i].name);
    return out;
  }();
  return names;
}

std::string FieldsJson(const std::array<std::string, kFieldCount>& fields) {
  const auto& names = FieldNamesUtf8();
  std::string json = "{";
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (i > 0) json += ',';
    AppendJsonString(json, names[i]);
    json += ':';
    AppendJsonString(json, fields[i]);
  }
  json += '}';
  return json;
}

namespace {

// The JSON string at text[at], a quote, decoded to UTF-8 into `out`; the
// position after its closing quote, or none when it is no JSON string.
std::optional<std::size_t> ReadJsonString(std::string_view text, std::size_t at, std::string& out) {
  out.clear();
  if (at >= text.size() || text[at] != '"') return std::nullopt;
  const auto hex4 = [&](std::size_t from) -> std::optional<char32_t> {
    if (from + 4 > text.size()) return std::nullopt;
    char32_t value = 0;
    for (std::size_t k = from; k < from + 4; ++k) {
      const char c = text[k];
      const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return std::nullopt;
      value = value * 16 + static_cast<char32_t>(digit);
    }
    return value;
  };
  for (std::size_t i = at + 1; i < text.size();) {
    std::size_t plain = i;  // a plain loop: find_first_of looks each byte up in its set
    while (plain < text.size() && text[plain] != '"' && text[plain] != '\\') ++plain;
    if (plain == text.size()) return std::nullopt;
    out.append(text.substr(i, plain - i));
    if (text[plain] == '"') return plain + 1;
    if (plain + 1 >= text.size()) return std::nullopt;
    const char escaped = text[plain + 1];
    i = plain + 2;
    switch (escaped) {
      case '"': case '\\': case '/': out += escaped; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'u': {
        auto unit = hex4(i);
        if (!unit) return std::nullopt;
        i += 4;
        std::u16string units(1, static_cast<char16_t>(*unit));
        if (*unit >= 0xD800 && *unit < 0xDC00 && i + 1 < text.size() && text[i] == '\\' && text[i + 1] == 'u') {
          if (auto low = hex4(i + 2); low && *low >= 0xDC00 && *low < 0xE000) {
            units += static_cast<char16_t>(*low);
            i += 6;
          }
        }
        AppendUtf8(out, units);
        break;
      }
      default: return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

// The object is read by hand, as the journal writes it ({"name":"text",...}
// without blanks) but with any JSON escape; anything else goes through the
// JSON library. An export of many readings reads one for each.
void ReadFieldsJson(std::string_view json, std::array<std::string, kFieldCount>& fields) {
  static const std::map<std::string, std::size_t, std::less<>> kIndex = [] {
    std::map<std::string, std::size_t, std::less<>> index;
    for (std::size_t i = 0; i < kFieldCount; ++i) index.emplace(FieldNamesUtf8()[i], i);
    return index;
  }();
  for (std::string& text : fields) text.clear();
  const auto by_hand = [&]() -> bool {
    if (json.size() < 2 || json.front() != '{' || json.back() != '}') return false;
    std::string name, text;
    std::size_t expected = 0;
    for (std::size_t at = 1; at < json.size() - 1;) {
      auto after_name = ReadJsonString(json, at, name);
      if (!after_name || *after_name >= json.size() || json[*after_name] != ':') return false;
      auto after_text = ReadJsonString(json, *after_name + 1, text);
      if (!after_text) return false;
      // The journal writes the fields in the order of Field.
      const auto& names = FieldNamesUtf8();
      if (expected < kFieldCount && name == names[expected]) {
        fields[expected++].swap(text);
      } else if (const auto known = kIndex.find(name); known != kIndex.end()) {
        fields[known->second].swap(text);
        expected = known->second + 1;
      }
      at = *after_text;
      if (json[at] == ',') ++at;
      else if (at != json.size() - 1) return false;
    }
    return true;
  };
  if (by_hand()) return;
  for (std::string& text : fields) text.clear();
  const nlohmann::json object = nlohmann::json::parse(json, nullptr, false);
  if (!object.is_object()) return;
  for (const auto& [name, text] : object.items()) {
    const auto known = kIndex.find(name);
    if (known != kIndex.end() && text.is_string()) fields[known->second] = text.get<std::string>();
  }
}

namespace {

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
  if (failure.kind == JournalError::Io) failure.message += FromUtf8Lenient(error.message());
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
      if (const MigrationStep step = kMigrationSteps[static_cast<std::size_t>(target - 1)]) step(db);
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


JournalFailure NotFound(std::u16string_view what) {
  return {JournalError::NotFound, std::u16string(kNoSuchReading) + std::u16string(what)};
}

}  // namespace

std::string SearchGrams(std::string_view question, std::string_view note) {
  std::set<std::string> grams;
  AddGrams(question, grams);
  AddGrams(note, grams);
  std::string text;
  for (const std::string& gram : grams) {
    if (!text.empty()) text += ' ';
    text += gram;
  }
  return text;
}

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
    failure.message += FromUtf8Lenient(e.what());
    return failure;
  } catch (const std::bad_alloc&) {
    JournalFailure failure = FailureOf(JournalError::Io, file);
    failure.message += u"記憶體不足";
    return failure;
  } catch (const std::exception& e) {
    JournalFailure failure = FailureOf(JournalError::Io, file);
    failure.message += FromUtf8Lenient(e.what());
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

// A single character is one term of the index, and two characters one
// pair; a longer text needs every pair it holds, and as the pairs may stand
// apart in a reading, instr then decides among the readings they find.
Journal::Impl::Search Journal::Impl::SearchFor(std::u16string_view text) {
  std::string wanted = AsciiLowered(ToUtf8(Trimmed(text)));
  const std::u32string points = CodePoints(wanted);
  if (points.empty()) return {};
  Search search;
  search.found = " FROM reading_grams JOIN reading ON reading.sort_key = reading_grams.rowid"
                 " WHERE reading_grams MATCH ?1";
  search.newest_first = " ORDER BY reading_grams.rowid DESC";
  if (points.size() == 1) {
    search.match = '"' + GramToken(points) + '"';
    return search;
  }
  std::set<std::string> pairs;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) pairs.insert(GramToken(std::u32string_view(points).substr(i, 2)));
  for (const std::string& pair : pairs) {
    if (!search.match.empty()) search.match += " AND ";
    search.match += '"' + pair + '"';
  }
  if (points.size() > 2) {
    search.found += " AND (instr(lower(question), ?2) > 0 OR instr(lower(note), ?2) > 0)";
    search.verify = true;
    search.lowered = std::move(wanted);
  }
  return search;
}

void Journal::Impl::Search::Bind(SQLite::Statement& statement) const {
  if (match.empty()) return;
  statement.bind(1, match);
  if (verify) statement.bind(2, lowered);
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

RecordedReading Journal::Impl::WholeReading(ReadingSummary row) {
  RecordedReading reading{std::move(row), {}, {}};
  {
    StatementUse fields(*fields_of);
    fields->bind(1, reading.row.id);
    if (fields->executeStep()) {
      std::array<std::string, kFieldCount> texts;
      ReadFieldsJson(fields->getColumn(0).getText(), texts);
      for (std::size_t i = 0; i < kFieldCount; ++i) reading.fields[i] = FromUtf8Lenient(texts[i]);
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
  std::int64_t key = 0;
  {
    StatementUse next(*next_sort_key);
    next->bind(1, static_cast<std::int64_t>(recorded_at.time_since_epoch().count()) * kKeysPerMillisecond);
    next->executeStep();
    key = next->getColumn(0).getInt64();
  }
  std::int64_t id = 0;
  {
    StatementUse insert(*insert_reading);
    insert->bind(1, std::string(uid));
    insert->bind(2, static_cast<std::int64_t>(recorded_at.time_since_epoch().count()));
    insert->bind(3, std::string(recorded_local));
    insert->bind(4, std::string(question));
    insert->bind(5, std::string(summary));
    insert->bind(6, std::string(note));
    insert->bind(7, key);
    insert->bind(8, FieldsJson(fields));
    insert->exec();
    id = db.getLastInsertRowid();
  }
  PutIntoSearch(key, question, note);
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

JournalResult<RecordedReading> Journal::Record(const NewReading& reading) {
  try {
    if (!reading.analysis_json.empty() && !nlohmann::json::accept(reading.analysis_json)) {
      return Unexpected{FailureOf(JournalError::InvalidInput, impl_->path)};
    }
    std::array<std::string, kFieldCount> fields;
    for (std::size_t i = 0; i < kFieldCount; ++i) fields[i] = ToUtf8(reading.fields[i]);
    SQLite::Transaction transaction(impl_->db, SQLite::TransactionBehavior::IMMEDIATE);
    const std::int64_t id = impl_->InsertReading(NewUid(), reading.recorded_at, ToUtf8(reading.recorded_local),
                                                 ToUtf8(reading.question), ToUtf8(reading.summary), "",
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
    if (search.match.empty()) return Count();
    // Without instr to decide, each reading the index finds counts.
    SQLite::Statement count(impl_->db, search.verify ? "SELECT count(*)" + search.found
                                                     : "SELECT count(*) FROM reading_grams WHERE reading_grams MATCH ?1");
    search.Bind(count);
    count.executeStep();
    return count.getColumn(0).getInt64();
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

JournalResult<std::vector<ReadingSummary>> Journal::Search(std::u16string_view text, Page page) {
  try {
    const Impl::Search search = Impl::SearchFor(text);
    if (search.match.empty()) return List(page);
    SQLite::Statement found(impl_->db, "SELECT " + std::string(kReadingColumns) + search.found +
                                           search.newest_first + " LIMIT ?3 OFFSET ?4");
    search.Bind(found);
    BindPage(found, 3, page);
    return Rows(found);
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

JournalResult<RecordedReading> Journal::Get(std::int64_t id) {
  try {
    std::optional<ReadingSummary> row;
    {
      StatementUse get(*impl_->get_by_id);
      get->bind(1, id);
      if (get->executeStep()) row = SummaryFromRow(*get);
    }
    if (!row) return Unexpected{NotFound(NumberToText(id))};
    return impl_->WholeReading(std::move(*row));
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

JournalResult<RecordedReading> Journal::GetByUid(std::string_view uid) {
  try {
    std::optional<ReadingSummary> row;
    {
      StatementUse get(*impl_->get_by_uid);
      get->bind(1, std::string(uid));
      if (get->executeStep()) row = SummaryFromRow(*get);
    }
    if (!row) return Unexpected{NotFound(FromUtf8Lenient(uid))};
    return impl_->WholeReading(std::move(*row));
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

// The question and note of a reading, as they stand; none when there is no such reading.
std::optional<Journal::Impl::SearchedTexts> Journal::Impl::TextsOf(std::int64_t id) {
  StatementUse texts(*texts_of);
  texts->bind(1, id);
  if (!texts->executeStep()) return std::nullopt;
  return SearchedTexts{texts->getColumn(0).getInt64(), texts->getColumn(1).getString(), texts->getColumn(2).getString()};
}

void Journal::Impl::PutIntoSearch(std::int64_t sort_key, std::string_view question, std::string_view note) {
  StatementUse grams(*insert_grams);
  grams->bind(1, sort_key);
  grams->bind(2, SearchGrams(question, note));
  grams->exec();
}

void Journal::Impl::TakeOutOfSearch(const SearchedTexts& texts) {
  StatementUse grams(*delete_grams);
  grams->bind(1, texts.sort_key);
  grams->bind(2, SearchGrams(texts.question, texts.note));
  grams->exec();
}

JournalStatus Journal::SetNote(std::int64_t id, std::u16string_view note) {
  try {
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
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

JournalStatus Journal::Delete(std::int64_t id) {
  try {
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
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

JournalResult<bool> Journal::CheckIntegrity() {
  try {
    if (impl_->db.execAndGet("PRAGMA integrity_check").getString() != "ok") return false;
    try {
      impl_->db.exec("INSERT INTO reading_grams (reading_grams) VALUES ('integrity-check')");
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
