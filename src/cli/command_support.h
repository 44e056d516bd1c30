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
#include "settings/settings_file.h"

namespace qelvora {

inline constexpr std::string_view kProgram = "qelvora-cli";
inline constexpr std::string_view kStandardStream = "-";

// The path an argument names: on Linux its bytes, unchanged whether or not
// they are UTF-8; on Windows its UTF-8, read from the wide command line.
std::filesystem::path PathOf(const std::string& argument);

// A message of the worksheet or the journal, in a line of its own.
void Say(std::ostream& stream, std::u16string_view message);

// Flushes standard output and whether it took all it was given; when it did
// not, says so on standard error, once however often asked: 「無法寫出: 磁碟已滿」
// or the system's reason.
bool OutputDelivered(const CommandLineIo& io);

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

// A file name that is not empty: "" names no file. kFileName for a file
// written, where - is standard output; kFileToRead for one read, where - is
// standard input.
extern const CLI::Validator kFileName;
extern const CLI::Validator kFileToRead;

// The input stream an argument names: standard input for "-", else the file
// it names, whatever it is (a pipe as <(command) gives one, a FIFO, a device)
// as long as it is no directory.
class Input {
 public:
  Input(const std::string& argument, std::istream& standard);
  // The reason the file could not be opened; 0 when it was.
  int Error() const { return error_; }
  std::istream& Stream() { return *stream_; }

 private:
  std::ifstream file_;
  std::istream* stream_;
  int error_ = 0;
};

// "qelvora-cli: cannot read "<argument>": <reason>", the argument shown
// escaped; the status of a refusal.
int CannotRead(std::ostream& err, const std::string& argument, int error);

// The settings file's rules, each of its problems said on err.
SettingsRead ReadSettingsSaying(const std::filesystem::path& file, const CommandLineIo& io);

// The journal --journal names, else the environment's.
JournalChoice ChoiceOf(const std::string& journal, const CommandLineIo& io);

}  // namespace qelvora
