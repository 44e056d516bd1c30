// The reading of one cast, headless, against one click of 心易加時辰 on the
// same machine in the same run: the analysis has to stay far below the cast
// it follows (at most 1 µs).

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "casting/cast_commands.h"
#include "worksheet/memory_worksheet.h"
#include "reading/reading.h"
#include "reading/reading_text.h"

namespace qelvora {
namespace {

// Every cast: 64 hexagrams, 6 moving lines, each in a 未 month and in an unknown one.
std::vector<CastInput> EveryCast() {
  std::vector<CastInput> casts;
  for (const Hexagram& hexagram : kHexagramTable) {
    for (int line = 1; line <= 6; ++line) {
      for (const std::optional<Branch> month : {std::optional(Branch(u'未')), std::optional<Branch>()}) {
        casts.push_back({*TrigramFromNumber(hexagram.upper), *TrigramFromNumber(hexagram.lower),
                         *LineNumberOf(line), month});
      }
    }
  }
  return casts;
}

// The worked example, cast by the command: 天澤履, line 2 moving, a 未 month.
MemoryWorksheet SheetWithACast() {
  MemoryWorksheet sheet;
  sheet.SetText(Field::Text2, u"己未");
  sheet.SetText(Field::Text17, u"戊辰");
  sheet.Vars().HourBranchNo = 5;
  sheet.SetText(Combo1(0), u"2");
  sheet.SetText(Combo1(1), u"1");
  CastFromChosenNumbers(sheet);
  return sheet;
}

template <class Call>
double NanosecondsPerCall(int calls, Call call) {
  const auto begin = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) call(i);
  const auto end = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(end - begin).count() / calls;
}

void BM_CastFromChosenNumbers(benchmark::State& state) {
  MemoryWorksheet sheet = SheetWithACast();
  for (auto _ : state) {
    CastFromChosenNumbers(sheet);
    benchmark::DoNotOptimize(sheet.Text(Field::Text21));
  }
}
BENCHMARK(BM_CastFromChosenNumbers);

// Reports beside its own time how many readings fit in one cast command.
void BM_ReadingOf(benchmark::State& state) {
  const std::vector<CastInput> casts = EveryCast();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadingOf(casts[next]));
    next = next + 1 == casts.size() ? 0 : next + 1;
  }
  constexpr int kCalls = 200'000;
  const double reading_ns = NanosecondsPerCall(kCalls, [&](int i) {
    benchmark::DoNotOptimize(ReadingOf(casts[static_cast<std::size_t>(i) % casts.size()]));
  });
  MemoryWorksheet sheet = SheetWithACast();
  const double cast_ns = NanosecondsPerCall(kCalls / 10, [&](int) {
    CastFromChosenNumbers(sheet);
    benchmark::DoNotOptimize(sheet.Text(Field::Text21));
  });
  state.counters["reading_ns"] = reading_ns;
  state.counters["cast_ns"] = cast_ns;
  state.counters["reading_per_cast"] = reading_ns / cast_ns;
}
BENCHMARK(BM_ReadingOf);

// What the window does after each cast: find the cast on the worksheet, then read it.
void BM_LastCastThenReadingOf(benchmark::State& state) {
  const MemoryWorksheet sheet = SheetWithACast();
  for (auto _ : state) {
    const Result<CastInput, NoCast> cast = LastCast(sheet);
    benchmark::DoNotOptimize(ReadingOf(*cast));
  }
}
BENCHMARK(BM_LastCastThenReadingOf);

void BM_ReadingTextUtf8(benchmark::State& state) {
  const Reading reading = ReadingOf(*LastCast(SheetWithACast()));
  for (auto _ : state) benchmark::DoNotOptimize(ReadingTextUtf8(reading));
}
BENCHMARK(BM_ReadingTextUtf8);

}  // namespace
}  // namespace qelvora
