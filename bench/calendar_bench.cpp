// The lunar conversions, one call at a time and as a sweep over every day of
// 1912 to 2048, beside the same conversions through ICU's Chinese calendar.
// The ICU sweep also counts the days on which the two calendars disagree.

#include <benchmark/benchmark.h>
#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "calendar/clsdate.h"

namespace qelvora {
namespace {

using namespace std::chrono;

struct SolarDay {
  std::int32_t year, month, day;
};
struct LunarDay {
  std::int32_t year, month, day;
  bool leap;
};

constexpr sys_days kFirstDay{1912y / January / 1};
constexpr sys_days kLastDay{2048y / December / 31};

SolarDay SolarOf(sys_days date) {
  const year_month_day ymd{date};
  return {static_cast<int>(ymd.year()), static_cast<std::int32_t>(unsigned{ymd.month()}),
          static_cast<std::int32_t>(unsigned{ymd.day()})};
}

LunarDay LunarOf(const SolarDay& solar) {
  clsdate date;
  if (!date.sInitDate(solar.year, solar.month, solar.day)) std::abort();
  return {date.lYear(), date.lMonth(), date.lDay(), date.IsLeap()};
}

// Every day of 1912 to 2048, in order.
const std::vector<SolarDay>& SweepDays() {
  static const std::vector<SolarDay> sweep = [] {
    std::vector<SolarDay> all;
    for (sys_days d = kFirstDay; d <= kLastDay; d += days{1}) all.push_back(SolarOf(d));
    return all;
  }();
  return sweep;
}

// 4096 days of 1912 to 2048 in a scattered order, so that no branch predictor
// or cache learns the next one.
constexpr std::size_t kSampleSize = 4096;
const std::vector<SolarDay>& SampleDays() {
  static const std::vector<SolarDay> sample = [] {
    const auto& all = SweepDays();
    std::vector<SolarDay> picked;
    std::size_t at = 0;
    for (std::size_t i = 0; i < kSampleSize; ++i) {
      at = (at + 7919) % all.size();
      picked.push_back(all[at]);
    }
    return picked;
  }();
  return sample;
}
const std::vector<LunarDay>& SampleLunarDays() {
  static const std::vector<LunarDay> sample = [] {
    std::vector<LunarDay> lunar;
    for (const SolarDay& solar : SampleDays()) lunar.push_back(LunarOf(solar));
    return lunar;
  }();
  return sample;
}

void BM_sInitDate(benchmark::State& state) {
  const auto& sample = SampleDays();
  std::size_t i = 0;
  clsdate date;
  for (auto _ : state) {
    const SolarDay& s = sample[i++ % kSampleSize];
    benchmark::DoNotOptimize(date.sInitDate(s.year, s.month, s.day));
    benchmark::DoNotOptimize(date.lDay());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_sInitDate);

void BM_lInitDate(benchmark::State& state) {
  const auto& sample = SampleLunarDays();
  std::size_t i = 0;
  clsdate date;
  for (auto _ : state) {
    const LunarDay& l = sample[i++ % kSampleSize];
    benchmark::DoNotOptimize(date.lInitDate(l.year, l.month, l.day, l.leap));
    benchmark::DoNotOptimize(date.sDay());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_lInitDate);

void BM_SweepSolarToLunar(benchmark::State& state) {
  const auto& all = SweepDays();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const SolarDay& s : all) {
      clsdate date;
      if (!date.sInitDate(s.year, s.month, s.day)) state.SkipWithError("a day of the sweep was refused");
      sum += date.lDay();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(all.size()));
  state.counters["ns_per_day"] =
      benchmark::Counter(static_cast<double>(state.iterations() * all.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_SweepSolarToLunar)->Unit(benchmark::kMicrosecond);

// ICU counts Chinese years from 2637 BCE.
constexpr std::int32_t kIcuYearOffset = 2637;
constexpr double kMillisPerDay = 86'400'000.0;

std::unique_ptr<icu::Calendar> IcuChineseCalendar() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(icu::TimeZone::createTimeZone("UTC"), icu::Locale("en@calendar=chinese"), status));
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "ICU Chinese calendar: %s\n", u_errorName(status));
    std::abort();
  }
  return calendar;
}

UDate NoonOf(const SolarDay& s) {
  const sys_days date{year{s.year} / month{static_cast<unsigned>(s.month)} / day{static_cast<unsigned>(s.day)}};
  return (date.time_since_epoch().count() + 0.5) * kMillisPerDay;
}

LunarDay IcuLunarOf(icu::Calendar& chinese, const SolarDay& s) {
  UErrorCode status = U_ZERO_ERROR;
  chinese.setTime(NoonOf(s), status);
  return {chinese.get(UCAL_EXTENDED_YEAR, status) - kIcuYearOffset, chinese.get(UCAL_MONTH, status) + 1,
          chinese.get(UCAL_DATE, status), chinese.get(UCAL_IS_LEAP_MONTH, status) != 0};
}

SolarDay IcuSolarOf(icu::Calendar& chinese, const LunarDay& l) {
  UErrorCode status = U_ZERO_ERROR;
  chinese.clear();
  chinese.set(UCAL_EXTENDED_YEAR, l.year + kIcuYearOffset);
  chinese.set(UCAL_MONTH, l.month - 1);
  chinese.set(UCAL_IS_LEAP_MONTH, l.leap ? 1 : 0);
  chinese.set(UCAL_DATE, l.day);
  const UDate millis = chinese.getTime(status);
  return SolarOf(sys_days{days{static_cast<std::int64_t>(millis / kMillisPerDay)}});
}

void BM_IcuSolarToLunar(benchmark::State& state) {
  const auto chinese = IcuChineseCalendar();
  const auto& sample = SampleDays();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(IcuLunarOf(*chinese, sample[i++ % kSampleSize]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IcuSolarToLunar);

void BM_IcuLunarToSolar(benchmark::State& state) {
  const auto chinese = IcuChineseCalendar();
  const auto& sample = SampleLunarDays();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(IcuSolarOf(*chinese, sample[i++ % kSampleSize]));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_IcuLunarToSolar);

bool operator==(const LunarDay& a, const LunarDay& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.leap == b.leap;
}

void BM_IcuSweepSolarToLunar(benchmark::State& state) {
  const auto chinese = IcuChineseCalendar();
  const auto& all = SweepDays();
  std::vector<LunarDay> ours;
  for (const SolarDay& s : all) ours.push_back(LunarOf(s));
  std::int64_t disagreements = 0;
  for (auto _ : state) {
    disagreements = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (!(IcuLunarOf(*chinese, all[i]) == ours[i])) ++disagreements;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(all.size()));
  state.counters["ns_per_day"] =
      benchmark::Counter(static_cast<double>(state.iterations() * all.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::OneK::kIs1000);
  state.counters["days_disagreeing"] = static_cast<double>(disagreements);
}
BENCHMARK(BM_IcuSweepSolarToLunar)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qelvora

BENCHMARK_MAIN();
