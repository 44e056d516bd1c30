// The companion window 卦象, from the menu entry to its first paint with the
// reading and the classic's texts of it (經文), against its anchor: a plain
// window of the same size, opened from the same moment, showing one label in
// each of the two faces at the companion's sizes. The target is 30 ms for
// the companion's median, on a machine where the anchor takes a few. Each
// measurement runs in a new child process on the offscreen platform, so the
// paint is a true first one: the worksheet window is shown and a reading cast
// first, then the clock starts, the menu entry (or the anchor) opens its
// window, and the clock stops once that window's first paint is done. The
// child prints the microseconds; the medians of both are reported with their
// ratio.
//
//   companion_bench                       the comparison
//   companion_bench --child companion     one opening of 卦象 (used by the comparison)
//   companion_bench --child anchor        one opening of the anchor

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/companion_window.h"
#include "app/main_window.h"
#include "qt_text/qt_text.h"
#include "offscreen_child.h"

namespace qelvora {
namespace {

constexpr int kRuns = 25;  // of each, after one warm-up of each

using Clock = std::chrono::steady_clock;

// Prints the time from start to the end of the first paint of window, then ends the process.
class StopAtFirstPaint : public QObject {
 public:
  explicit StopAtFirstPaint(Clock::time_point start) : start_(start) {}
  QWidget* window = nullptr;

  bool eventFilter(QObject* target, QEvent* event) override {
    if (event->type() == QEvent::Paint && !queued_ && window != nullptr) {
      auto* widget = qobject_cast<QWidget*>(target);
      if (widget != nullptr && widget->window() == window) {
        queued_ = true;
        // The whole window is painted in one pass: the queued call runs after it.
        QTimer::singleShot(0, [this] {
          const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start_).count();
          std::printf("%lld\n", static_cast<long long>(micros));
          std::fflush(stdout);
          std::_Exit(0);
        });
      }
    }
    return false;
  }

 private:
  Clock::time_point start_;
  bool queued_ = false;
};

QWidget* Anchor(const QWidget& beside) {
  auto* window = new QWidget(nullptr, Qt::Window);
  window->setFixedSize(600, 680);  // about the companion window's size
  const struct {
    QStringList faces;
    int pixels;
    int top;
  } labels[] = {
      {MingFaces(), 12, 24},
      {KaiFaces(), 19, 64},
  };
  for (const auto& label_font : labels) {
    auto* label = new QLabel(QStringLiteral("本卦　澤雷隨　互卦　風山漸"), window);
    QFont font;
    font.setFamilies(label_font.faces);
    font.setPixelSize(label_font.pixels);
    label->setFont(font);
    label->setGeometry(24, label_font.top, 400, 30);
  }
  window->move(beside.frameGeometry().topRight());
  window->show();
  return window;
}

int RunChild(int argc, char* argv[], std::string_view which) {
  QApplication app(argc, argv);
  MainWindow worksheet([] { return QDateTime(QDate(2007, 5, 3), QTime(9, 5, 7)); });
  worksheet.show();
  for (const char* button : {"Command3", "Command1", "Command2", "Command5"}) {
    worksheet.findChild<QPushButton*>(button)->click();
  }
  // The worksheet's own first paint is done before the clock starts.
  QTimer::singleShot(50, [&worksheet, which] {
    auto* stop = new StopAtFirstPaint(Clock::now());
    qApp->installEventFilter(stop);
    if (which == "companion") {
      worksheet.findChild<QAction*>("nreading")->trigger();
      stop->window = worksheet.findChild<CompanionWindow*>();
    } else {
      stop->window = Anchor(worksheet);
    }
  });
  QTimer::singleShot(10000, [] { std::_Exit(1); });
  return app.exec();
}

// One opening in a child; negative when the child failed.
double OpenInChild(const char* which) {
  bench::OffscreenChild spawn(which);
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  posix_spawn_file_actions_adddup2(spawn.Actions(), pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(spawn.Actions(), pipe_ends[0]);
  pid_t child = 0;
  const int spawned = spawn.Spawn(&child);
  close(pipe_ends[1]);
  std::string output;
  char buffer[64];
  for (ssize_t n; spawned == 0 && (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) output.append(buffer, n);
  close(pipe_ends[0]);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::atof(output.c_str()) / 1e3;
}

void BM_CompanionFirstPaint(benchmark::State& state) {
  std::vector<double> companion_ms, anchor_ms;
  for (auto _ : state) {
    OpenInChild("anchor");
    OpenInChild("companion");
    for (int run = 0; run < kRuns; ++run) {
      const double anchor = OpenInChild("anchor");
      const double companion = OpenInChild("companion");
      if (anchor < 0 || companion < 0) {
        state.SkipWithError("a child did not open and paint its window");
        return;
      }
      anchor_ms.push_back(anchor);
      companion_ms.push_back(companion);
    }
  }
  const double companion = bench::Median(companion_ms), anchor = bench::Median(anchor_ms);
  state.counters["companion_ms"] = companion;
  state.counters["anchor_ms"] = anchor;
  state.counters["time_ratio"] = companion / anchor;
  state.counters["companion_max_ms"] = *std::max_element(companion_ms.begin(), companion_ms.end());
}
BENCHMARK(BM_CompanionFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qelvora

int main(int argc, char* argv[]) { return qelvora::bench::RunBenchmarksOrChild(argc, argv, qelvora::RunChild); }
