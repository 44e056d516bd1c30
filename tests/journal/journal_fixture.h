#pragma once

// Readings to record into a journal in a fresh folder of each test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "journal/journal.h"
#include "common/utf8.h"
#include "support/files.h"
#include "support/text.h"

namespace qelvora::testing_support {

inline RecordTime At(std::int64_t milliseconds) { return RecordTime{std::chrono::milliseconds{milliseconds}}; }

// A reading with every field filled, each text telling its field and `n`.
inline NewReading SampleReading(int n, std::u16string question = u"搬家吉凶") {
  NewReading reading;
  reading.question = std::move(question);
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    reading.fields[i] = std::u16string(kFieldTable[i].name) + u"=" + FromUtf8Lenient(std::to_string(n));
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
