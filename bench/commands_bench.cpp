// One click of each command that has no benchmark beside its tables: taking
// the time, the lunar conversion, and the report's lines.

#include <benchmark/benchmark.h>

#include "calendar/convert_to_lunar.h"
#include "worksheet/memory_worksheet.h"
#include "report/report_lines.h"
#include "worksheet/take_time.h"

namespace qelvora {
namespace {

using namespace std::chrono;

void BM_TakeSystemTime(benchmark::State& state) {
  MemoryWorksheet sheet;
  sheet.SetClock(MomentFromWall(Zone(), local_days{2033y / December / 22} + hours{23} + minutes{59} + seconds{59}));
  for (auto _ : state) {
    TakeSystemTime(sheet);
    benchmark::DoNotOptimize(sheet.Text(Field::Text18));
  }
}
BENCHMARK(BM_TakeSystemTime);

// 2034-01-01 lies in the leap month after month 11 of lunar 2033.
void BM_ConvertToLunar(benchmark::State& state) {
  MemoryWorksheet sheet;
  sheet.SetClock(MomentFromWall(Zone(), local_days{2034y / January / 1} + hours{9} + minutes{5} + seconds{7}));
  TakeSystemTime(sheet);
  for (auto _ : state) {
    ConvertToLunar(sheet);
    benchmark::DoNotOptimize(sheet.Text(Field::Text11));
  }
}
BENCHMARK(BM_ConvertToLunar);

void BM_ReportLines(benchmark::State& state) {
  MemoryWorksheet sheet;
  sheet.Vars().TimeCastFlag = 1;
  for (int i = 0; i < 6; ++i) sheet.SetText(Combo2(i), u"■．■");
  for (auto _ : state) benchmark::DoNotOptimize(ReportLines(sheet));
}
BENCHMARK(BM_ReportLines);

}  // namespace
}  // namespace qelvora

BENCHMARK_MAIN();
