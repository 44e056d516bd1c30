#include <benchmark/benchmark.h>

#include "worksheet/memory_worksheet.h"
#include "pillars/four_pillars.h"

namespace qelvora {
namespace {

// One click of 轉換干支 on a sheet the lunar conversion has filled.
void BM_ComputeFourPillars(benchmark::State& state) {
  MemoryWorksheet sheet;
  sheet.SetText(Field::Text10, u"2008");
  sheet.SetText(Field::Text11, u"    7");
  sheet.SetText(Field::Text13, u"2008");
  sheet.SetText(Field::Text14, u"8");
  sheet.SetText(Field::Text15, u"8");
  sheet.SetText(Field::Text16, u"23");
  for (auto _ : state) {
    ComputeFourPillars(sheet);
    benchmark::DoNotOptimize(sheet.Text(Field::Text17));
  }
}
BENCHMARK(BM_ComputeFourPillars);

}  // namespace
}  // namespace qelvora

BENCHMARK_MAIN();
