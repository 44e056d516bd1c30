// One click of each cast on the headless worksheet, after the four pillars.

#include <benchmark/benchmark.h>

#include "casting/cast_commands.h"
#include "worksheet/memory_worksheet.h"

namespace qelvora {
namespace {

MemoryWorksheet SheetAfterFourPillars() {
  MemoryWorksheet sheet;
  sheet.SetText(Field::Text11, u"3");
  sheet.SetText(Field::Text12, u"15");
  sheet.SetText(Field::Text17, u"辛巳");
  sheet.Vars().YearBranch = u"辰";
  sheet.Vars().HourBranchNo = 6;
  return sheet;
}

void BM_CastFromChosenNumbers(benchmark::State& state) {
  MemoryWorksheet sheet = SheetAfterFourPillars();
  sheet.SetText(Combo1(0), u"5");
  sheet.SetText(Combo1(1), u"3");
  for (auto _ : state) {
    CastFromChosenNumbers(sheet);
    benchmark::DoNotOptimize(sheet.Text(Field::Text21));
  }
}
BENCHMARK(BM_CastFromChosenNumbers);

void BM_CastFromDateAndHour(benchmark::State& state) {
  MemoryWorksheet sheet = SheetAfterFourPillars();
  for (auto _ : state) {
    CastFromDateAndHour(sheet);
    benchmark::DoNotOptimize(sheet.Text(Field::Text21));
  }
}
BENCHMARK(BM_CastFromDateAndHour);

}  // namespace
}  // namespace qelvora
