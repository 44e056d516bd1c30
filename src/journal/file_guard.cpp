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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qelvora {
namespace {

constexpr std::string_view kSqliteMagic{"SQLite format 3\0", 16};
constexpr std::size_t kApplicationIdAt = 68;  // in the header, big-endian

struct Seen {
  bool present = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uintmax_t size = 0;
  std::array<unsigned char, 100> header{};
  std::size_t header_size = 0;
};

std::error_code LastError() { return {errno, std::generic_category()}; }

#ifdef _WIN32

Seen Look(const std::filesystem::path& file, std::error_code& error) {
  Seen seen;
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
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
    DWORD read = 0;
    if (ReadFile(handle, seen.header.data(), static_cast<DWORD>(seen.header.size()), &read, nullptr)) {
      seen.header_size = read;
    }
  } else {
    error = {static_cast<int>(GetLastError()), std::system_category()};
  }
  CloseHandle(handle);
  return seen;
}

#else

Seen Look(const std::filesystem::path& file, std::error_code& error) {
  Seen seen;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) error = LastError();
    return seen;
  }
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    seen.present = true;
    seen.device = static_cast<std::uint64_t>(info.st_dev);
    seen.inode = static_cast<std::uint64_t>(info.st_ino);
    seen.size = static_cast<std::uintmax_t>(info.st_size);
    const ssize_t got = ::pread(fd, seen.header.data(), seen.header.size(), 0);
    seen.header_size = got > 0 ? static_cast<std::size_t>(got) : 0;
  } else {
    error = LastError();
  }
  ::close(fd);
  return seen;
}

#endif

bool Marked(const Seen& seen) {
  if (seen.header_size < kApplicationIdAt + 4) return false;
  std::uint32_t id = 0;
  for (std::size_t i = 0; i < 4; ++i) id = id << 8 | seen.header[kApplicationIdAt + i];
  return id == static_cast<std::uint32_t>(kApplicationId);
}

bool HasMagic(const Seen& seen) {
  return seen.header_size >= kSqliteMagic.size() &&
         std::memcmp(seen.header.data(), kSqliteMagic.data(), kSqliteMagic.size()) == 0;
}

}  // namespace

FileGuard FileGuard::Take(const std::filesystem::path& file, std::error_code& error) {
  FileGuard guard;
  guard.file_ = file;
  const Seen seen = Look(file, error);
  if (error || !seen.present) {
    if (!error) error = std::make_error_code(std::errc::no_such_file_or_directory);
    return guard;
  }
  guard.active_ = true;
  guard.device_ = seen.device;
  guard.inode_ = seen.inode;
  guard.size_ = seen.size;
  guard.marked_ = Marked(seen);
  return guard;
}

FileChange FileGuard::Check(std::error_code& error) {
  if (!active_) return FileChange::None;
  const Seen seen = Look(file_, error);
  if (error) return FileChange::None;
  if (!seen.present) return FileChange::Gone;
  if (seen.device != device_ || seen.inode != inode_) return FileChange::Replaced;
  if (seen.size < size_) return FileChange::CutShort;
  // An empty file becomes a journal only when its first write gives it a header.
  if ((seen.size > 0 && !HasMagic(seen)) || (marked_ && !Marked(seen))) return FileChange::WrittenOver;
  size_ = seen.size;
  marked_ = Marked(seen);
  return FileChange::None;
}

void FileGuard::Retake(std::error_code& error) {
  if (!active_) return;
  const Seen seen = Look(file_, error);
  if (error || !seen.present) return;
  size_ = std::max(size_, seen.size);
  marked_ = Marked(seen);
}

}  // namespace qelvora
