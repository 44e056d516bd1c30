// Start-up of the window, from process start to its first paint, against the
// floor any Qt program pays: an empty window of the same size showing one
// label in each of the two faces. Both run as child processes of this program
// on the offscreen platform, alternately, and each exits right after its first
// paint; the medians of their wall times and peak memory are reported side by
// side, with their ratio and difference.
//
//   startup_bench                      the comparison
//   startup_bench --child qelvora      one start of the window (used by the comparison)
//   startup_bench --child floor        one start of the floor

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_window.h"
#include "qt_text/qt_text.h"
#include "app/startup.h"
#include "app/window_layout.h"
#include "offscreen_child.h"

namespace qelvora {
namespace {

constexpr int kRuns = 25;  // of each program, after one warm-up start of each

// Ends the process as soon as the first paint of the window is done: the
// whole window is painted in one pass, so the queued exit runs after it.
class ExitAfterFirstPaint : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !queued_) {
      queued_ = true;
      QTimer::singleShot(0, [] { std::_Exit(0); });
    }
    return false;
  }

 private:
  bool queued_ = false;
};

std::unique_ptr<QWidget> Floor() {
  auto window = std::make_unique<QWidget>();
  window->setFixedSize(kClientWidth / kTwipsPerPixel, kClientHeight / kTwipsPerPixel);
  const struct {
    QStringList faces;
    int top;
  } labels[] = {
      {MingFaces(), 24},
      {KaiFaces(), 64},
  };
  for (const auto& label_font : labels) {
    auto* label = new QLabel(QStringLiteral("取得系統時間　本卦"), window.get());
    QFont font;
    font.setFamilies(label_font.faces);
    font.setPixelSize(17);
    label->setFont(font);
    label->setGeometry(24, label_font.top, 300, 30);
  }
  return window;
}

int RunChild(int argc, char* argv[], std::string_view which) {
  QApplication app(argc, argv);
  ExitAfterFirstPaint exit_after_paint;
  app.installEventFilter(&exit_after_paint);
  std::unique_ptr<QWidget> window;
  if (which == "qelvora") {
    InstallQtTranslations(app);  // as the program starts: Qt's words, then the window, then the font check
    window = std::make_unique<MainWindow>();
    window->show();
    WarnIfNoChineseFont(window.get());
  } else {
    window = Floor();
    window->show();
  }
  return app.exec();
}

struct Start {
  double milliseconds;      // wall time
  double cpu_milliseconds;  // user and system time of the child
  double peak_megabytes;    // peak resident set
};

double Milliseconds(const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; }

// One start of this program as a child; negative figures when it failed.
Start StartChild(const char* which) {
  bench::OffscreenChild spawn(which);
  const auto begin = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = spawn.Spawn(&child);
  if (spawned != 0) return {-1, -1, -1};
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {-1, -1, -1};
  const auto end = std::chrono::steady_clock::now();
  return {std::chrono::duration<double, std::milli>(end - begin).count(),
          Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime), usage.ru_maxrss / 1024.0};
}

void BM_StartupToFirstPaint(benchmark::State& state) {
  std::vector<double> qelvora_ms, floor_ms, qelvora_cpu, floor_cpu, qelvora_mb, floor_mb;
  for (auto _ : state) {
    StartChild("floor");
    StartChild("qelvora");
    for (int run = 0; run < kRuns; ++run) {
      const Start floor = StartChild("floor");
      const Start qelvora = StartChild("qelvora");
      if (floor.milliseconds < 0 || qelvora.milliseconds < 0) {
        state.SkipWithError("a child did not start and paint");
        return;
      }
      floor_ms.push_back(floor.milliseconds);
      floor_cpu.push_back(floor.cpu_milliseconds);
      qelvora_cpu.push_back(qelvora.cpu_milliseconds);
      floor_mb.push_back(floor.peak_megabytes);
      qelvora_ms.push_back(qelvora.milliseconds);
      qelvora_mb.push_back(qelvora.peak_megabytes);
    }
  }
  const double qelvora_time = bench::Median(qelvora_ms), floor_time = bench::Median(floor_ms);
  const double qelvora_peak = bench::Median(qelvora_mb), floor_peak = bench::Median(floor_mb);
  state.counters["qelvora_ms"] = qelvora_time;
  state.counters["floor_ms"] = floor_time;
  state.counters["time_ratio"] = qelvora_time / floor_time;
  state.counters["qelvora_cpu_ms"] = bench::Median(qelvora_cpu);
  state.counters["floor_cpu_ms"] = bench::Median(floor_cpu);
  state.counters["qelvora_MB"] = qelvora_peak;
  state.counters["floor_MB"] = floor_peak;
  state.counters["extra_MB"] = qelvora_peak - floor_peak;
}
BENCHMARK(BM_StartupToFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qelvora

int main(int argc, char* argv[]) { return qelvora::bench::RunBenchmarksOrChild(argc, argv, qelvora::RunChild); }
