#include "journal/internal/private_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qelvora {
namespace {

std::error_code LastError() { return {errno, std::generic_category()}; }

}  // namespace

#ifdef _WIN32

std::error_code CreatePrivateFile(const std::filesystem::path& file) {
  // A file in the user's profile is the user's own through the folder's access list.
  const int fd = ::_wopen(file.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
  if (fd < 0) return LastError();
  ::_close(fd);
  return {};
}

std::error_code SyncFolder(const std::filesystem::path&) { return {}; }

std::error_code CreatePrivateFolders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return error;
}

bool NarrowToOwner(const std::filesystem::path&) { return false; }

bool CanWrite(const std::filesystem::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY) == 0;
}

std::error_code SyncFile(const std::filesystem::path& file) {
  const int fd = ::_wopen(file.c_str(), _O_RDWR | _O_BINARY);
  if (fd < 0) return LastError();
  const int result = ::_commit(fd);
  std::error_code error = result == 0 ? std::error_code{} : LastError();
  ::_close(fd);
  return error;
}

#else

std::error_code CreatePrivateFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return LastError();
  // The umask may have taken more away than 0600 leaves; set the mode itself.
  std::error_code error;
  if (::fchmod(fd, 0600) != 0 || ::fsync(fd) != 0) error = LastError();
  ::close(fd);
  if (!error) error = SyncFolder(file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path());
  return error;
}

std::error_code CreatePrivateFolders(const std::filesystem::path& folder) {
  if (folder.empty()) return {};
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return {};
  if (folder.has_parent_path() && folder.parent_path() != folder) {
    if (const std::error_code above = CreatePrivateFolders(folder.parent_path())) return above;
  }
  if (::mkdir(folder.c_str(), 0700) != 0) return errno == EEXIST ? std::error_code{} : LastError();
  // The umask may have taken more away than 0700 leaves; set the mode itself.
  if (::chmod(folder.c_str(), 0700) != 0) return LastError();
  return {};
}

bool NarrowToOwner(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || (info.st_mode & 0077) == 0) return false;
  return ::chmod(file.c_str(), info.st_mode & 0700 & ~mode_t{0100}) == 0;
}

bool CanWrite(const std::filesystem::path& file) {
  const std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  return ::access(file.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK) == 0;
}

std::error_code SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  std::error_code error;
  if (::fsync(fd) != 0) error = LastError();
  ::close(fd);
  return error;
}

std::error_code SyncFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return LastError();
  std::error_code error;
  if (::fsync(fd) != 0) error = LastError();
  ::close(fd);
  return error;
}

#endif

}  // namespace qelvora
