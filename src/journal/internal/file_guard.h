#pragma once

// Inside the journal library: the file a journal opened, as it was then, so
// that before each write the journal can tell that its path still names that
// file, whole: not deleted or moved away, not replaced by another, not cut
// short or written over by another program.
//
// The guard never opens the journal's files itself. A process holds its
// POSIX locks on a file, SQLite's among them, until it closes any descriptor
// of that file: a look through a descriptor of its own would drop them. It
// reads the path's identity with stat, and the file's header through
// SQLite's own handle.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <system_error>

namespace qelvora {

enum class FileChange {
  None,         // the same file, no shorter, still an SQLite database of this program's
  Gone,         // nothing at the path: deleted, or moved away
  Replaced,     // another file at the path
  CutShort,     // the same file, shorter than it was
  WrittenOver,  // the same file, its header no longer an SQLite database's, or no longer this program's
};

class FileGuard {
 public:
  FileGuard() = default;  // guards nothing, for a journal in memory
  // Takes the file at `file` as it is now; `opened`, SQLite's handle on it,
  // reads its header (none: the identity alone). The error when it cannot be looked at.
  static FileGuard Take(const std::filesystem::path& file, sqlite3_file* opened, std::error_code& error);

  // How the file at the path differs from the one taken; the error when it
  // cannot be looked at. The file as it is now becomes the one to compare with.
  FileChange Check(std::error_code& error);
  // Takes the header again, after this program has written it.
  void Retake(std::error_code& error);
  // Whether the path still names the file taken, whatever it holds now.
  bool SameFile() const;
  // Removes the file at the path.
  void Remove() const;

 private:
  std::filesystem::path file_;
  sqlite3_file* opened_ = nullptr;
  bool active_ = false;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  std::uintmax_t size_ = 0;
  bool marked_ = false;  // the header carries this program's application id
};

}  // namespace qelvora
