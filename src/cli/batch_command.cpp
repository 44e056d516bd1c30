#include "cli/batch_command.h"

#include <cerrno>

#include "cli/batch.h"
#include "cli/command_support.h"

namespace qelvora {

BatchCommand::BatchCommand(CLI::App& app) {
  batch_ = app.add_option("--batch", file_,
                          "one reading a line, [METHOD:] YYYY-MM-DD HH:MM[:SS] [INPUTS], answered in JSON Lines; "
                          "- for standard input")
               ->type_name("FILE")
               ->check(kFileToRead);
}

int BatchCommand::Run(const CommandLineIo& io, BatchAnswers& answers) const {
  Input input(file_, io.in);
  if (input.Error() != 0) return CannotRead(io.err, file_, input.Error());
  const bool answered = RunBatch(input.Stream(), io.out, answers);
  if (input.Stream().bad()) return CannotRead(io.err, file_, EIO);
  return answered ? kExitDone : kExitRefused;
}

}  // namespace qelvora
