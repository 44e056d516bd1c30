#pragma once

// `qelvora-cli settings`: the settings file's choices, one `key = value` a
// line, in the order of the rules (a longitude not given is left out), its
// messages on standard error; `settings set KEY VALUE` writes one rule into
// the file, keeping the rest of it as it was.

#include <CLI/CLI.hpp>
#include <string>

#include "cli/command_line.h"

namespace qelvora {

class SettingsCommand {
 public:
  explicit SettingsCommand(CLI::App& app);

  bool Parsed() const { return settings_->parsed(); }
  int Run(const CommandLineIo& io) const;

 private:
  std::string key_;
  std::string value_;
  CLI::App* settings_;
  CLI::App* set_;
};

}  // namespace qelvora
