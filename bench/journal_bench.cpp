// The journal at the scale of a lifetime of readings and beyond: 100,000 and
// 1,000,000 of them, beside a journal of 100 in the same run. On a real
// file, with every recording synced to the disk.
//
// Each figure that has a budget is measured against its anchor in the same
// run, the ratio reported as a counter:
//   list_all, search_all   every row, a page after another as the command
//                          line pages: at most 2 × one SQL query of all the rows
//   export                 every reading into a file: at most 3 × reading the
//                          journal's bytes from the file (and, as the rows
//                          cost more than that to read at all, beside one
//                          query of the rows it writes)
//   last_page              the window scrolled to the oldest readings: 5 ms
// and the largest the write-ahead log grew while the journal was imported,
// which a big import keeps small by committing in batches.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/utf8.h"
#include "journal/journal.h"
#include "journal/recording.h"
#include "session/headless_reading.h"
#include "worksheet/memory_worksheet.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kQuestions[] = {
    "搬家吉凶", "今年搬家可否", "婚事可成否", "問病何時痊癒", "求財", "工作調動", "考試能否錄取", "官司勝負",
    "出行平安否", "失物可尋否", "合夥生意", "買房時機", "Job offer from ABC", "孩子學業", "父親手術", "借款能否收回",
};
constexpr std::string_view kNotes[] = {"", "", "應驗：三月後果然搬家", "未驗", "", "大致應驗，略有延遲"};
constexpr int kCastsKept = 400;  // distinct readings, each of them recorded many times over

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// A whole reading as the command line takes one, n hours after 2019-05-03:
// by the date and hour, or for odd n from two numbers.
MemoryWorksheet CastSheet(int n) {
  using namespace std::chrono;
  const WallTime wall = local_days{2019y / May / 3} + days{n / 24} + hours{n % 24} + minutes{7} + seconds{9};
  ReadingRequest request{MomentFromWall(Zone(), wall), {}};
  if (n % 2 == 1) {
    request.numbers = std::array{FromUtf8Lenient(std::to_string(n % 50 + 1)), FromUtf8Lenient(std::to_string(n % 37 + 1))};
  }
  return RunReading(request).value().sheet;
}

