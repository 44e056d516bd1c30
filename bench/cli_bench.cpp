// qelvora-cli's --batch: readings of random moments of 1912 to 2048, half of
// them cast from two chosen numbers, each answered by its line of JSON. The
// anchor is the same readings without their JSON: the worksheet's commands
// and the analysis alone, so the ratio shows what writing JSON costs; the
// JSON's writing is measured apart as well. A reading under the rules with
// --compare's 流派對照 and 邊界 is measured against the same reading without.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/batch.h"
#include "session/comparison.h"
#include "session/headless_reading.h"
#include "session/ruled_reading.h"
#include "cli/reading_json.h"
#include "common/conversions.h"
#include "moment/time_text.h"

namespace qelvora {
namespace {

using namespace std::chrono;

constexpr std::size_t kSampleSize = 4096;

struct Sample {
  std::vector<std::string> lines;
  std::vector<ReadingRequest> requests;
};

// Moments drawn evenly from 1912-01-01 00:00:00 to 2048-12-31 23:59:59, with a fixed seed.
const Sample& RandomReadings() {
  static const Sample sample = [] {
    Sample made;
    std::mt19937_64 random(20241222);
    const sys_days first{1912y / January / 1};
    const std::int64_t span = (sys_days{2049y / January / 1} - first).count() * 86400;
    std::uniform_int_distribution<std::int64_t> moment(0, span - 1);
    std::uniform_int_distribution<int> number(1, 99);
    for (std::size_t i = 0; i < kSampleSize; ++i) {
      const std::int64_t at = moment(random);
      const year_month_day date{first + days{at / 86400}};
      const WallTime wall = local_days{date} + seconds{at % 86400};
      ReadingRequest request{MomentFromWall(Zone(), wall), std::nullopt};
      std::string text = DateTimeText(wall);
      if (i % 2 == 1) {
        const int lower = number(random);
        const int upper = number(random);
        for (const int number_typed : {lower, upper}) {
          text += ' ';
          text += std::to_string(number_typed);
        }
        request.numbers = std::array{NumberToText(lower), NumberToText(upper)};
      }
      made.lines.push_back(std::move(text));
      made.requests.push_back(std::move(request));
    }
    return made;
  }();
  return sample;
}

// Each line of the sample in turn, answered by one answerer as a batch answers them.
void AnswerEachLine(benchmark::State& state, BatchAnswers& answers) {
  const Sample& sample = RandomReadings();
  std::string out;
  std::size_t i = 0;
  std::int64_t failed = 0;
  for (auto _ : state) {
    out.clear();
    failed += !answers.Answer(sample.lines[i % kSampleSize], static_cast<std::int64_t>(i + 1), out);
    benchmark::DoNotOptimize(out.data());
    ++i;
  }
  if (failed > 0) state.SkipWithError("a reading of 1912 to 2048 failed");
  state.SetItemsProcessed(state.iterations());
}

// One batch line read, cast and written as JSON.
void BM_BatchLine(benchmark::State& state) {
  BatchAnswers answers;
  AnswerEachLine(state, answers);
}
BENCHMARK(BM_BatchLine);

// The same line with the classic's texts of its three hexagrams (--texts).
void BM_BatchLineWithTexts(benchmark::State& state) {
  BatchAnswers answers(Rules{}, true);
  AnswerEachLine(state, answers);
}
BENCHMARK(BM_BatchLineWithTexts);

// The whole --batch loop over 4096 lines, from a stream to a stream.
void BM_BatchStream(benchmark::State& state) {
  std::string input;
  for (const std::string& line : RandomReadings().lines) input += line + '\n';
  for (auto _ : state) {
    std::istringstream in(input);
    std::ostringstream out;
    BatchAnswers answers;
    if (!RunBatch(in, out, answers)) state.SkipWithError("a reading of 1912 to 2048 failed");
    benchmark::DoNotOptimize(out.tellp());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kSampleSize));
}
BENCHMARK(BM_BatchStream)->Unit(benchmark::kMillisecond);

// The anchor: the same readings on the worksheet, without the line to read or the JSON to write.
void BM_ReadingAlone(benchmark::State& state) {
  const Sample& sample = RandomReadings();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunReading(sample.requests[i++ % kSampleSize]));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadingAlone);

// A reading under the rules (the defaults), the anchor of the one below.
void BM_RuledReading(benchmark::State& state) {
  const Sample& sample = RandomReadings();
  const Rules rules;
  std::size_t i = 0;
  for (auto _ : state) {
    const ReadingRequest& request = sample.requests[i++ % kSampleSize];
    benchmark::DoNotOptimize(RunRuledReading(rules, {request.moment.wall, request.numbers}));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RuledReading);

// The same with --compare's 流派對照 and 邊界: at most 20 µs, and 5 times the one above.
void BM_RuledReadingCompared(benchmark::State& state) {
  const Sample& sample = RandomReadings();
  const Rules rules;
  std::size_t i = 0;
  for (auto _ : state) {
    const ReadingRequest& request = sample.requests[i++ % kSampleSize];
    const Result<RuledReading, Stop> reading = RunRuledReading(rules, {request.moment.wall, request.numbers});
    if (reading) benchmark::DoNotOptimize(CompareReading(ViewOf(*reading)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RuledReadingCompared);

// The JSON alone, written by the writer kept from the reading before, on
// readings already cast.
void BM_JsonWrite(benchmark::State& state) {
  std::vector<HeadlessReading> readings;
  for (std::size_t i = 0; i < 64; ++i) readings.push_back(*RunReading(RandomReadings().requests[i]));
  ReadingJsonWriter writer;
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(writer.Write(readings[i++ % readings.size()]).data());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_JsonWrite);

}  // namespace
}  // namespace qelvora

BENCHMARK_MAIN();
