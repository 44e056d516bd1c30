#pragma once

// qelvora-cli's arguments and what they run. Exit status 0 when everything
// asked was done; 1 when a command or the journal refused, its message on
// standard error exactly as the window shows it; 2 for a usage error, in one
// line on standard error.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "worksheet/worksheet.h"
#include "journal/journal.h"

namespace qelvora {

inline constexpr int kExitDone = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

struct CommandLineIo {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  EnvironmentLookup environment;
  std::function<ClockReading()> clock;  // the local clock, for --now
};

// arguments: UTF-8, the program's name first.
int RunCommandLine(const std::vector<std::string>& arguments, const CommandLineIo& io);

}  // namespace qelvora
