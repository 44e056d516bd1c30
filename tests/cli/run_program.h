#pragma once

// Runs qelvora-cli as a separate process: arguments, standard input and extra
// environment in; standard output, standard error and the exit status out.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"

namespace qelvora::testing_support {

struct Run {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string Quoted(const std::string& argument) {
  std::string quoted = "'";
  for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Where the program's standard output goes: into a file the run reads back
// (the default), or as a redirection of the shell's own, ">&-" or "> file".
struct Output {
  std::string redirection;
};

// The program with these arguments, through the shell: stdin from a file,
// stdout and stderr into files. environment sets (or, with an empty value, unsets) variables;
// QELVORA_SETTINGS, unless given, names a settings file of the run's own that is not there.
inline Run RunCli(const std::vector<std::string>& arguments, const std::string& input = {},
                  const std::map<std::string, std::string>& environment = {}, const Output& output = {}) {
  const TempFolder scratch;
  WriteFile(scratch / "in", input);
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
  std::string command;
  // No run reads the user's own settings: a file of the run's own, none unless a test writes one.
  if (!environment.contains("QELVORA_SETTINGS")) {
    command += "export QELVORA_SETTINGS=" + Quoted((scratch / "settings.conf").string()) + "; ";
  }
  for (const auto& [name, value] : environment) {
    command += value.empty() ? "unset " : "export ";
    command += name;
    if (!value.empty()) {
      command += '=';
      command += Quoted(value);
    }
    command += "; ";
  }
  command += Quoted(QELVORA_CLI);
  for (const std::string& argument : arguments) {
    command += ' ';
    command += Quoted(argument);
  }
  for (const auto& [redirect, file] : {std::pair{" <", "in"}, std::pair{" >", "out"}, std::pair{" 2>", "err"}}) {
    if (file == std::string_view("out") && !output.redirection.empty()) {
      command += ' ' + output.redirection;
      continue;
    }
    command += redirect;
    command += Quoted((scratch / file).string());
  }
  const int raw = std::system(command.c_str());
  Run run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = FileBytes(scratch / "out");
  run.err = FileBytes(scratch / "err");
  return run;
}

inline std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace qelvora::testing_support
