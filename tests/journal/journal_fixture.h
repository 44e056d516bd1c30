#pragma once

// A fresh folder for each test, and readings to record into a journal there.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "journal/journal.h"
#include "journal/text_codec.h"
#include "support/text.h"

namespace qelvora::testing_support {

// A folder under the system's temporary folder, removed with all it holds.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() / ("qelvora-journal-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const char* name) const { return path_ / name; }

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

inline RecordTime At(std::int64_t milliseconds) { return RecordTime{std::chrono::milliseconds{milliseconds}}; }

// A reading with every field filled, each text telling its field and `n`.
inline NewReading SampleReading(int n, std::u16string question = u"搬家吉凶") {
  NewReading reading;
  reading.question = std::move(question);
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    reading.fields[i] = std::u16string(kFieldTable[i].name) + u"=" + Utf16FromUtf8(std::to_string(n));
  }
  reading.summary = u"乾為天 → 天風姤";
  reading.analysis_json = R"({"本卦":"乾為天","變卦":"天風姤","n":)" + std::to_string(n) + "}";
  reading.recorded_at = At(1'700'000'000'000 + n * 1000LL);
  reading.recorded_local = u"2023-11-15 06:13:20";
  return reading;
}

inline Journal OpenOrFail(const std::filesystem::path& file, const JournalOptions& options = {}) {
  auto journal = Journal::Open(file, options);
  if (!journal) {
    ADD_FAILURE() << Utf8(journal.error().message);
    std::abort();
  }
  return std::move(journal).value();
}

}  // namespace qelvora::testing_support
