// Import of JSON Lines as the export writes them.

#include <SQLiteCpp/Transaction.h>

#include <algorithm>
#include <istream>
#include <nlohmann/json.hpp>
#include <variant>

#include "common/conversions.h"
#include "common/utf8.h"
#include "journal/internal/failures.h"
#include "journal/internal/impl.h"
#include "journal/internal/stamps.h"
#include "journal/journal_messages.h"

namespace qelvora {
using Json = nlohmann::ordered_json;
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A line that is a reading, or why it is not.
using LineReading = std::variant<StoredReading, std::u16string>;

LineReading ReadLine(std::string_view line, const FieldTextsUtf8& field_names) {
  const Json object = Json::parse(line, nullptr, false);
  if (object.is_discarded() || !object.is_object()) return std::u16string(kNotAJsonObject);
  StoredReading reading;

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

  for (const auto& [name, text] : {std::pair{"recorded_local", &reading.recorded_local},
                                    std::pair{"question", &reading.question}, std::pair{"summary", &reading.summary},
                                    std::pair{"note", &reading.note}}) {
    const auto member = object.find(name);
    if (member == object.end()) continue;
    if (!member->is_string()) return std::u16string(kNotAText) + FromUtf8Lenient(name);
    *text = member->get<std::string>();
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

JournalResult<ImportSummary> Journal::ImportJsonLines(std::istream& in) {
  return Guarded(impl_->path, [&]() -> JournalResult<ImportSummary> {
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
      const StoredReading& reading = std::get<StoredReading>(read);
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
      impl_->InsertReading(reading);
      ++summary.added;
    }
    if (in.bad()) return Unexpected{JournalFailure{JournalError::Io, std::u16string(kImportReadFailed)}};
    transaction.commit();
    return summary;
  });
}

}  // namespace qelvora
