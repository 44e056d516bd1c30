#pragma once

// Files for tests: a fresh folder of a test's own, and whole files' bytes.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace qelvora::testing_support {

// A folder under the system's temporary folder, removed with all it holds.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("qelvora-test-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Every entry under a folder: a regular file with its bytes, a symbolic link
// with what it names, anything else by its kind alone, since reading a FIFO
// or a device could wait or never end.
inline std::map<std::filesystem::path, std::string> Snapshot(const std::filesystem::path& folder) {
  namespace fs = std::filesystem;
  std::map<fs::path, std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    std::error_code error;
    switch (entry.symlink_status(error).type()) {
      case fs::file_type::regular: entries[entry.path()] = FileBytes(entry.path()); break;
      case fs::file_type::directory: entries[entry.path()] = "<folder>"; break;
      case fs::file_type::symlink: entries[entry.path()] = "<link to " + fs::read_symlink(entry.path(), error).string() + ">"; break;
      default: entries[entry.path()] = "<not a file>"; break;
    }
  }
  return entries;
}

}  // namespace qelvora::testing_support
