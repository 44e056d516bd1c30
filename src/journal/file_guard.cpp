#include "journal/internal/file_guard.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "journal/internal/schema.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace qelvora {
namespace {

constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
constexpr std::size_t kApplicationIdAt = 68;  // in the header, big-endian
using Header = std::array<unsigned char, 100>;

struct Identity {
  bool present = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uintmax_t size = 0;
};

#ifdef _WIN32

// Windows locks a range of a file for its handle alone: a second handle,
// opened and closed here, takes none of SQLite's locks with it.
Identity IdentityOf(const std::filesystem::path& file, std::error_code& error) {
  Identity seen;
  HANDLE handle = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) error = {static_cast<int>(code), std::system_category()};
    return seen;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(handle, &info)) {
    seen.present = true;
    seen.device = info.dwVolumeSerialNumber;
    seen.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    seen.size = (static_cast<std::uintmax_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  } else {
    error = {static_cast<int>(GetLastError()), std::system_category()};
  }
  CloseHandle(handle);
  return seen;
}

#else

Identity IdentityOf(const std::filesystem::path& file, std::error_code& error) {
  Identity seen;
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) error = {errno, std::generic_category()};
    return seen;
  }
  seen.present = true;
  seen.device = static_cast<std::uint64_t>(info.st_dev);
  seen.inode = static_cast<std::uint64_t>(info.st_ino);
  seen.size = static_cast<std::uintmax_t>(info.st_size);
  return seen;
}

#endif

// The first bytes of the file SQLite has open; zeros past its end.
Header HeaderOf(sqlite3_file* opened) {
  Header header{};
  if (opened != nullptr && opened->pMethods != nullptr) {
    opened->pMethods->xRead(opened, header.data(), static_cast<int>(header.size()), 0);
  }
  return header;
}

bool Marked(const Header& header) {
  std::uint32_t id = 0;
  for (std::size_t i = 0; i < 4; ++i) id = id << 8 | header[kApplicationIdAt + i];
  return id == static_cast<std::uint32_t>(kApplicationId);
}

bool HasMagic(const Header& header) { return std::memcmp(header.data(), kSqliteMagic.data(), kSqliteMagic.size()) == 0; }

}  // namespace

FileGuard FileGuard::Take(const std::filesystem::path& file, sqlite3_file* opened, std::error_code& error) {
  FileGuard guard;
  guard.file_ = file;
  guard.opened_ = opened;
  const Identity seen = IdentityOf(file, error);
  if (error || !seen.present) {
    if (!error) error = std::make_error_code(std::errc::no_such_file_or_directory);
    return guard;
  }
  guard.active_ = true;
  guard.device_ = seen.device;
  guard.inode_ = seen.inode;
  guard.size_ = seen.size;
  guard.marked_ = opened != nullptr && Marked(HeaderOf(opened));
  return guard;
}

FileChange FileGuard::Check(std::error_code& error) {
  if (!active_) return FileChange::None;
  const Identity seen = IdentityOf(file_, error);
  if (error) return FileChange::None;
  if (!seen.present) return FileChange::Gone;
  if (seen.device != device_ || seen.inode != inode_) return FileChange::Replaced;
  if (seen.size < size_) return FileChange::CutShort;
  if (opened_ != nullptr) {
    const Header header = HeaderOf(opened_);
    // An empty file becomes a journal only when its first write gives it a header.
    if ((seen.size > 0 && !HasMagic(header)) || (marked_ && !Marked(header))) return FileChange::WrittenOver;
    marked_ = Marked(header);
  }
  size_ = seen.size;
  return FileChange::None;
}

void FileGuard::Retake(std::error_code& error) {
  if (!active_) return;
  const Identity seen = IdentityOf(file_, error);
  if (error || !seen.present) return;
  size_ = std::max(size_, seen.size);
  if (opened_ != nullptr) marked_ = Marked(HeaderOf(opened_));
}

bool FileGuard::SameFile() const {
  if (!active_) return false;
  std::error_code error;
  const Identity seen = IdentityOf(file_, error);
  return !error && seen.present && seen.device == device_ && seen.inode == inode_;
}

void FileGuard::Remove() const {
  std::error_code ignored;
  std::filesystem::remove(file_, ignored);
}

}  // namespace qelvora
