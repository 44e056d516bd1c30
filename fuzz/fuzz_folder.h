#pragma once

// A folder of a fuzz target's own in the temporary folder (which scripts/fuzz
// makes the target's own in the build folder), removed when the target ends.

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

namespace qelvora {

class FuzzFolder {
 public:
  // name: the folder's name, before a random number that keeps two runs apart.
  explicit FuzzFolder(std::u8string name) {
    for (const char digit : std::to_string(std::random_device{}())) name += static_cast<char8_t>(digit);
    path_ = std::filesystem::temp_directory_path() / std::filesystem::path(name);
    std::filesystem::create_directories(path_);
  }
  ~FuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace qelvora
