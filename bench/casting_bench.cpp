// One click of each cast on the headless worksheet, after the four pillars,
// and a text of ten characters cast by its strokes, alone and as a click of
// the cast by method: the second is to take at most 2 µs, and the clicks of
// the worksheet's casts are its anchor.

#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "casting/cast_commands.h"
#include "casting/method_cast.h"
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

constexpr std::u16string_view kTenCharacters = u"今日出門辦事是否順利";

// The strokes of the ten characters counted, and the rule's numbers reduced to a cast.
void BM_TextCastRule(benchmark::State& state) {
  for (auto _ : state) {
    const Result<std::vector<int>, std::u16string> counts = CountStrokes(kTenCharacters, StrokeCount::Written);
    benchmark::DoNotOptimize(CastOf(TextRule(*counts)));
  }
}
BENCHMARK(BM_TextCastRule);

void BM_CastByMethodFromTenCharacters(benchmark::State& state) {
  MemoryWorksheet sheet = SheetAfterFourPillars();
  const MethodInputs inputs = TextInput{std::u16string(kTenCharacters)};
  for (auto _ : state) {
    CastByMethod(sheet, inputs);
    benchmark::DoNotOptimize(sheet.Text(Field::Text21));
  }
}
BENCHMARK(BM_CastByMethodFromTenCharacters);

}  // namespace
}  // namespace qelvora
