#pragma once

// Inside the journal library: the file a journal opened, as it was then, so
// that before each write the journal can tell that its path still names that
// file, whole: not deleted or moved away, not replaced by another, not cut
// short or written over by another program.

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
  // Takes the file at `file` as it is now; the error when it cannot be read.
  static FileGuard Take(const std::filesystem::path& file, std::error_code& error);

  // How the file at the path differs from the one taken; the error when it
  // cannot be looked at. The file as it is now becomes the one to compare with.
  FileChange Check(std::error_code& error);
  // Takes the header again, after this program has written it.
  void Retake(std::error_code& error);

 private:
  std::filesystem::path file_;
  bool active_ = false;
  std::uint64_t device_ = 0;
  std::uint64_t inode_ = 0;
  std::uintmax_t size_ = 0;
  bool marked_ = false;  // the header carries this program's application id
};

}  // namespace qelvora
