#include "journal/internal/json_text.h"

namespace qelvora {
namespace {

// Whether the arrays and objects of a text nest no deeper than the limit;
// brackets inside strings do not count. Says nothing of whether it is JSON.
bool NestsWithinLimit(std::string_view text) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kJsonNestingLimit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

}  // namespace

Result<nlohmann::ordered_json, JsonTextError> ReadJsonText(std::string_view text) {
  if (!NestsWithinLimit(text)) return Unexpected{JsonTextError::TooDeep};
  nlohmann::ordered_json value = nlohmann::ordered_json::parse(text, nullptr, false);
  if (value.is_discarded()) return Unexpected{JsonTextError::NotJson};
  return value;
}

std::optional<nlohmann::ordered_json> ParseJsonText(std::string_view text) {
  auto read = ReadJsonText(text);
  if (!read) return std::nullopt;
  return std::move(read).value();
}

}  // namespace qelvora