// A journal of `count` readings, made once per run through one import.
class Journals {
 public:
  // QELVORA_BENCH_KEEP keeps the journals for the next run, which takes them
  // as they are (in QELVORA_BENCH_FOLDER, or a folder of this run's).
  static bool Keep() { return std::getenv("QELVORA_BENCH_KEEP") != nullptr; }
  ~Journals() {
    if (Keep()) return;
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  const fs::path& Of(std::int64_t count) {
    auto found = files_.find(count);
    if (found != files_.end()) return found->second;
    const fs::path file = folder_ / ("journal-" + std::to_string(count) + ".sqlite3");
    if (Keep() && fs::exists(file)) {
      // Made by an earlier run: the import's figures are not measured again.
      import_seconds_[count] = 0;
      largest_log_[count] = 0;
      return files_.emplace(count, file).first->second;
    }
    fs::remove(file);
    auto journal = Journal::Open(file);
    if (!journal) std::abort();
    // The whole import in one text, as a file of it would be read.
    std::stringstream lines;
    std::mt19937 random(static_cast<unsigned>(count));
    for (std::int64_t n = 0; n < count; ++n) lines << Line(n, random) << '\n';
    std::atomic<bool> importing = true;
    std::uintmax_t largest_log = 0;
    std::thread watch([&] {
      const fs::path log = fs::path(file) += "-wal";
      while (importing) {
        std::error_code missing;
        const std::uintmax_t size = fs::file_size(log, missing);
        if (!missing) largest_log = std::max(largest_log, size);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    const auto start = Clock::now();
    const auto imported = journal->ImportJsonLines(lines);
    import_seconds_[count] = Seconds(Clock::now() - start);
    importing = false;
    watch.join();
    if (!imported || imported->added != count) std::abort();
    largest_log_[count] = largest_log;
    return files_.emplace(count, file).first->second;
  }
  double ImportSeconds(std::int64_t count) const { return import_seconds_.at(count); }
  std::uintmax_t LargestLog(std::int64_t count) const { return largest_log_.at(count); }

 private:
  // One line of the import: a reading kept, with a uid, a time, a question and a note of its own.
  std::string Line(std::int64_t n, std::mt19937& random) {
    if (casts_.empty()) {
      // Recorded once into a journal of their own, and taken as an export writes them.
      const fs::path scratch = folder_ / "casts.sqlite3";
      fs::remove(scratch);
      auto kept = Journal::Open(scratch);
      if (!kept) std::abort();
      for (int k = 0; k < kCastsKept; ++k) {
        const auto recorded = RecordReading(*kept, CastSheet(k), {RecordTime{}, u"2019-05-03 14:07:09"});
        if (!recorded) std::abort();
        casts_.push_back({ReadingJsonObject(*recorded), recorded->row.uid});
      }
    }
    const auto& [cast, cast_uid] = casts_[static_cast<std::size_t>(n % kCastsKept)];
    std::string line = cast;
    char uid[33];
    std::snprintf(uid, sizeof uid, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(n));
    line.replace(line.find(cast_uid), 32, uid);
    // One reading every few hours over the years.
    const std::time_t time = 1'500'000'000 + n * 10'000;
    std::tm utc{};
    gmtime_r(&time, &utc);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
    for (const char* member : {"\"recorded_at\":\"", "\"edited_at\":\""}) {
      const auto at = line.find(member) + std::strlen(member);
      line.replace(at, line.find('"', at) - at, when);
    }
    const auto replace_text = [&](const char* member, const std::string& text) {
      const auto at = line.find(member) + std::strlen(member);
      line.replace(at, line.find('"', at) - at, text);
    };
    // Every question holds 問, which a search of all the readings finds.
    replace_text("\"question\":\"",
                 std::string(kQuestions[random() % std::size(kQuestions)]) + " 第" + std::to_string(n) + "問");
    replace_text("\"note\":\"", std::string(kNotes[random() % std::size(kNotes)]));
    return line;
  }

  fs::path folder_ = [] {
    const char* chosen = std::getenv("QELVORA_BENCH_FOLDER");
    fs::path folder = chosen != nullptr ? fs::path(chosen)
                                        : fs::temp_directory_path() /
                                              ("qelvora-journal-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    return folder;
  }();
  std::vector<std::pair<std::string, std::string>> casts_;  // each line, and the uid in it
  std::map<std::int64_t, fs::path> files_;
  std::map<std::int64_t, double> import_seconds_;
  std::map<std::int64_t, std::uintmax_t> largest_log_;
};

Journals& Files() {
  static Journals journals;
  return journals;
}

Journal OpenOf(std::int64_t count) { return std::move(Journal::Open(Files().Of(count))).value(); }

// Steps through every row of a query on its own connection, every column
// of it read as text; the seconds it took.
double OneQuery(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  const int columns = sqlite3_column_count(statement);
  const auto start = Clock::now();
  std::int64_t rows = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    for (int column = 0; column < columns; ++column) benchmark::DoNotOptimize(sqlite3_column_text(statement, column));
    ++rows;
  }
  const double seconds = Seconds(Clock::now() - start);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  benchmark::DoNotOptimize(rows);
  return seconds;
}

// Pages through every row the fetch gives, as the command line does; how many.
template <class Fetch>
std::int64_t EveryPage(Fetch&& fetch) {
  std::int64_t rows = 0;
  for (Page page{std::nullopt, 1000};;) {
    const auto found = fetch(page);
    if (!found) std::abort();
    rows += static_cast<std::int64_t>(found->size());
    if (found->size() < 1000) break;
    page = NextPage(*found, 1000);
  }
  return rows;
}

// How the import that made the journal went.
void BM_Import(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Files().Of(state.range(0)));
  state.counters["import_s"] = Files().ImportSeconds(state.range(0));
  state.counters["largest_log_MB"] = static_cast<double>(Files().LargestLog(state.range(0))) / 1e6;
  state.counters["file_MB"] = static_cast<double>(fs::file_size(Files().Of(state.range(0)))) / 1e6;
}
BENCHMARK(BM_Import)->Arg(100)->Arg(100'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kSecond);

// Open as the window does at its start: the checks, and the first page of the list.
void BM_Open(benchmark::State& state) {
  const fs::path& file = Files().Of(state.range(0));
  for (auto _ : state) {
    auto journal = Journal::Open(file);
    if (!journal) state.SkipWithError("open failed");
    benchmark::DoNotOptimize(journal->List({}));
  }
}
BENCHMARK(BM_Open)->Arg(100)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// Every row, a page after another, against one query of them all.
void BM_ListAll(benchmark::State& state) {
  Journal journal = OpenOf(state.range(0));
  const fs::path& file = Files().Of(state.range(0));
  double listed = 0, anchor = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    benchmark::DoNotOptimize(EveryPage([&](Page page) { return journal.List(page); }));
    listed += Seconds(Clock::now() - start);
    anchor += OneQuery(file,
                       "SELECT id, uid, sort_key, recorded_at, recorded_local, moment, lunar, question, summary, note,"
                       " edited_at FROM reading ORDER BY sort_key DESC");
  }
  state.counters["ratio"] = listed / anchor;
  state.counters["list_s"] = listed / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ListAll)->Arg(100'000)->Arg(1'000'000)->Iterations(2)->Unit(benchmark::kSecond);

// Every row a one-character search finds (in nearly every reading), against one query of them.
void BM_SearchAll(benchmark::State& state) {
  Journal journal = OpenOf(state.range(0));
  const fs::path& file = Files().Of(state.range(0));
  double searched = 0, anchor = 0;
  std::int64_t found = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    found = EveryPage([&](Page page) { return journal.Search(u"問", page); });
    searched += Seconds(Clock::now() - start);
    anchor += OneQuery(file,
                       "SELECT reading.id, reading.uid, reading.sort_key, reading.recorded_at, reading.recorded_local,"
                       " reading.moment, reading.lunar, reading.question, reading.summary, reading.note,"
                       " reading.edited_at FROM reading_grams JOIN reading ON reading.sort_key = reading_grams.rowid"
                       " WHERE reading_grams MATCH '\"00554f\"' ORDER BY reading_grams.rowid DESC");
  }
  state.counters["ratio"] = searched / anchor;
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_SearchAll)->Arg(100'000)->Arg(1'000'000)->Iterations(2)->Unit(benchmark::kSecond);

// The first page of a search as the user types: one and two characters, and
// more, found or found nowhere.
void BM_Search(benchmark::State& state, std::u16string_view text) {
  Journal journal = OpenOf(state.range(0));
  std::int64_t found = 0;
  for (auto _ : state) {
    auto page = journal.Search(text, {});
    if (!page) state.SkipWithError("search failed");
    found = static_cast<std::int64_t>(page->size());
  }
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(BM_Search, one_character, u"家")->Arg(100)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, two_characters, u"搬家")->Arg(100)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, two_found_nowhere, u"龍虎")->Arg(100)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, four_characters, u"今年搬家")->Arg(100)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, four_found_nowhere, u"龍飛鳳舞")->Arg(100)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Search, a_hexagram, u"風澤中孚")->Arg(100)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// How many a search finds, for the window's status line.
void BM_CountMatching(benchmark::State& state, std::u16string_view text) {
  Journal journal = OpenOf(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(journal.CountMatching(text));
}
BENCHMARK_CAPTURE(BM_CountMatching, two_characters, u"搬家")->Arg(100)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CountMatching, four_characters, u"今年搬家")->Arg(100)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The window scrolled to the oldest readings: the page after the row a page from the end.
void BM_LastPage(benchmark::State& state) {
  Journal journal = OpenOf(state.range(0));
  sqlite3* db = nullptr;
  sqlite3_open_v2(Files().Of(state.range(0)).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "SELECT sort_key FROM reading ORDER BY sort_key LIMIT 1 OFFSET 100", -1, &statement, nullptr);
  sqlite3_step(statement);
  const std::int64_t after = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  for (auto _ : state) benchmark::DoNotOptimize(journal.List({after, 100}));
}
BENCHMARK(BM_LastPage)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// One recording, synced to the disk before it returns.
void BM_Record(benchmark::State& state) {
  Journal journal = OpenOf(state.range(0));
  MemoryWorksheet sheet = CastSheet(14);
  sheet.SetQuestion(u"搬家吉凶");
  for (auto _ : state) {
    const auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
    if (!RecordReading(journal, sheet, {now, u"2024-03-05 14:07:09"})) state.SkipWithError("record failed");
  }
}
BENCHMARK(BM_Record)->Arg(100)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond)->Iterations(200);

