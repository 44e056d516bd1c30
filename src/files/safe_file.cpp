#include "files/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <random>
#include <system_error>
#include <utility>

#include "common/utf8.h"
#include "files/descriptor_buffer.h"

#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace qelvora {
namespace {

namespace fs = std::filesystem;

constexpr std::u16string_view kDiskFull = u"磁碟已滿";
constexpr std::u16string_view kIsAFolder = u"Filename refers to a directory";
constexpr std::u16string_view kIsASocket = u"Filename refers to a socket";
constexpr std::u16string_view kLinksToNothing = u"Filename is a symbolic link to a missing file:";
constexpr std::u16string_view kNotAFile = u"Filename refers to no file that can be written";

WriteFailure SystemFailure(int error) { return {WriteFailure::Kind::System, error, std::nullopt, {}}; }
WriteFailure Refusal(WriteFailure::Kind kind) { return {kind, 0, std::nullopt, {}}; }

// The platform's file calls, on descriptors as the C runtime has them; each
// sets errno when it fails.
#ifdef _WIN32
int CreateNew(const fs::path& path, FileAccess) {
  // A file in the user's profile is the user's own through the folder's access list.
  int descriptor = -1;
  _wsopen_s(&descriptor, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
            _S_IREAD | _S_IWRITE);
  return descriptor;
}
int OpenInPlace(const fs::path& path) {
  int descriptor = -1;
  _wsopen_s(&descriptor, path.c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
  return descriptor;
}
bool IsRegularFile(int descriptor) {
  struct _stat64 status;
  return _fstat64(descriptor, &status) == 0 && (status.st_mode & _S_IFMT) == _S_IFREG;
}
int SyncToDisk(int descriptor) { return _commit(descriptor); }
int CloseFile(int descriptor) { return _close(descriptor); }
void SetAccess(int, FileAccess, const fs::path&) {}
int Replace(const fs::path& source, const fs::path& target) {
  if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return -1;
}
void SyncFolder(const fs::path&) {}  // MOVEFILE_WRITE_THROUGH has flushed the rename
#else
int CreateNew(const fs::path& path, FileAccess access) {
  return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, access == FileAccess::OwnerOnly ? 0600 : 0666);
}
int OpenInPlace(const fs::path& path) { return open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC); }
bool IsRegularFile(int descriptor) {
  struct stat status;
  return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}
int SyncToDisk(int descriptor) { return fsync(descriptor); }
int CloseFile(int descriptor) { return close(descriptor); }
// A replaced file keeps its permissions and a new one has 0666 less the
// umask; a private one is 0600 even where the umask would leave less.
void SetAccess(int descriptor, FileAccess access, const fs::path& target) {
  if (access == FileAccess::OwnerOnly) {
    fchmod(descriptor, 0600);
    return;
  }
  struct stat status;
  if (stat(target.c_str(), &status) == 0) fchmod(descriptor, status.st_mode & 07777);
}
int Replace(const fs::path& source, const fs::path& target) { return rename(source.c_str(), target.c_str()); }
// Makes the rename itself durable; a folder that cannot be synced still holds the file.
void SyncFolder(const fs::path& folder) {
  const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}
#endif

// A new, empty file beside target with a name nothing else uses; its descriptor,
// or -1 with errno set.
int CreateTemporary(const fs::path& target, FileAccess access, fs::path& temporary) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path::string_type name = target.filename().native() + fs::path::string_type(1, '.');
    for (int i = 0; i < 6; ++i) name += static_cast<fs::path::value_type>(kLetters[random() % (sizeof kLetters - 1)]);
    temporary = target.parent_path() / name;
    const int descriptor = CreateNew(temporary, access);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

// What a write goes to: the file a replacement takes the place of (path
// itself, or the file its symbolic link leads to), or what is written in place.
struct Target {
  fs::path path;
  bool in_place = false;
};

Result<Target, WriteFailure> Judge(const fs::path& path) {
  std::error_code error;
  fs::file_status status = fs::symlink_status(path, error);
  if (status.type() == fs::file_type::not_found) return Target{path, false};  // a new file; its folder is judged by its making
  if (error) return Unexpected{SystemFailure(error.value())};
  fs::path target = path;
  if (status.type() == fs::file_type::symlink) {
    status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found) {
      WriteFailure dangling = Refusal(WriteFailure::Kind::DanglingLink);
      dangling.link_target = fs::read_symlink(path, error);
      return Unexpected{std::move(dangling)};
    }
    if (error) return Unexpected{SystemFailure(error.value())};
    target = fs::canonical(path, error);
    if (error) return Unexpected{SystemFailure(error.value())};
  }
  switch (status.type()) {
    case fs::file_type::regular:
      return Target{target, false};
    case fs::file_type::character:
    case fs::file_type::block:
    case fs::file_type::fifo:
      return Target{target, true};
    case fs::file_type::directory:
      return Unexpected{Refusal(WriteFailure::Kind::Folder)};
    case fs::file_type::socket:
      return Unexpected{Refusal(WriteFailure::Kind::Socket)};
    default:
      return Unexpected{Refusal(WriteFailure::Kind::NotAFile)};
  }
}

}  // namespace

std::u16string SystemReason(int error) {
  if (error == ENOSPC) return std::u16string(kDiskFull);
  return FromUtf8Lenient(std::generic_category().message(error));
}

