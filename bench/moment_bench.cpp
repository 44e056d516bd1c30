// The time vocabulary's costs over moments scattered through 1900 to 2100:
// its formatter beside the same text through snprintf (the anchor), its
// parser, a wall time's instant in China's fixed zone and in Asia/Shanghai
// with its history, standard time on summer days, and true solar time.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "moment/moment.h"
#include "moment/solar_time.h"
#include "moment/time_text.h"

namespace qelvora {
namespace {

using namespace std::chrono;

constexpr std::size_t kSampleSize = 4096;

// Moments of 1900 to 2100 in a scattered order, so that no branch predictor or cache learns the next one.
const std::vector<WallTime>& SampleWalls() {
  static const std::vector<WallTime> sample = [] {
    const WallTime first = local_days{1900y / January / 1};
    const long long span = (local_days{2101y / January / 1} - local_days{1900y / January / 1}).count() * 86400LL;
    std::vector<WallTime> picked;
    long long at = 0;
    for (std::size_t i = 0; i < kSampleSize; ++i) {
      at = (at + 475'199'993) % span;
      picked.push_back(first + seconds{at});
    }
    return picked;
  }();
  return sample;
}

void BM_IsoText(benchmark::State& state) {
  const auto& sample = SampleWalls();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(IsoText(sample[i++ % kSampleSize], hours{8}));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsoText);

// The anchor: the same text written through snprintf.
void BM_IsoTextBySnprintf(benchmark::State& state) {
  const auto& sample = SampleWalls();
  std::size_t i = 0;
  for (auto _ : state) {
    const WallTime wall = sample[i++ % kSampleSize];
    const local_days day = floor<days>(wall);
    const year_month_day date{day};
    const hh_mm_ss time{wall - day};
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d+08:00", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    benchmark::DoNotOptimize(std::string(text));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IsoTextBySnprintf);

void BM_ParseIso(benchmark::State& state) {
  std::vector<std::string> texts;
  for (WallTime wall : SampleWalls()) texts.push_back(IsoText(wall, hours{8}));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(ParseIso(texts[i++ % kSampleSize]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParseIso);

void MomentsIn(benchmark::State& state, const Zone& zone) {
  const auto& sample = SampleWalls();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(MomentFromWall(zone, sample[i++ % kSampleSize]));
  state.SetItemsProcessed(state.iterations());
}
void BM_MomentInChinasFixedZone(benchmark::State& state) { MomentsIn(state, Zone()); }
BENCHMARK(BM_MomentInChinasFixedZone);
void BM_MomentInShanghai(benchmark::State& state) { MomentsIn(state, Zone::Named("Asia/Shanghai").value()); }
BENCHMARK(BM_MomentInShanghai);

// Every instant a summer day of 1986 to 1991, where the standard offset is looked for behind the summer.
void BM_StandardTimeInShanghaisSummers(benchmark::State& state) {
  const Zone shanghai = Zone::Named("Asia/Shanghai").value();
  std::vector<Instant> summer;
  for (int year_no = 1986; year_no <= 1991; ++year_no) {
    for (int day = 0; day < 100; ++day) summer.push_back(sys_days{year{year_no} / 5 / 20} + days{day} + hours{day % 24});
  }
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(shanghai.StandardTimeAt(summer[i++ % summer.size()]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StandardTimeInShanghaisSummers);

void BM_TrueSolarTime(benchmark::State& state) {
  const Longitude lhasa = Longitude::East(91.1).value();
  std::vector<Instant> instants;
  for (WallTime wall : SampleWalls()) instants.push_back(InstantAtOffset(wall, hours{8}));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(TrueSolarTime(instants[i++ % kSampleSize], lhasa));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrueSolarTime);

}  // namespace
}  // namespace qelvora

BENCHMARK_MAIN();
