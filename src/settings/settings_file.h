#pragma once

// The settings file the window and the command line share: the rules, one
// `key = value` line each (settings.conf in the user's configuration folder;
// its form is in settings_text.h). Read and written here and nowhere else. A
// file that cannot be used never stops a program: the defaults stand in for
// it, and a message says so.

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
// %APPDATA%\qelvora\settings.conf; else $XDG_CONFIG_HOME/qelvora/settings.conf
// when that is an absolute path, else $HOME/.config/qelvora/settings.conf.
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
// has a line that stops it from being read (not UTF-8, no `key = value`, a
// rule given again) gives the defaults and one message: the file, the reason
// (with the line's number) and the defaults. A key that is no rule, and a
// value its rule refuses, are each named in a message of their own, in the
// file's order; such a rule keeps its default. Keys, values and the path are
// shown with their control characters escaped.
SettingsRead ReadSettings(const std::filesystem::path& file);

// Writes rules to file as a whole, through a temporary file beside it, flushed
// and renamed into place, making the folder when there is none. Every line of
// the file that gives no rule stays as it was, byte for byte; the rules' lines
// are rewritten where they stand and those the file lacks are added at its
// end, in the rules' order (see WithRules). A new file opens with a comment
// that lists the rules' choices. Stops, leaving the file as it was, when it is
// there but cannot be read as settings, since writing would lose what it
// holds; when a rule holds a value its rule would not read back; and with the
// writer's message when the file cannot be written.
Outcome WriteSettings(const std::filesystem::path& file, const Rules& rules);

}  // namespace qelvora
