#include "json/json.h"

namespace qelvora {
namespace {

// Whether objects and arrays nest deeper than limit in text, counting the
// brackets outside strings: for JSON exactly its nesting, found in one pass
// with nothing built.
bool NestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (in_string) {
      if (c == '\\') {
        ++i;  // the escaped character, a quote perhaps
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

}  // namespace

Result<Json, JsonError> ParseJson(std::string_view text) {
  if (NestsDeeperThan(text, kJsonNestingLimit)) return Unexpected{JsonError::TooDeep};
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return Unexpected{JsonError::NotJson};
  return value;
}

}  // namespace qelvora
