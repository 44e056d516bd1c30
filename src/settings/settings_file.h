#pragma once

// The settings file the window and the command line share: the rules, one
// `key = "word"` line each, in TOML (settings.toml in the user's configuration
// folder). Read and written here and nowhere else. A file that cannot be used
// never stops a program: the defaults stand in for it, and a message says so.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/rules.h"
#include "worksheet/worksheet.h"

namespace qelvora {

// The value of an environment variable; none when it is not set.
using EnvironmentVariable = std::function<std::optional<std::string>(std::string_view name)>;

// Where the settings live: $QELVORA_SETTINGS when set; else on Windows
// %APPDATA%\qelvora\settings.toml; else $XDG_CONFIG_HOME/qelvora/settings.toml
// when that is an absolute path, else $HOME/.config/qelvora/settings.toml.
// None when none of those is set. An empty variable counts as not set.
std::optional<std::filesystem::path> SettingsPath(const EnvironmentVariable& environment);
// The same from the process's environment.
std::optional<std::filesystem::path> SettingsPath();

struct SettingsRead {
  Rules rules;  // the file's choices, and the default for each rule it lacks or gives no usable value
  std::vector<std::u16string> problems;  // one message, naming the file, for each part of it not used
};

// The rules a settings file holds. A missing file gives the defaults and no
// message. A file that cannot be read, is no regular file, is over 64 KiB or
// is no TOML gives the defaults and one message: the file, the reason (with
// line and column for TOML) and the defaults. A key that is no rule, and a
// value its rule refuses, are each named in a message of their own; such a
// rule keeps its default.
SettingsRead ReadSettings(const std::filesystem::path& file);

// Writes rules to file as a whole, through a temporary file beside it, flushed
// and renamed into place, making the folder when there is none. Every key of
// the file that is no rule is kept with its value; the rules come first, in
// their order, after a comment that lists their choices. Stops, leaving the
// file as it was, when it is there but cannot be read as settings, since
// writing would lose what it holds; and with the writer's message when the
// file cannot be written.
Outcome WriteSettings(const std::filesystem::path& file, const Rules& rules);

}  // namespace qelvora
