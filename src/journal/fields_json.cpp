// The fields of a reading as one JSON object, written and read by hand for speed.

#include "journal/internal/fields_json.h"

#include <map>
#include <optional>

#include "common/utf8.h"
#include "json/json.h"

namespace qelvora {

const FieldTextsUtf8& FieldNamesUtf8() {
  static const FieldTextsUtf8 names = [] {
    FieldTextsUtf8 out;
    for (std::size_t i = 0; i < kFieldCount; ++i) out[i] = ToUtf8(kFieldTable[i].name);
    return out;
  }();
  return names;
}

std::string FieldsJson(const FieldTextsUtf8& fields) {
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
void ReadFieldsJson(std::string_view json, FieldTextsUtf8& fields) {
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
  const Result<Json, JsonError> parsed = ParseJson(json);
  if (!parsed || !parsed->is_object()) return;
  for (const auto& [name, text] : parsed->items()) {
    const auto known = kIndex.find(name);
    if (known != kIndex.end() && text.is_string()) fields[known->second] = text.get<std::string>();
  }
}

// Quotes, backslashes and control characters escaped; the runs between
// them copied whole, as an export of many readings writes one after another.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default: {
        constexpr std::string_view kHex = "0123456789abcdef";
        out.append("\\u00").append(1, kHex[byte >> 4]).append(1, kHex[byte & 0xF]);
      }
    }
  }
  out.append(text.substr(run));
  out += '"';
}

}  // namespace qelvora
