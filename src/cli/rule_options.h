#pragma once

// The rules of the schools on the command line: one flag for each rule
// (--month-command, --earth, --zi-hour, --qian-kun, --time-basis, --zone,
// --longitude, --number-order), which overrides the settings file for that
// run. A reading and a batch follow the rules the file and the flags give.

#include <CLI/CLI.hpp>
#include <array>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "settings/rules.h"

namespace qelvora {

class RuleOptions {
 public:
  // Adds a flag for each rule to the program's options.
  explicit RuleOptions(CLI::App& app);

  // The flags, which belong to a reading and a batch.
  std::vector<CLI::Option*> Options() const;

  // The rules of the settings file (each of its messages said on standard
  // error; its defaults stand in for what it lacks), each flag given over them.
  Rules RulesFor(const CommandLineIo& io) const;

 private:
  std::array<std::string, kRuleCount> values_;
  std::array<CLI::Option*, kRuleCount> options_{};
};

// The settings file's path for the environment; the message when it has none.
Result<std::filesystem::path, std::u16string> SettingsFileFor(const CommandLineIo& io);

}  // namespace qelvora
