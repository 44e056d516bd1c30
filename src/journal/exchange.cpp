// Export as CSV or JSON Lines, and import of JSON Lines.

#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <fstream>
#include <istream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <variant>

#include "journal/journal.h"
#include "journal/journal_impl.h"
#include "journal/journal_messages.h"
#include "journal/private_file.h"
#include "common/conversions.h"
#include "common/utf8.h"

namespace qelvora {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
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

}  // namespace

// Quotes, backslashes and control characters escaped.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      constexpr std::string_view kHex = "0123456789abcdef";
      switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out.append("\\u00").append(1, kHex[byte >> 4]).append(1, kHex[byte & 0xF]);
      }
    } else {
      out += c;
    }
  }
  out += '"';
}

namespace {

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

// A line that is a reading, or why it is not.
struct ImportedReading {
  std::string uid;
  RecordTime recorded_at;
  std::array<std::string, 4> texts;  // recorded_local, question, summary, note
  std::array<std::string, kFieldCount> fields;
  std::string analysis_json;
};
using LineReading = std::variant<ImportedReading, std::u16string>;

LineReading ReadLine(std::string_view line, const std::array<std::string, kFieldCount>& field_names) {
  const Json object = Json::parse(line, nullptr, false);
  if (object.is_discarded() || !object.is_object()) return std::u16string(kNotAJsonObject);
  ImportedReading reading;

  const auto uid = object.find("uid");
  if (uid == object.end() || !uid->is_string()) return std::u16string(kBadUid);
  reading.uid = uid->get<std::string>();
  for (char& c : reading.uid) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  if (!IsUid(reading.uid)) return std::u16string(kBadUid);

  const auto time = object.find("recorded_at");
  const auto parsed_time = time != object.end() && time->is_string()
                               ? ParseIsoTime(time->get<std::string>())
                               : std::nullopt;
  if (!parsed_time) return std::u16string(kBadRecordedAt);
  reading.recorded_at = *parsed_time;

  constexpr std::array<const char*, 4> kTextMembers{"recorded_local", "question", "summary", "note"};
  for (std::size_t i = 0; i < kTextMembers.size(); ++i) {
    const auto member = object.find(kTextMembers[i]);
    if (member == object.end()) continue;
    if (!member->is_string()) return std::u16string(kNotAText) + FromUtf8Lenient(kTextMembers[i]);
    reading.texts[i] = member->get<std::string>();
  }

  if (const auto fields = object.find("fields"); fields != object.end()) {
    if (!fields->is_object()) return std::u16string(kNotAText) + u"fields";
    for (const auto& [name, text] : fields->items()) {
      const auto known = std::find(field_names.begin(), field_names.end(), name);
      if (known == field_names.end()) return std::u16string(kUnknownField) + FromUtf8Lenient(name);
      if (!text.is_string()) return std::u16string(kNotAText) + FromUtf8Lenient(name);
      reading.fields[static_cast<std::size_t>(known - field_names.begin())] = text.get<std::string>();
    }
  }

  if (const auto analysis = object.find("analysis"); analysis != object.end() && !analysis->is_null()) {
    reading.analysis_json = analysis->dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  return reading;
}

std::u16string BadLineMessage(std::int64_t number, std::u16string_view reason) {
  return std::u16string(kLineOpen) + NumberToText(number) + std::u16string(kLineIsNoReading) +
         std::u16string(reason) + std::u16string(kLineClose);
}

bool IsBlank(std::string_view line) { return line.find_first_not_of(" \t\r") == std::string_view::npos; }

}  // namespace

JournalResult<std::int64_t> Journal::Export(std::ostream& out, ExportFormat format, std::u16string_view search_text) {
  try {
    const Impl::Search search = Impl::SearchFor(search_text);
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
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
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

JournalResult<ImportSummary> Journal::ImportJsonLines(std::istream& in) {
  try {
    const auto& field_names = FieldNamesUtf8();
    ImportSummary summary;
    SQLite::Transaction transaction(impl_->db, SQLite::TransactionBehavior::IMMEDIATE);
    std::string line;
    for (std::int64_t number = 1; std::getline(in, line); ++number) {
      if (number == 1 && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (IsBlank(line)) continue;
      LineReading read = ReadLine(line, field_names);
      if (const auto* reason = std::get_if<std::u16string>(&read)) {
        summary.bad_lines.push_back({number, BadLineMessage(number, *reason)});
        continue;
      }
      const ImportedReading& reading = std::get<ImportedReading>(read);
      bool present = false;
      {
        StatementUse exists(*impl_->uid_exists);
        exists->bind(1, reading.uid);
        present = exists->executeStep();
      }
      if (present) {
        ++summary.already_present;
        continue;
      }
      impl_->InsertReading(reading.uid, reading.recorded_at, reading.texts[0], reading.texts[1], reading.texts[2],
                           reading.texts[3], reading.fields, reading.analysis_json);
      ++summary.added;
    }
    if (in.bad()) return Unexpected{JournalFailure{JournalError::Io, std::u16string(kImportReadFailed)}};
    transaction.commit();
    return summary;
  } catch (...) {
    return Unexpected{FailureOfCurrentException(impl_->path)};
  }
}

}  // namespace qelvora
