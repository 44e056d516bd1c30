#pragma once

// --batch FILE: one reading a line, each answered by a line of JSON (batch.h).

#include <CLI/CLI.hpp>
#include <string>

#include "cli/batch.h"
#include "cli/command_line.h"

namespace qelvora {

class BatchCommand {
 public:
  // Adds --batch to the program's options.
  explicit BatchCommand(CLI::App& app);

  bool Given() const { return batch_->count() > 0; }
  CLI::Option* Option() const { return batch_; }

  // Answers every line of the file, or of standard input for "-", with answers.
  int Run(const CommandLineIo& io, BatchAnswers& answers) const;

 private:
  std::string file_;
  CLI::Option* batch_;
};

}  // namespace qelvora
