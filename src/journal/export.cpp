// Export as CSV or JSON Lines, written by hand: an export of a large journal
// spends most of its time writing.

#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <cerrno>
#include <ostream>

#include "journal/internal/failures.h"
#include "files/safe_file.h"
#include "journal/internal/impl.h"
#include "journal/internal/search_index.h"
#include "moment/time_text.h"
#include "common/utf8.h"
#include "journal/journal_messages.h"
#include "journal/recording.h"

namespace qelvora {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The columns of both formats before the fields; JSON Lines also has
// edited_at after the note, which decides between two copies of a reading.
constexpr std::array<std::string_view, 9> kRowColumns{"id",     "uid",      "recorded_at", "recorded_local", "moment",
                                                      "lunar",  "question", "summary",     "note"};
constexpr std::string_view kRowsSql =
    "SELECT reading.id, reading.uid, reading.recorded_at, reading.recorded_local, reading.moment, reading.lunar,"
    " reading.question, reading.summary, reading.note, reading.edited_at, reading.fields, reading.analysis";

// One reading as the export reads it, every text UTF-8, where the statement
// or the caller keeps it: a row is copied once, into the line written.
struct ExportRow {
  std::int64_t id = 0;
  std::array<std::string_view, 8> texts;  // uid to note, as kRowColumns has them
  std::string_view edited_at;
  FieldTextsUtf8 fields;         // for CSV
  std::string_view fields_json;  // for JSON Lines
  std::string_view analysis_json;
};

std::string_view TextOf(const SQLite::Column& column) {
  const char* text = column.getText();
  return {text, static_cast<std::size_t>(column.getBytes())};
}

// RFC 4180: a value holding a comma, a quote or a line end goes between
// quotes, each quote in it doubled. A value that a spreadsheet would take for
// a formula (beginning with =, +, -, @, a tab or a carriage return) gets an
// apostrophe before it, which the spreadsheet shows as text.
void AppendCsvValue(std::string& line, std::string_view value) {
  constexpr std::string_view kFormulaStarts = "=+-@\t\r";
  const bool formula = !value.empty() && kFormulaStarts.find(value.front()) != std::string_view::npos;
  // A plain loop: find_first_of looks each byte up in its set with a call.
  const bool plain = std::none_of(value.begin(), value.end(),
                                  [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
  if (!plain) line += '"';
  if (formula) line += '\'';
  if (plain) {
    line += value;
  } else {
    for (char c : value) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
}

// The fields a CSV has a column for, by their roles.
std::string CsvHeader() {
  std::string line(kByteOrderMark);
  for (std::string_view column : kRowColumns) line.append(column).append(",");
  for (const FieldInfo& field : kFieldTable) {
    if (!HasRole(field)) continue;
    AppendCsvValue(line, ToUtf8(field.role));
    line += ',';
  }
  line += "analysis\r\n";
  return line;
}

void AppendCsvLine(std::string& line, const ExportRow& row) {
  line += std::to_string(row.id);
  const auto append = [&](std::string_view value) {
    line += ',';
    AppendCsvValue(line, value);
  };
  for (const std::string_view text : row.texts) append(text);
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (HasRole(kFieldTable[i])) append(row.fields[i]);
  }
  append(row.analysis_json);
  line += "\r\n";
}

// Written by hand rather than through a JSON document: an export of a large
// journal spends most of its time here. The texts are UTF-8 as the journal
// took them in, and the analysis is JSON text it wrote on one line.
void AppendJsonLine(std::string& line, const ExportRow& row) {
  line += "{\"id\":";  // this file's id, for reference; an import gives its own
  line += std::to_string(row.id);
  for (std::size_t i = 0; i < row.texts.size(); ++i) {
    line += ',';
    AppendJsonString(line, kRowColumns[i + 1]);
    line += ':';
    AppendJsonString(line, row.texts[i]);
  }
  line += ",\"edited_at\":";
  AppendJsonString(line, row.edited_at);
  line += ",\"fields\":";
  line += row.fields_json;
  line += ",\"analysis\":";
  if (row.analysis_json.empty()) {
    line += "null";
  } else if (row.analysis_json.find('\n') == std::string_view::npos &&
             row.analysis_json.find('\r') == std::string_view::npos) {
    line += row.analysis_json;
  } else {
    // Written by an older version with blanks between its tokens.
    for (char c : row.analysis_json) line += c == '\n' || c == '\r' ? ' ' : c;
  }
  line += "}\n";
}

std::string UtcTextOf(const SQLite::Column& column) {
  return UtcText(RecordTime{std::chrono::milliseconds{column.getInt64()}});
}

}  // namespace

std::string ReadingJsonObject(const RecordedReading& reading) {
  const ReadingSummary& summary = reading.row;
  const std::array<std::string, 8> texts{summary.uid,          UtcText(summary.recorded_at), ToUtf8(summary.recorded_local),
                                         ToUtf8(summary.moment), ToUtf8(summary.lunar),        ToUtf8(summary.question),
                                         ToUtf8(summary.summary), ToUtf8(summary.note)};
  const std::string edited_at = UtcText(summary.edited_at);
  FieldTextsUtf8 fields;
  for (std::size_t i = 0; i < kFieldCount; ++i) fields[i] = ToUtf8(reading.fields[i]);
  const std::string fields_json = FieldsJson(fields);
  ExportRow row;
  row.id = summary.id;
  for (std::size_t i = 0; i < texts.size(); ++i) row.texts[i] = texts[i];
  row.edited_at = edited_at;
  row.fields_json = fields_json;
  row.analysis_json = reading.analysis_json;
  std::string line;
  AppendJsonLine(line, row);
  line.pop_back();
  return line;
}

JournalResult<std::int64_t> Journal::Export(std::ostream& out, ExportFormat format, std::u16string_view search_text) {
  return impl_->Run([&]() -> JournalResult<std::int64_t> {
    const SearchQuery search = SearchQuery::For(search_text);
    // One read transaction, so that the export is one moment of the journal
    // even while another program records.
    SQLite::Transaction snapshot(impl_->db, SQLite::TransactionBehavior::DEFERRED);
    SQLite::Statement rows(impl_->db, std::string(kRowsSql) + search.found + " ORDER BY " + search.place + " DESC");
    search.Bind(rows);

    std::string line;
    if (format == ExportFormat::Csv) line = CsvHeader();
    std::int64_t written = 0;
    ExportRow row;
    std::string recorded_at, edited_at;
    while (rows.executeStep()) {
      row.id = rows.getColumn(0).getInt64();
      row.texts[0] = TextOf(rows.getColumn(1));
      recorded_at = UtcTextOf(rows.getColumn(2));
      row.texts[1] = recorded_at;
      for (int i = 3; i < 9; ++i) row.texts[static_cast<std::size_t>(i - 1)] = TextOf(rows.getColumn(i));
      edited_at = UtcTextOf(rows.getColumn(9));
      row.edited_at = edited_at;
      row.fields_json = TextOf(rows.getColumn(10));
      row.analysis_json = TextOf(rows.getColumn(11));
      if (format == ExportFormat::Csv) {
        ReadFieldsJson(row.fields_json, row.fields);
        AppendCsvLine(line, row);
      } else {
        AppendJsonLine(line, row);
      }
      ++written;
      // Written a block at a time, the buffer kept for the next.
      if (line.size() >= 1 << 16) {
        out.write(line.data(), static_cast<std::streamsize>(line.size()));
        line.clear();
        if (!out) break;
      }
    }
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.flush();
    if (!out) return Unexpected{JournalFailure{JournalError::Io, std::u16string(kExportWriteFailed)}};
    snapshot.commit();
    return written;
  });
}

// Through the one safe writer: made for the user alone, whatever the umask;
// a regular file replaced only by the whole export, a device or FIFO written
// in place, and nothing left beside the file when the export fails.
JournalResult<std::int64_t> Journal::ExportToFile(const fs::path& file, ExportFormat format,
                                                  std::u16string_view search) {
  const auto failed = [&](const WriteFailure& failure) {
    const bool full = failure.kind == WriteFailure::Kind::System && failure.error == ENOSPC;
    return Unexpected{JournalFailure{full ? JournalError::DiskFull : JournalError::Io,
                                     std::u16string(kExportFileOpen) + DisplayPath(file) +
                                         std::u16string(kExportFileClose) + ReasonOf(failure)}};
  };
  return Guarded(file, [&]() -> JournalResult<std::int64_t> {
    Result<FileWrite, WriteFailure> out = FileWrite::Open(file, FileAccess::OwnerOnly);
    if (!out) return failed(out.error());
    const JournalResult<std::int64_t> written = Export(out->Stream(), format, search);
    // A stream that failed says why the file did; another refusal is the journal's.
    if (!written && out->Stream()) return written;
    if (const std::optional<WriteFailure> failure = out->Finish()) return failed(*failure);
    return written;
  });
}

}  // namespace qelvora