std::u16string ReasonOf(const WriteFailure& failure) {
  switch (failure.kind) {
    case WriteFailure::Kind::System:
      return SystemReason(failure.error);
    case WriteFailure::Kind::Folder:
      return std::u16string(kIsAFolder);
    case WriteFailure::Kind::Socket:
      return std::u16string(kIsASocket);
    case WriteFailure::Kind::DanglingLink:
      return std::u16string(kLinksToNothing) + u" " + DisplayPath(failure.link_target);
    case WriteFailure::Kind::NotAFile:
      break;
  }
  return std::u16string(kNotAFile);
}

std::u16string DisplayPath(const fs::path& path) {
#ifdef _WIN32
  return Shown(std::u16string(path.native().begin(), path.native().end()));
#else
  return ShownFromUtf8(path.native());
#endif
}

fs::path PathOfText(std::u16string_view text) {
#ifdef _WIN32
  return fs::path(std::wstring(text.begin(), text.end()));
#else
  return fs::path(ToUtf8(text));
#endif
}

fs::path PathOfArgument(std::string_view argument) {
#ifdef _WIN32
  // Windows' own command line gives UTF-8 only; a byte outside it becomes U+FFFD
  // rather than an exception of the path's conversion.
  return PathOfText(FromUtf8Lenient(argument));
#else
  return fs::path(std::string(argument));  // the bytes as they came, UTF-8 or not
#endif
}

struct FileWrite::State {
  State(fs::path target_path, fs::path temporary_path, int descriptor_number)
      : target(std::move(target_path)),
        temporary(std::move(temporary_path)),
        descriptor(descriptor_number),
        buffer(descriptor_number),
        stream(&buffer) {}
  ~State() { Drop(); }

  // Closes an unfinished write and removes its file beside the target.
  void Drop() {
    if (descriptor < 0) return;
    buffer.Discard();
    stream.setstate(std::ios::badbit);
    CloseFile(descriptor);
    descriptor = -1;
    std::error_code ignored;
    if (!temporary.empty()) fs::remove(temporary, ignored);
  }
  std::optional<WriteFailure> Fail(int error) {
    Drop();
    return SystemFailure(error);
  }

  fs::path target;
  fs::path temporary;  // empty for a write in place
  int descriptor;
  DescriptorBuffer buffer;
  std::ostream stream;
};

FileWrite::FileWrite(std::unique_ptr<State> state) : state_(std::move(state)) {}
FileWrite::FileWrite(FileWrite&&) noexcept = default;
FileWrite& FileWrite::operator=(FileWrite&&) noexcept = default;
FileWrite::~FileWrite() = default;

Result<FileWrite, WriteFailure> FileWrite::Open(const fs::path& path, FileAccess access) {
  const Result<Target, WriteFailure> target = Judge(path);
  if (!target) return Unexpected{target.error()};
  if (target->in_place) {
    const int descriptor = OpenInPlace(target->path);
    if (descriptor < 0) return Unexpected{SystemFailure(errno)};
    if (!IsRegularFile(descriptor)) return FileWrite(std::make_unique<State>(target->path, fs::path(), descriptor));
    CloseFile(descriptor);  // it became a regular file meanwhile, so it is replaced
  }
  fs::path temporary;
  const int descriptor = CreateTemporary(target->path, access, temporary);
  if (descriptor < 0) {
    WriteFailure failure = SystemFailure(errno);
    if (failure.error == EACCES || failure.error == EPERM) {
      std::error_code ignored;
      failure.unwritable_folder = fs::absolute(target->path, ignored).parent_path();
    }
    return Unexpected{std::move(failure)};
  }
  SetAccess(descriptor, access, target->path);
  return FileWrite(std::make_unique<State>(target->path, std::move(temporary), descriptor));
}

std::ostream& FileWrite::Stream() { return state_->stream; }

std::optional<WriteFailure> FileWrite::Finish() {
  State& state = *state_;
  if (state.descriptor < 0) return SystemFailure(EBADF);  // finished already
  state.stream.flush();
  if (state.buffer.Error() != 0) return state.Fail(state.buffer.Error());
  // A device or a FIFO may not sync; its bytes have gone where they go.
  if (SyncToDisk(state.descriptor) != 0 && (!state.temporary.empty() || (errno != EINVAL && errno != ENOTSUP))) {
    return state.Fail(errno);
  }
  state.buffer.Discard();  // nothing written from here on reaches the closed descriptor
  state.stream.setstate(std::ios::badbit);
  const int descriptor = std::exchange(state.descriptor, -1);
  if (CloseFile(descriptor) != 0 || (!state.temporary.empty() && Replace(state.temporary, state.target) != 0)) {
    const int error = errno;
    std::error_code ignored;
    if (!state.temporary.empty()) fs::remove(state.temporary, ignored);
    return SystemFailure(error);
  }
  if (!state.temporary.empty()) SyncFolder(state.target.parent_path());
  return std::nullopt;
}

std::optional<WriteFailure> WriteWholeFile(const fs::path& path, std::string_view bytes, FileAccess access) {
  Result<FileWrite, WriteFailure> file = FileWrite::Open(path, access);
  if (!file) return file.error();
  file->Stream().write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file->Finish();
}

}  // namespace qelvora
