// Finding the solar terms around a moment and the pillars by solar terms,
// and writing a term's instant, beside one lunar conversion as the anchor,
// over moments scattered through 1900 to 2100.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "calendar/clsdate.h"
#include "solar_terms/solar_terms.h"

namespace qelvora {
namespace {

using namespace std::chrono;

constexpr std::size_t kSampleSize = 4096;

// 4096 moments of 1900 to 2100 in a scattered order, so that no branch
// predictor or cache learns the next one.
const std::vector<ChinaTime>& SampleMoments() {
  static const std::vector<ChinaTime> sample = [] {
    const ChinaTime first = local_days{1900y / January / 1};
    const std::int64_t span = (local_days{2101y / January / 1} - local_days{1900y / January / 1}).count() * 86400;
    std::vector<ChinaTime> picked;
    std::int64_t at = 0;
    for (std::size_t i = 0; i < kSampleSize; ++i) {
      at = (at + 475'199'993) % span;
      picked.push_back(first + seconds{at});
    }
    return picked;
  }();
  return sample;
}

void BM_SolarTermsAround(benchmark::State& state) {
  const auto& sample = SampleMoments();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SolarTermsAround(InstantAtOffset(sample[i++ % kSampleSize], kChinaOffset)));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SolarTermsAround);

void BM_SolarPillars(benchmark::State& state) {
  const auto& sample = SampleMoments();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(SolarPillars(MomentFromWall(Zone(), sample[i++ % kSampleSize])));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SolarPillars);

void BM_InstantText(benchmark::State& state) {
  const auto& sample = SampleMoments();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(InstantText(sample[i++ % kSampleSize]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantText);

void BM_InstantSecondsText(benchmark::State& state) {
  const auto& sample = SampleMoments();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(InstantSecondsText(sample[i++ % kSampleSize]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InstantSecondsText);

// The anchor: one Gregorian-to-lunar conversion of a day of 1912 to 2048.
void BM_sInitDate(benchmark::State& state) {
  std::vector<year_month_day> sample;
  for (ChinaTime moment : SampleMoments()) {
    const year_month_day date{floor<days>(moment)};
    if (date.year() >= 1912y && date.year() <= 2048y) sample.push_back(date);
  }
  std::size_t i = 0;
  clsdate lunar;
  for (auto _ : state) {
    const year_month_day& date = sample[i++ % sample.size()];
    benchmark::DoNotOptimize(lunar.sInitDate(static_cast<int>(date.year()), static_cast<int>(unsigned{date.month()}),
                                             static_cast<int>(unsigned{date.day()})));
    benchmark::DoNotOptimize(lunar.lDay());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_sInitDate);

}  // namespace
}  // namespace qelvora

BENCHMARK_MAIN();
