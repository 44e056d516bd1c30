#include "cli/command_support.h"

#include <ostream>

#include "common/utf8.h"

namespace qelvora {

namespace fs = std::filesystem;

fs::path PathOf(const std::string& argument) { return fs::path(FromUtf8Lenient(argument)); }

void Say(std::ostream& stream, std::u16string_view message) { stream << ToUtf8(message) << '\n'; }

int UsageError(std::ostream& err, std::string_view message) {
  err << kProgram << ": " << message << '\n';
  return kExitUsage;
}

const CLI::Validator kReadableFile = CLI::Validator(
    [](std::string& text) -> std::string {
      if (text == kStandardStream) return {};
      std::error_code error;
      if (fs::is_regular_file(PathOf(text), error)) return {};
      return "\"" + text + "\" is no file";
    },
    "", "FILE");

Input::Input(const std::string& argument, std::istream& standard) : stream_(&standard) {
  if (argument != kStandardStream) {
    file_.open(PathOf(argument), std::ios::binary);
    stream_ = &file_;
  }
}

int CannotRead(std::ostream& err, const std::string& argument) {
  err << kProgram << ": cannot read \"" << argument << "\"\n";
  return kExitRefused;
}

JournalChoice ChoiceOf(const std::string& journal, const CommandLineIo& io) {
  JournalChoice choice{std::nullopt, io.environment};
  if (!journal.empty()) choice.file = PathOf(journal);
  return choice;
}

}  // namespace qelvora
