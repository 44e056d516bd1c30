// The journal at the scale of a lifetime of readings, 100,000 of them, beside
// the same work on a journal of 100 in the same run. On a real file, with
// every recording synced to the disk. The budgets at 100,000: open 200 ms,
// a search's first page 20 ms, a recording 10 ms, an export of all 2 s.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "common/utf8.h"
#include "journal/journal.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kQuestions[] = {
    "搬家吉凶", "今年搬家可否", "婚事可成否", "問病何時痊癒", "求財", "工作調動", "考試能否錄取", "官司勝負",
    "出行平安否", "失物可尋否", "合夥生意", "買房時機", "Job offer from ABC", "孩子學業", "父親手術", "借款能否收回",
};
constexpr std::string_view kNotes[] = {"", "", "應驗：三月後果然搬家", "未驗", "", "大致應驗，略有延遲"};

// A journal of `count` readings, made once per run through one import.
class Journals {
 public:
  ~Journals() {
    if (std::getenv("QELVORA_BENCH_KEEP") != nullptr) return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  const fs::path& Of(std::int64_t count) {
    auto found = files_.find(count);
    if (found != files_.end()) return found->second;
    const fs::path file = folder_ / ("journal-" + std::to_string(count) + ".sqlite3");
    auto journal = Journal::Open(file);
    if (!journal) std::abort();
    std::stringstream lines;
    std::mt19937 random(static_cast<unsigned>(count));
    for (std::int64_t n = 0; n < count; ++n) lines << Line(n, random) << '\n';
    if (!journal->ImportJsonLines(lines)) std::abort();
    return files_.emplace(count, file).first->second;
  }

 private:
  static std::string Line(std::int64_t n, std::mt19937& random) {
    char uid[33];
    std::snprintf(uid, sizeof uid, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(n));
    // One reading every few hours over the years.
    const std::int64_t seconds = 1'500'000'000 + n * 10'000;
    const std::time_t time = seconds;
    std::tm utc{};
    gmtime_r(&time, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string line = R"({"uid":")" + std::string(uid) + R"(","recorded_at":")" + when +
                       R"(","recorded_local":"2019-05-03 14:07:09","question":")" +
                       std::string(kQuestions[random() % std::size(kQuestions)]) + " " + std::to_string(n) +
                       R"(","summary":"乾為天 → 天風姤","note":")" + std::string(kNotes[random() % std::size(kNotes)]) +
                       R"(","fields":{)";
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      if (i > 0) line += ',';
      line += '"' + ToUtf8(kFieldTable[i].name) + R"(":")" + (i < 21 ? "戊辰" : "■．■") + '"';
    }
    line += R"(},"analysis":{"本卦":"乾為天","互卦":"乾為天","變卦":"天風姤","體":"上卦 乾 金 相","用":"下卦 乾 金 相"}})";
    return line;
  }

  fs::path folder_ = [] {
    fs::path folder = fs::temp_directory_path() / ("qelvora-journal-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    return folder;
  }();
  std::map<std::int64_t, fs::path> files_;
};

Journals& Files() {
  static Journals journals;
  return journals;
}

Journal OpenOf(std::int64_t count) { return std::move(Journal::Open(Files().Of(count))).value(); }

// Open as the window does at its start: the checks, and the first page of the list.
void BM_Open(benchmark::State& state) {
  const fs::path& file = Files().Of(state.range(0));
  for (auto _ : state) {
    auto journal = Journal::Open(file);
    if (!journal) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(journal->List({0, 100}));
  }
}
BENCHMARK(BM_Open)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The first page of a search as the user types: one and two characters look
// through every question and note, three and more use the trigram index; a
// text found nowhere has to look at every row.
void BM_Search(benchmark::State& state, std::u16string_view text) {
  Journal journal = OpenOf(state.range(0));
  std::int64_t found = 0;
  for (auto _ : state) {
    auto page = journal.Search(text, {0, 100});
    if (!page) state.SkipWithError("search failed");
    found = static_cast<std::int64_t>(page->size());
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_Search, one_character, u"家")->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, two_characters, u"搬家")->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, two_found_nowhere, u"龍虎")->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, four_characters, u"今年搬家")->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, four_found_nowhere, u"龍飛鳳舞")->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);

// How many a search finds, for the window's status line.
void BM_CountMatching(benchmark::State& state, std::u16string_view text) {
  Journal journal = OpenOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(journal.CountMatching(text));
}
BENCHMARK_CAPTURE(BM_CountMatching, two_characters, u"搬家")->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountMatching, four_characters, u"今年搬家")->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The window scrolled to the oldest readings: a page far down the list.
void BM_LastPage(benchmark::State& state) {
  Journal journal = OpenOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(journal.List({state.range(0) - 100, 100}));
}
BENCHMARK(BM_LastPage)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);

// One recording, synced to the disk before it returns.
void BM_Record(benchmark::State& state) {
  Journal journal = OpenOf(state.range(0));
  NewReading reading;
  reading.question = u"搬家吉凶";
  for (std::size_t i = 0; i < kFieldCount; ++i) reading.fields[i] = u"戊辰";
  reading.summary = u"乾為天 → 天風姤";
  reading.analysis_json = R"({"本卦":"乾為天","變卦":"天風姤"})";
  reading.recorded_local = u"2024-03-05 14:07:09";
  for (auto _ : state) {
    reading.recorded_at = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    if (!journal.Record(reading)) state.SkipWithError("record failed");
  }
}
BENCHMARK(BM_Record)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(200);

// Every reading into a file beside the journal.
void BM_Export(benchmark::State& state, ExportFormat format) {
  Journal journal = OpenOf(state.range(0));
  const fs::path file = Files().Of(state.range(0)).parent_path() / "export.out";
  std::int64_t written = 0;
  for (auto _ : state) {
    auto exported = journal.ExportToFile(file, format);
    if (!exported) state.SkipWithError("export failed");
    written = *exported;
  }
  state.counters["readings"] = static_cast<double>(written);
  state.counters["MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
}
BENCHMARK_CAPTURE(BM_Export, csv, ExportFormat::Csv)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, jsonl, ExportFormat::JsonLines)->Arg(100)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qelvora

BENCHMARK_MAIN();
