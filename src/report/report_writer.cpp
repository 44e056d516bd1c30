#include "report/report_writer.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <system_error>

#include "report/report_lines.h"
#include "common/utf8.h"
#include "report/big5.h"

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

constexpr std::u16string_view kLineEnd = u"\r\n";
constexpr std::u16string_view kIsAFolder = u"Filename refers to a directory";

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The character at position: a surrogate pair, or one unit.
std::u16string_view CharacterAt(std::u16string_view text, std::size_t position) {
  const bool pair =
      IsHighSurrogate(text[position]) && position + 1 < text.size() && IsLowSurrogate(text[position + 1]);
  return text.substr(position, pair ? 2 : 1);
}

// 「本卦」中的「é」(U+00E9) 無法以 Big5 存檔, naming the field by its role; a lone
// surrogate shows as U+FFFD.
std::u16string NotInBig5Message(std::u16string_view role, std::u16string_view character) {
  const bool lone = character.size() == 1 && (IsHighSurrogate(character[0]) || IsLowSurrogate(character[0]));
  const char32_t code = character.size() == 2 ? 0x10000 + ((character[0] - 0xD800) << 10) + (character[1] - 0xDC00)
                                              : character[0];
  char hex[16];
  std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(code));
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
  std::u16string message(u"「");
  message += role;
  message += u"」中的「";
  message += lone ? std::u16string_view(u"\uFFFD") : character;
  message += u"」(U+";
  message.append(hex, hex + std::char_traits<char>::length(hex));
  message += u") ";
  message += kNotInBig5;
  return message;
}

std::u16string Reason(int error) { return FromUtf8Lenient(std::generic_category().message(error)); }

std::u16string CannotSaveMessage(std::u16string_view path, std::u16string_view reason) {
  return std::u16string(kCannotSave) + u" " + std::u16string(path) + u"\n" + std::u16string(reason);
}

// The platform's file calls, on descriptors as the C runtime has them.
#ifdef _WIN32
fs::path NativePath(std::u16string_view path) { return fs::path(std::wstring(path.begin(), path.end())); }
std::u16string DisplayPath(const fs::path& path) { return std::u16string(path.native().begin(), path.native().end()); }
int CreateNew(const fs::path& path) {
  int descriptor = -1;
  _wsopen_s(&descriptor, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
            _S_IREAD | _S_IWRITE);
  return descriptor;
}
int WriteSome(int descriptor, const char* data, std::size_t size) {
  return _write(descriptor, data, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 30)));
}
int SyncToDisk(int descriptor) { return _commit(descriptor); }
int CloseFile(int descriptor) { return _close(descriptor); }
void KeepMode(int, const fs::path&) {}
// Replaces target by source; errno is set on failure.
int Replace(const fs::path& source, const fs::path& target) {
  if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
  errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return -1;
}
void SyncFolder(const fs::path&) {}  // MOVEFILE_WRITE_THROUGH has flushed the rename
#else
fs::path NativePath(std::u16string_view path) { return fs::path(ToUtf8(path)); }
std::u16string DisplayPath(const fs::path& path) { return FromUtf8Lenient(path.native()); }
int CreateNew(const fs::path& path) { return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); }
int WriteSome(int descriptor, const char* data, std::size_t size) {
  return static_cast<int>(write(descriptor, data, std::min<std::size_t>(size, 1 << 30)));
}
int SyncToDisk(int descriptor) { return fsync(descriptor); }
int CloseFile(int descriptor) { return close(descriptor); }
// A replaced file keeps its permissions; a new one gets 0666 less the umask.
void KeepMode(int descriptor, const fs::path& target) {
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

// The file a save replaces: path itself, or the file its symbolic link leads to.
fs::path FinalTarget(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  const fs::path resolved = fs::weakly_canonical(path, error);
  return error ? path : resolved;
}

// A new, empty file beside target with a name nothing else uses; its descriptor,
// or -1 with errno set.
int CreateTemporary(const fs::path& target, fs::path& temporary) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path::string_type name = target.filename().native() + fs::path::string_type(1, '.');
    for (int i = 0; i < 6; ++i) name += static_cast<fs::path::value_type>(kLetters[random() % (sizeof kLetters - 1)]);
    temporary = target.parent_path() / name;
    const int descriptor = CreateNew(temporary);
    if (descriptor >= 0 || errno != EEXIST) return descriptor;
  }
  return -1;
}

// Writes, syncs and closes; the error number of the first failure, or 0. A
// short write is retried, so that the failure behind it, such as a full disk,
// gives the reason.
int WriteAndClose(int descriptor, std::string_view bytes) {
  for (std::size_t written = 0; written < bytes.size();) {
    const int count = WriteSome(descriptor, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      const int error = count < 0 ? errno : EIO;
      CloseFile(descriptor);
      return error;
    }
    written += static_cast<std::size_t>(count);
  }
  if (SyncToDisk(descriptor) != 0) {
    const int error = errno;
    CloseFile(descriptor);
    return error;
  }
  return CloseFile(descriptor) == 0 ? 0 : errno;
}

// The reason the whole file could not be put in place, or none.
std::optional<std::u16string> WriteWhole(std::u16string_view path, std::string_view bytes) {
  const fs::path target = FinalTarget(NativePath(path));
  std::error_code ignored;
  if (fs::is_directory(target, ignored)) return std::u16string(kIsAFolder);
  fs::path temporary;
  const int descriptor = CreateTemporary(target, temporary);
  if (descriptor < 0) {
    const int error = errno;
    std::u16string reason = Reason(error);
    if (error == EACCES || error == EPERM) {
      const std::u16string folder = DisplayPath(fs::absolute(target, ignored).parent_path());
      reason += u"\n" + std::u16string(kFolderMustBeWritable) + u" " + folder;
    }
    return reason;
  }
  KeepMode(descriptor, target);
  int error = WriteAndClose(descriptor, bytes);
  if (error == 0 && Replace(temporary, target) != 0) error = errno;
  if (error != 0) {
    fs::remove(temporary, ignored);
    return Reason(error);
  }
  SyncFolder(target.parent_path());
  return std::nullopt;
}

// The message for the first character of text that Big5 lacks; none when it has them all.
std::optional<std::u16string> NotInBig5(std::u16string_view role, std::u16string_view text) {
  const std::optional<std::size_t> position = FirstPositionNotInBig5(text);
  if (!position) return std::nullopt;
  return NotInBig5Message(role, CharacterAt(text, *position));
}

}  // namespace

Result<std::string, Stop> EncodeReport(const Worksheet& sheet) {
  // In the order of the report: the question stands on its first line.
  if (std::optional<std::u16string> refusal = NotInBig5(kQuestionRole, sheet.Question())) {
    return Unexpected{Stop(*refusal)};
  }
  for (Field field : ReportFields(sheet)) {
    if (std::optional<std::u16string> refusal = NotInBig5(InfoOf(field).role, sheet.Text(field))) {
      return Unexpected{Stop(*refusal)};
    }
  }
  std::u16string report;
  for (const std::u16string& line : ReportLines(sheet)) {
    report += line;
    report += kLineEnd;
  }
  std::optional<std::string> bytes = ToBig5(report);
  if (!bytes) return Unexpected{Stop(kNotInBig5)};
  return std::move(*bytes);
}

Outcome WriteReportFile(std::u16string_view path, std::string_view bytes) {
  if (const std::optional<std::u16string> reason = WriteWhole(path, bytes)) {
    return Stop(CannotSaveMessage(path, *reason));
  }
  return kCompleted;
}

}  // namespace qelvora
