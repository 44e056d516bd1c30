#pragma once

// Inside the journal library: JSON text read from the file or from outside,
// its nesting held to a limit first, so that no text can take the reader
// deeper than that.

#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "common/result.h"

namespace qelvora {

inline constexpr int kJsonNestingLimit = 64;

enum class JsonTextError {
  NotJson,  // the text is no JSON
  TooDeep,  // arrays and objects nest deeper than kJsonNestingLimit
};

// The value of a JSON text, its objects keeping their members' order.
Result<nlohmann::ordered_json, JsonTextError> ReadJsonText(std::string_view text);
// The same, none for either failure.
std::optional<nlohmann::ordered_json> ParseJsonText(std::string_view text);

}  // namespace qelvora
