#pragma once

// The book's worked examples (例題) from the command line: `cases` lists them,
// as text or as a JSON list; `--case ID` makes one the reading, which the
// reading command then prints as it prints any (reading_command.h).

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

#include "cases/worked_examples.h"
#include "cli/command_line.h"
#include "common/result.h"
#include "session/headless_reading.h"

namespace qelvora {

class CasesCommand {
 public:
  // Adds the subcommand `cases` to the program.
  explicit CasesCommand(CLI::App& app);

  bool Parsed() const { return cases_->parsed(); }
  // Lists the examples on standard output; exit status 0.
  int Run(const CommandLineIo& io) const;

 private:
  CLI::App* cases_;
  std::string format_ = "text";
};

// The example of an id; null for any other text.
const WorkedExample* CaseNamed(std::string_view id);

// The example's ids, a blank between two.
std::string CaseIds();

// The example cast on a fresh worksheet from its inputs, as ReplayExample
// casts it; the message of the cast when it refuses.
Result<HeadlessReading, Stop> ReadingOfCase(const WorkedExample& example);

// The list `cases --format json` writes: one JSON array of {"id", "title",
// "inputs", "primary", "changed", "mutual", "moving_line"}, the book's own
// reading; "inputs" holds "method" and what the book gives: "year_branch",
// "lunar_month", "lunar_day", "day_pillar" and "hour_branch" of its moment,
// "upper_number" and "lower_number", "text", "counts" and "counts_are", or
// "upper" and "lower".
std::string CasesJson();

// One line an example: its id, its title, 本卦 → 變卦 and the moving line, between tabs.
std::string CasesText();

}  // namespace qelvora
