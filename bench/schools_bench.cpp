// A reading under the rules of the schools against the worksheet's reading of
// the same cast, in one run: 月令 by the 節 month and 土旺用事 look up the
// solar terms twice, which must keep a reading well within a cast's cost.

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "reading/reading.h"
#include "schools/reading_under_rules.h"

namespace qelvora {
namespace {

using namespace std::chrono;

// Every cast: 64 hexagrams, 6 moving lines, in a 未 month.
std::vector<CastInput> EveryCast() {
  std::vector<CastInput> casts;
  for (const Hexagram& hexagram : kHexagramTable) {
    for (int line = 1; line <= 6; ++line) {
      casts.push_back({*TrigramFromNumber(hexagram.upper), *TrigramFromNumber(hexagram.lower), *LineNumberOf(line),
                       Branch(u'未')});
    }
  }
  return casts;
}

// A moment every 7 hours and 13 minutes from 1912 on, so the lookups spread over the table.
sys_seconds MomentNumbered(std::size_t i) {
  return sys_days{1912y / January / 1} + (hours{7} + minutes{13}) * static_cast<long>(i % 160'000);
}

template <class Call>
double NanosecondsPerCall(int calls, Call call) {
  const auto begin = steady_clock::now();
  for (int i = 0; i < calls; ++i) call(static_cast<std::size_t>(i));
  return duration<double, std::nano>(steady_clock::now() - begin).count() / calls;
}

const Rules kEveryOtherChoice{.month_command = MonthCommand::Solar,
                              .earth = Earth::EighteenDays,
                              .qian_kun = QianKun::Changed};

void BM_ReadingOf(benchmark::State& state) {
  const std::vector<CastInput> casts = EveryCast();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadingOf(casts[next]));
    next = next + 1 == casts.size() ? 0 : next + 1;
  }
}
BENCHMARK(BM_ReadingOf);

// Reports beside its own time its cost against the worksheet's reading.
void BM_ReadingUnderSolarMonthAndEighteenDays(benchmark::State& state) {
  const std::vector<CastInput> casts = EveryCast();
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ReadingUnder(kEveryOtherChoice, casts[next % casts.size()], MomentNumbered(next)));
    ++next;
  }
  constexpr int kCalls = 200'000;
  const double plain_ns =
      NanosecondsPerCall(kCalls, [&](std::size_t i) { benchmark::DoNotOptimize(ReadingOf(casts[i % casts.size()])); });
  const double ruled_ns = NanosecondsPerCall(kCalls, [&](std::size_t i) {
    benchmark::DoNotOptimize(ReadingUnder(kEveryOtherChoice, casts[i % casts.size()], MomentNumbered(i)));
  });
  state.counters["reading_ns"] = plain_ns;
  state.counters["ruled_ns"] = ruled_ns;
  state.counters["ruled_per_reading"] = ruled_ns / plain_ns;
}
BENCHMARK(BM_ReadingUnderSolarMonthAndEighteenDays);

}  // namespace
}  // namespace qelvora
