#pragma once

// What the command line's commands share: the program's name, paths from
// arguments, messages and usage errors, the checks CLI11 runs on an
// argument, and the input an argument names.

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iosfwd>
#include <string>
#include <string_view>

#include "cli/command_line.h"
#include "cli/journal_commands.h"

namespace qelvora {

inline constexpr std::string_view kProgram = "qelvora-cli";
inline constexpr std::string_view kStandardStream = "-";

// A path from the command line, which is UTF-8 on every system.
std::filesystem::path PathOf(const std::string& argument);

// A message of the worksheet or the journal, in a line of its own.
void Say(std::ostream& stream, std::u16string_view message);

// "qelvora-cli: <message>" in one line; the usage error's status.
int UsageError(std::ostream& err, std::string_view message);

// A CLI11 check from one of the readers of arguments.h: the empty text when
// the argument reads, else the reader's line.
template <class Reader>
CLI::Validator CheckWith(Reader reader, std::string name) {
  return CLI::Validator(
      [reader](std::string& text) -> std::string {
        const auto read = reader(text);
        return read ? std::string() : read.error();
      },
      "", std::move(name));
}

// A file to read, or "-" for standard input.
extern const CLI::Validator kReadableFile;

// The input stream an argument names: standard input, or the file opened.
class Input {
 public:
  Input(const std::string& argument, std::istream& standard);
  bool Good() const { return static_cast<bool>(*stream_); }
  std::istream& Stream() { return *stream_; }

 private:
  std::ifstream file_;
  std::istream* stream_;
};

// "qelvora-cli: cannot read "<argument>"", the status of a refusal.
int CannotRead(std::ostream& err, const std::string& argument);

// The journal --journal names, else the environment's.
JournalChoice ChoiceOf(const std::string& journal, const CommandLineIo& io);

}  // namespace qelvora
