// Where the journal lives.

#include "files/environment.h"
#include "files/safe_file.h"
#include "journal/journal.h"
#include "journal/internal/failures.h"

namespace qelvora {
namespace fs = std::filesystem;

EnvironmentLookup ProcessEnvironment() { return EnvironmentValue; }

JournalResult<fs::path> DefaultJournalPath(const EnvironmentLookup& environment) {
  const auto set = [&](std::string_view name) -> std::optional<std::string> {
    std::optional<std::string> value = environment(name);
    if (value && value->empty()) return std::nullopt;
    return value;
  };
  const fs::path file_name = "journal.sqlite3";
  if (auto named = set("QELVORA_JOURNAL")) return PathOfArgument(*named);
#ifdef _WIN32
  if (auto app_data = set("APPDATA")) return PathOfArgument(*app_data) / "qelvora" / file_name;
#else
  // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
  if (auto data_home = set("XDG_DATA_HOME"); data_home && fs::path(*data_home).is_absolute()) {
    return fs::path(*data_home) / "qelvora" / file_name;
  }
  if (auto home = set("HOME")) return fs::path(*home) / ".local" / "share" / "qelvora" / file_name;
#endif
  return Unexpected{FailureOf(JournalError::NoPlace, {})};
}

fs::path FreeJournalPathBeside(const fs::path& taken) {
  const auto occupied = [](const fs::path& file) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(file, ignored)) ||
           fs::exists(fs::symlink_status(fs::path(file) += "-wal", ignored)) ||
           fs::exists(fs::symlink_status(fs::path(file) += "-shm", ignored));
  };
  for (int number = 2;; ++number) {
    // Joined as paths, not as narrow strings, which Windows would turn a name's Chinese into.
    fs::path name = taken.stem();
    name += "-";  // apart from the number: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string
    name += std::to_string(number);
    name += taken.extension();
    fs::path candidate = taken;
    candidate.replace_filename(name);
    if (!occupied(candidate)) return candidate;
  }
}

}  // namespace qelvora