// Every reading into a file beside the journal, against reading the
// journal's bytes from its file, and against one query of the rows it writes.
void BM_Export(benchmark::State& state, ExportFormat format) {
  Journal journal = OpenOf(state.range(0));
  const fs::path& file = Files().Of(state.range(0));
  const fs::path out = file.parent_path() / "export.out";
  double exported = 0, anchor = 0, query = 0;
  std::int64_t written = 0;
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    auto start = Clock::now();
    auto result = journal.ExportToFile(out, format);
    if (!result) state.SkipWithError("export failed");
    written = *result;
    exported += Seconds(Clock::now() - start);
    start = Clock::now();
    std::ifstream in(file, std::ios::binary);
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()))) {
    }
    anchor += Seconds(Clock::now() - start);
    query += OneQuery(file,
                      "SELECT id, uid, recorded_at, recorded_local, moment, lunar, question, summary, note, edited_at,"
                      " fields, analysis FROM reading ORDER BY sort_key DESC");
  }
  state.counters["ratio"] = exported / anchor;
  state.counters["ratio_to_query"] = exported / query;
  state.counters["readings"] = static_cast<double>(written);
  state.counters["MB"] = static_cast<double>(fs::file_size(out)) / 1e6;
}
BENCHMARK_CAPTURE(BM_Export, csv, ExportFormat::Csv)->Arg(100'000)->Arg(1'000'000)->Iterations(2)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Export, jsonl, ExportFormat::JsonLines)->Arg(100'000)->Arg(1'000'000)->Iterations(2)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace qelvora

BENCHMARK_MAIN();
