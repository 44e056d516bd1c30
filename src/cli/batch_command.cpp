#include "cli/batch_command.h"

#include "cli/batch.h"
#include "cli/command_support.h"

namespace qelvora {

BatchCommand::BatchCommand(CLI::App& app) {
  batch_ = app.add_option("--batch", file_,
                          "one reading a line, YYYY-MM-DD HH:MM[:SS] [LOWER UPPER], answered in JSON Lines; "
                          "- for standard input")
               ->type_name("FILE")
               ->check(kReadableFile);
}

int BatchCommand::Run(const CommandLineIo& io) const {
  Input input(file_, io.in);
  if (!input.Good()) return CannotRead(io.err, file_);
  return RunBatch(input.Stream(), io.out) ? kExitDone : kExitRefused;
}

}  // namespace qelvora
