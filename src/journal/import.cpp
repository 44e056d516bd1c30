// Import of JSON Lines as the export writes them: every line read and
// checked first, into a table of the connection's own outside the journal's
// file, then added in batches.

#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <istream>
#include <variant>

#include "common/conversions.h"
#include "common/utf8.h"
#include "journal/internal/failures.h"
#include "journal/internal/impl.h"
#include "journal/internal/search_index.h"
#include "journal/internal/stamps.h"
#include "journal/journal_messages.h"
#include "journal/recording.h"
#include "json/json.h"
#include "moment/time_text.h"

namespace qelvora {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The staged lines, in the temporary database: StoredReading's members in its order.
constexpr std::string_view kCreateStage =
    "CREATE TEMP TABLE IF NOT EXISTS import_line (number INTEGER PRIMARY KEY, uid, recorded_at, edited_at,"
    " recorded_local, moment, lunar, question, summary, names, note, fields, analysis)";
constexpr std::string_view kStageLine = "INSERT INTO temp.import_line VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
constexpr std::string_view kStagedBatch =
    "SELECT number, uid, recorded_at, edited_at, recorded_local, moment, lunar, question, summary, names, note,"
    " fields, analysis FROM temp.import_line WHERE number > ? ORDER BY number LIMIT ?";

std::int64_t Milliseconds(RecordTime time) { return static_cast<std::int64_t>(time.time_since_epoch().count()); }

// A line that is a reading, or why it is not.
using LineReading = std::variant<StoredReading, std::u16string>;

std::optional<RecordTime> TimeMember(const Json& object, const char* name) {
  const auto member = object.find(name);
  if (member == object.end() || !member->is_string()) return std::nullopt;
  const auto parsed = ParseUtc(member->get<std::string>());
  if (!parsed) return std::nullopt;
  return *parsed;
}

LineReading ReadLine(std::string_view line) {
  const Result<Json, JsonError> parsed = ParseJson(line);
  if (!parsed && parsed.error() == JsonError::TooDeep) return std::u16string(kTooDeep);
  if (!parsed || !parsed->is_object()) return std::u16string(kNotAJsonObject);
  const Json& object = *parsed;
  StoredReading reading;

  const auto uid = object.find("uid");
  if (uid == object.end() || !uid->is_string()) return std::u16string(kBadUid);
  reading.uid = AsciiLowered(uid->get<std::string>());
  if (!IsUid(reading.uid)) return std::u16string(kBadUid);

  const std::optional<RecordTime> recorded_at = TimeMember(object, "recorded_at");
  if (!recorded_at) return std::u16string(kBadRecordedAt);
  reading.recorded_at = *recorded_at;
  reading.edited_at = *recorded_at;
  if (object.contains("edited_at")) {
    const std::optional<RecordTime> edited_at = TimeMember(object, "edited_at");
    if (!edited_at) return std::u16string(kBadEditedAt);
    reading.edited_at = *edited_at;
  }

  for (const auto& [name, text] : {std::pair{"recorded_local", &reading.recorded_local},
                                    std::pair{"question", &reading.question}, std::pair{"summary", &reading.summary},
                                    std::pair{"note", &reading.note}}) {
    const auto member = object.find(name);
    if (member == object.end()) continue;
    if (!member->is_string()) return std::u16string(kNotAText) + FromUtf8Lenient(name);
    *text = member->get<std::string>();
  }

  FieldTextsUtf8 fields;
  if (const auto given = object.find("fields"); given != object.end()) {
    if (!given->is_object()) return std::u16string(kNotAText) + u"fields";
    const FieldTextsUtf8& names = FieldNamesUtf8();
    for (const auto& [name, text] : given->items()) {
      const auto known = std::find(names.begin(), names.end(), name);
      if (known == names.end()) return std::u16string(kUnknownField) + FromUtf8Lenient(name);
      if (!text.is_string()) return std::u16string(kNotAText) + FromUtf8Lenient(name);
      fields[static_cast<std::size_t>(known - names.begin())] = text.get<std::string>();
    }
  }
  reading.fields_json = FieldsJson(fields);

  // The reading must be one of the program's own: its summary and its
  // analysis those its fields give.
  std::string analysis;
  if (const auto given = object.find("analysis"); given != object.end() && !given->is_null()) {
    analysis = given->dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  FieldTexts texts;
  for (std::size_t i = 0; i < kFieldCount; ++i) texts[i] = FromUtf8Lenient(fields[i]);
  const auto checked = CheckReading(texts, analysis, FromUtf8Lenient(reading.summary));
  if (!checked) return std::u16string(checked.error());
  reading.analysis_json = checked->analysis_json;
  reading.moment = ToUtf8(checked->texts.moment);
  reading.lunar = ToUtf8(checked->texts.lunar);
  reading.names = ToUtf8(checked->texts.names);
  return reading;
}

std::u16string BadLineMessage(std::int64_t number, std::u16string_view reason) {
  return std::u16string(kLineOpen) + NumberToText(number) + std::u16string(kLineIsNoReading) +
         std::u16string(reason) + std::u16string(kLineClose);
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

void Stage(SQLite::Statement& stage, std::int64_t number, const StoredReading& reading) {
  stage.bind(1, number);
  stage.bind(2, reading.uid);
  stage.bind(3, Milliseconds(reading.recorded_at));
  stage.bind(4, Milliseconds(reading.edited_at));
  int at = 5;
  for (const std::string* text : {&reading.recorded_local, &reading.moment, &reading.lunar, &reading.question,
                                  &reading.summary, &reading.names, &reading.note, &reading.fields_json,
                                  &reading.analysis_json}) {
    stage.bind(at++, *text);
  }
  stage.exec();
  stage.reset();
}

StoredReading Staged(const SQLite::Statement& row) {
  const auto time = [&](int column) { return RecordTime{std::chrono::milliseconds{row.getColumn(column).getInt64()}}; };
  const auto text = [&](int column) { return row.getColumn(column).getString(); };
  return {text(1), time(2), time(3), text(4), text(5), text(6), text(7), text(8), text(9), text(10), text(11), text(12)};
}

// Whether two analyses of the same fields keep other rules (or another
// moment entered, or other numbers typed).
bool RulesDiffer(const std::string& fields_json, const std::string& analysis, const std::string& other_analysis) {
  if (analysis == other_analysis) return false;
  FieldTextsUtf8 utf8;
  ReadFieldsJson(fields_json, utf8);
  FieldTexts fields;
  for (std::size_t i = 0; i < kFieldCount; ++i) fields[i] = FromUtf8Lenient(utf8[i]);
  return RulesOfReading(fields, analysis) != RulesOfReading(fields, other_analysis);
}

}  // namespace

JournalResult<ImportSummary> Journal::ImportJsonLines(std::istream& in) {
  return impl_->Run([&]() -> JournalResult<ImportSummary> {
    SQLite::Database& db = impl_->db;
    ImportSummary summary;
    db.exec(std::string(kCreateStage));
    db.exec("DELETE FROM temp.import_line");
    {
      SQLite::Transaction staging(db, SQLite::TransactionBehavior::DEFERRED);
      SQLite::Statement stage(db, std::string(kStageLine));
      std::string line;
      for (std::int64_t number = 1; std::getline(in, line); ++number) {
        if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (IsBlank(line)) continue;
        LineReading read = ReadLine(line);
        if (const auto* reason = std::get_if<std::u16string>(&read)) {
          summary.bad_lines.push_back({number, BadLineMessage(number, *reason)});
        } else {
          Stage(stage, number, std::get<StoredReading>(read));
        }
      }
      if (in.bad()) return Unexpected{JournalFailure{JournalError::Io, std::u16string(kImportReadFailed)}};
      staging.commit();
    }

    SQLite::Statement batch_rows(db, std::string(kStagedBatch));
    for (std::int64_t last = 0;;) {
      SQLite::Transaction batch(db, SQLite::TransactionBehavior::IMMEDIATE);
      if (auto changed = impl_->CheckFile()) return Unexpected{*changed};
      batch_rows.bind(1, last);
      batch_rows.bind(2, std::max<std::int64_t>(impl_->options.import_batch, 1));
      std::int64_t rows = 0;
      while (batch_rows.executeStep()) {
        ++rows;
        last = batch_rows.getColumn(0).getInt64();
        impl_->AddImported(last, Staged(batch_rows), summary);
      }
      batch_rows.reset();
      batch.commit();
      if (rows == 0) break;
    }
    db.exec("DELETE FROM temp.import_line");
    std::stable_sort(summary.bad_lines.begin(), summary.bad_lines.end(),
                     [](const BadLine& a, const BadLine& b) { return a.line_number < b.line_number; });
    return summary;
  });
}

void Journal::Impl::MergeImported(const SearchedTexts& texts, const StoredReading& reading) {
  TakeOutOfSearch(texts);
  {
    StatementUse update(*merge_reading);
    update->bind(1, reading.note);
    update->bind(2, Milliseconds(reading.edited_at));
    int at = 3;
    for (const std::string* text : {&reading.analysis_json, &reading.moment, &reading.lunar, &reading.names}) {
      update->bind(at++, *text);
    }
    update->bind(at, texts.id);
    update->exec();
  }
  PutIntoSearch({texts.id, texts.sort_key, texts.question, reading.note, reading.names});
}

// A reading of the import: added, or, when its uid is there, passed over or
// its later edit taken (another note or other rules), unless its fields differ.
void Journal::Impl::AddImported(std::int64_t line_number, const StoredReading& reading, ImportSummary& summary) {
  std::optional<std::int64_t> id;
  std::string fields_json, note, analysis;
  std::int64_t edited_at = 0;
  {
    StatementUse existing(*uid_row);
    existing->bind(1, reading.uid);
    if (existing->executeStep()) {
      id = existing->getColumn(0).getInt64();
      fields_json = existing->getColumn(1).getString();
      note = existing->getColumn(2).getString();
      edited_at = existing->getColumn(3).getInt64();
      analysis = existing->getColumn(4).getString();
    }
  }
  if (!id) {
    InsertReading(reading);
    ++summary.added;
  } else if (fields_json != reading.fields_json) {
    summary.bad_lines.push_back(
        {line_number, std::u16string(kLineOpen) + NumberToText(line_number) + std::u16string(kLineDiffersClose)});
  } else if (Milliseconds(reading.edited_at) > edited_at &&
             (note != reading.note || RulesDiffer(fields_json, analysis, reading.analysis_json))) {
    MergeImported(*TextsOf(*id), reading);
    ++summary.merged;
  } else {
    ++summary.already_present;
  }
}

}  // namespace qelvora
