// Export as CSV or JSON Lines, written by hand: an export of a large journal
// spends most of its time writing.

#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <fstream>
#include <ostream>

#include "journal/internal/failures.h"
#include "journal/internal/impl.h"
#include "journal/internal/private_file.h"
#include "journal/internal/search_index.h"
#include "journal/internal/stamps.h"
#include "journal/journal_messages.h"

namespace qelvora {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<std::string_view, 7> kRowColumns{"id",       "uid",     "recorded_at", "recorded_local",
                                                      "question", "summary", "note"};

// One reading as the export reads it: every text already UTF-8.
struct ExportRow {
  std::int64_t id = 0;
  std::array<std::string, 6> texts;  // uid, recorded_at, recorded_local, question, summary, note
  std::array<std::string, kFieldCount> fields;  // for CSV
  std::string fields_json;                      // for JSON Lines
  std::string analysis_json;
};

// RFC 4180: a value holding a comma, a quote or a line end goes between
// quotes, each quote in it doubled.
void AppendCsvValue(std::string& line, std::string_view value) {
  const bool plain = std::none_of(value.begin(), value.end(),
                                  [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; });
  if (plain) {
    line += value;
    return;
  }
  line += '"';
  for (char c : value) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

std::string CsvHeader(const std::array<std::string, kFieldCount>& field_names) {
  std::string line(kByteOrderMark);
  for (std::string_view column : kRowColumns) line.append(column).append(",");
  for (const std::string& name : field_names) {
    AppendCsvValue(line, name);
    line += ',';
  }
  line += "analysis\r\n";
  return line;
}

std::string CsvLine(const ExportRow& row) {
  std::string line = std::to_string(row.id);
  const auto append = [&](std::string_view value) {
    line += ',';
    AppendCsvValue(line, value);
  };
  for (const std::string& text : row.texts) append(text);
  for (const std::string& text : row.fields) append(text);
  append(row.analysis_json);
  line += "\r\n";
  return line;
}

// Written by hand rather than through a JSON document: an export of a large
// journal spends most of its time here. The texts are UTF-8 as the journal
// took them in, and the analysis is JSON text it checked on the way in; a
// line end in it can only be a blank between its tokens.
std::string JsonLine(const ExportRow& row) {
  std::string line = "{\"id\":" + std::to_string(row.id);  // this file's row id, for reference; an import gives its own
  for (std::size_t i = 0; i < row.texts.size(); ++i) {
    line += ',';
    AppendJsonString(line, kRowColumns[i + 1]);
    line += ':';
    AppendJsonString(line, row.texts[i]);
  }
  line += ",\"fields\":";
  line += row.fields_json;
  line += ",\"analysis\":";
  if (row.analysis_json.empty()) {
    line += "null";
  } else {
    for (char c : row.analysis_json) line += c == '\n' || c == '\r' ? ' ' : c;
  }
  line += "}\n";
  return line;
}

}  // namespace

JournalResult<std::int64_t> Journal::Export(std::ostream& out, ExportFormat format, std::u16string_view search_text) {
  return Guarded(impl_->path, [&]() -> JournalResult<std::int64_t> {
    const SearchQuery search = SearchQuery::For(search_text);
    const auto& field_names = FieldNamesUtf8();
    // One read transaction, so that the export is one moment of the journal
    // even while another program records.
    SQLite::Transaction snapshot(impl_->db, SQLite::TransactionBehavior::DEFERRED);
    SQLite::Statement rows(impl_->db, "SELECT " + std::string(kReadingColumns) +
                                          ", (SELECT json FROM reading_analysis WHERE reading_id = reading.id)"
                                          ", reading.fields" +
                                          search.found + search.newest_first);
    search.Bind(rows);

    if (format == ExportFormat::Csv) out << CsvHeader(field_names);
    std::int64_t written = 0;
    ExportRow row;
    while (rows.executeStep()) {
      row.id = rows.getColumn(0).getInt64();
      row.texts[0] = rows.getColumn(1).getString();
      row.texts[1] = IsoTime(RecordTime{std::chrono::milliseconds{rows.getColumn(2).getInt64()}});
      for (int i = 3; i < 7; ++i) row.texts[static_cast<std::size_t>(i - 1)] = rows.getColumn(i).getString();
      row.analysis_json = rows.getColumn(7).getString();
      row.fields_json = rows.getColumn(8).getString();
      if (format == ExportFormat::Csv) ReadFieldsJson(row.fields_json, row.fields);
      const std::string line = format == ExportFormat::Csv ? CsvLine(row) : JsonLine(row);
      out.write(line.data(), static_cast<std::streamsize>(line.size()));
      if (!out) break;
      ++written;
    }
    out.flush();
    if (!out) return Unexpected{JournalFailure{JournalError::Io, std::u16string(kExportWriteFailed)}};
    snapshot.commit();
    return written;
  });
}

JournalResult<std::int64_t> Journal::ExportToFile(const fs::path& file, ExportFormat format,
                                                  std::u16string_view search) {
  fs::path part = file;
  part += ".part-" + NewUid().substr(0, 8);
  const auto remove_part = [&] {
    std::error_code ignored;
    fs::remove(part, ignored);
  };
  try {
    JournalResult<std::int64_t> written = Unexpected{FailureOf(JournalError::ReadOnly, file)};
    {
      std::ofstream out(part, std::ios::binary | std::ios::trunc);
      if (!out) return Unexpected{FailureOf(JournalError::ReadOnly, file)};
      written = Export(out, format, search);
      out.close();
      if (written && !out) written = Unexpected{JournalFailure{JournalError::Io, std::u16string(kExportWriteFailed)}};
    }
    std::error_code error;
    if (written) error = SyncFile(part);
    if (written && !error) fs::rename(part, file, error);
    if (written && !error) error = SyncFolder(file.has_parent_path() ? file.parent_path() : fs::path("."));
    if (error) {
      remove_part();
      JournalFailure failure{JournalError::Io, std::u16string(kExportWriteFailed)};
      if (error == std::errc::no_space_on_device) failure.kind = JournalError::DiskFull;
      return Unexpected{failure};
    }
    if (!written) remove_part();
    return written;
  } catch (...) {
    remove_part();
    return Unexpected{FailureOfCurrentException(file)};
  }
}

}  // namespace qelvora
