#pragma once

// A folder of a fuzz target's own in the temporary folder (which scripts/fuzz
// makes the target's own in the build folder), removed when the target ends,
// and the bytes of the files a target keeps in it.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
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

inline std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether the file now holds the bytes, whole.
inline bool WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace qelvora
