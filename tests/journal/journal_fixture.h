#pragma once

// Readings to record into a journal in a fresh folder of each test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "calendar/convert_to_lunar.h"
#include "casting/cast_commands.h"
#include "common/utf8.h"
#include "journal/journal.h"
#include "journal/recording.h"
#include "pillars/four_pillars.h"
#include "worksheet/memory_worksheet.h"
#include "worksheet/take_time.h"
#include "support/files.h"
#include "support/moments.h"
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

// A worksheet after a whole reading, clicked through as the command line
// does from a clock n hours after 2024-03-05 00:07:09: by the date and hour,
// or, for odd n, from the numbers n and n + 3.
inline MemoryWorksheet CastSheet(int n, std::u16string question = u"搬家吉凶") {
  using namespace std::chrono;
  const sys_days day = sys_days{2024y / March / 5} + days{n / 24};
  MemoryWorksheet sheet;
  sheet.SetClock(testing_support::ChinaClock(year_month_day{day}, n % 24, 7, 9));
  TakeSystemTime(sheet);
  ConvertToLunar(sheet);
  ComputeFourPillars(sheet);
  if (n % 2 == 1) {
    sheet.SetText(Combo1(0), FromUtf8Lenient(std::to_string(n)));
    sheet.SetText(Combo1(1), FromUtf8Lenient(std::to_string(n + 3)));
    CastFromChosenNumbers(sheet);
  } else {
    CastFromDateAndHour(sheet);
  }
  sheet.SetQuestion(question);
  return sheet;
}

// CastSheet's reading as the recording path hands it over, recorded n seconds after 2023-11-14 22:13:20 UTC.
inline NewReading RealReading(int n, std::u16string question = u"搬家吉凶") {
  return NewReadingOf(CastSheet(n, std::move(question)),
                      {At(1'700'000'000'000 + n * 1000LL), u"2023-11-15 06:13:20"});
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
