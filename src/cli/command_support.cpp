#include "cli/command_support.h"

#include <cerrno>
#include <ostream>

#include "common/utf8.h"
#include "files/descriptor_buffer.h"
#include "files/safe_file.h"

namespace qelvora {

namespace fs = std::filesystem;

fs::path PathOf(const std::string& argument) { return PathOfArgument(argument); }

void Say(std::ostream& stream, std::u16string_view message) { stream << ToUtf8(message) << '\n'; }

namespace {

// A slot of every stream's own, set once standard output's failure was said.
const int kFailureSaid = std::ios_base::xalloc();

}  // namespace

bool OutputDelivered(const CommandLineIo& io) {
  io.out.flush();
  if (io.out) return true;
  if (io.out.iword(kFailureSaid) == 0) {
    io.out.iword(kFailureSaid) = 1;
    const auto* buffer = dynamic_cast<const DescriptorBuffer*>(io.out.rdbuf());
    const int error = buffer != nullptr && buffer->Error() != 0 ? buffer->Error() : EIO;
    Say(io.err, std::u16string(kCannotWrite) + u" " + SystemReason(error));
  }
  return false;
}

// The message may quote what the user typed, which is shown escaped so that
// it cannot act on the terminal or break the line.
int UsageError(std::ostream& err, std::string_view message) {
  err << kProgram << ": " << ToUtf8(ShownFromUtf8(message)) << '\n';
  return kExitUsage;
}

const CLI::Validator kFileName = CLI::Validator(
    [](std::string& text) -> std::string { return text.empty() ? "give a file, or - for standard output" : ""; }, "",
    "FILE");
const CLI::Validator kFileToRead = CLI::Validator(
    [](std::string& text) -> std::string { return text.empty() ? "give a file, or - for standard input" : ""; }, "",
    "FILE");

Input::Input(const std::string& argument, std::istream& standard) : stream_(&standard) {
  if (argument == kStandardStream) return;
  stream_ = &file_;
  const fs::path path = PathOf(argument);
  std::error_code ignored;
  if (fs::is_directory(path, ignored)) {
    error_ = EISDIR;  // which a stream would open and then read as empty
  } else {
    errno = 0;
    file_.open(path, std::ios::binary);
    if (!file_) error_ = errno != 0 ? errno : EIO;
  }
  if (error_ != 0) file_.setstate(std::ios::failbit);
}

int CannotRead(std::ostream& err, const std::string& argument, int error) {
  Say(err, u"qelvora-cli: cannot read \"" + ShownFromUtf8(argument) + u"\": " + SystemReason(error));
  return kExitRefused;
}

SettingsRead ReadSettingsSaying(const fs::path& file, const CommandLineIo& io) {
  SettingsRead read = ReadSettings(file);
  for (const std::u16string& problem : read.problems) Say(io.err, problem);
  return read;
}

JournalChoice ChoiceOf(const std::string& journal, const CommandLineIo& io) {
  JournalChoice choice{std::nullopt, io.environment};
  if (!journal.empty()) choice.file = PathOf(journal);
  return choice;
}

}  // namespace qelvora
