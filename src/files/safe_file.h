#pragma once

// Files written whole, as every program of the project writes them (the
// report, the journal's exports): a regular file is replaced through a new
// file beside it, flushed and synced to the disk, then renamed into place,
// so a reader finds the old file or the whole new one, never a part, and a
// failure leaves the old file and the folder as they were. What is not a
// regular file is never replaced: a device or a FIFO is written in place, as
// cp writes it; a symbolic link is followed and judged by what it names; a
// directory, a socket and a link that leads nowhere are refused.
//
// Paths are the system's own: on Linux the bytes of the command line or the
// environment, unchanged, whether or not they are UTF-8; only DisplayPath
// turns them into text, for messages.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/result.h"

namespace qelvora {

// Who may read a file the writer makes.
enum class FileAccess : std::uint8_t {
  Usual,      // a new file gets 0666 less the umask; a replaced one keeps its permissions
  OwnerOnly,  // 0600 whatever the umask or the replaced file's permissions
};

// Why a file was not written.
struct WriteFailure {
  enum class Kind : std::uint8_t {
    System,        // the system refused; error holds its number
    Folder,        // the path names a directory
    Socket,        // the path names a socket
    DanglingLink,  // the path is a symbolic link to nothing; link_target holds what it names
    NotAFile,      // the path names something else that cannot be written
  };
  Kind kind = Kind::System;
  int error = 0;
  // Set when the new file beside the target could not be made for want of
  // permission: a safe replacement needs a folder the user may write to.
  std::optional<std::filesystem::path> unwritable_folder;
  std::filesystem::path link_target;
};

// The reason in words, in one line: the system's own ("Permission denied",
// and 磁碟已滿 for a full disk) or the writer's ("Filename refers to a directory").
std::u16string ReasonOf(const WriteFailure& failure);
// The system's reason for an error number, as ReasonOf gives it.
std::u16string SystemReason(int error);

// A path as a message shows it: its bytes as UTF-8, each byte that is not
// UTF-8 as \xHH and every control character escaped, so one line stays one line.
std::u16string DisplayPath(const std::filesystem::path& path);

// The path a text names, as a save dialog gives it: its UTF-8 bytes on Linux,
// its UTF-16 units on Windows.
std::filesystem::path PathOfText(std::u16string_view text);

// The path an argument of a command line or an environment variable names:
// on Linux its bytes, unchanged whether or not they are UTF-8; on Windows its
// UTF-8, as the program read it from the wide command line or environment.
std::filesystem::path PathOfArgument(std::string_view argument);

// A file being written whole. Open judges the target and opens what is
// written; Stream() takes the bytes; Finish() puts them in place. A write
// dropped before Finish(), or one that failed, leaves a regular target as it
// was and no file beside it.
class FileWrite {
 public:
  static Result<FileWrite, WriteFailure> Open(const std::filesystem::path& path,
                                             FileAccess access = FileAccess::Usual);
  FileWrite(FileWrite&&) noexcept;
  FileWrite& operator=(FileWrite&&) noexcept;
  ~FileWrite();

  // The stream the bytes go to; once a write fails it is bad, and Finish says why.
  std::ostream& Stream();
  // Flushes and syncs the bytes and, for a regular file, renames them into
  // place; the failure of this or of any write before it.
  std::optional<WriteFailure> Finish();

 private:
  struct State;
  explicit FileWrite(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// Opens, writes bytes and finishes in one call.
std::optional<WriteFailure> WriteWholeFile(const std::filesystem::path& path, std::string_view bytes,
                                          FileAccess access = FileAccess::Usual);

}  // namespace qelvora
