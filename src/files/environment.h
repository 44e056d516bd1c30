#pragma once

// The process's environment, as the journal's and the settings' paths read it.

#include <optional>
#include <string>
#include <string_view>

namespace qelvora {

// The value of the environment variable `name`; none when it is not set. On
// Linux its bytes as they are; on Windows its UTF-8, read from the wide
// environment, so that a folder named outside the code page (APPDATA under a
// user's name in another script) comes through whole. PathOfArgument makes a
// path of it.
std::optional<std::string> EnvironmentValue(std::string_view name);

}  // namespace qelvora
