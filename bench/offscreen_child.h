#pragma once

// The window benchmarks measure each opening in a new process: this program
// started again as `<self> --child <which>` on the offscreen platform, with
// its error output dropped, so that every paint is a true first one. The
// figures reported are the medians over those children.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace qelvora::bench {

// One child's environment, arguments and file actions, ready to spawn once.
class OffscreenChild {
 public:
  explicit OffscreenChild(const char* which) : name_(which) {
    environment_.emplace_back("QT_QPA_PLATFORM=offscreen");
    for (char** variable = environ; *variable != nullptr; ++variable) {
      if (std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0) environment_.emplace_back(*variable);
    }
    for (std::string& variable : environment_) envp_.push_back(variable.data());
    envp_.push_back(nullptr);
    argv_ = {self_.data(), flag_.data(), name_.data(), nullptr};
    posix_spawn_file_actions_init(&actions_);
    posix_spawn_file_actions_addopen(&actions_, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  ~OffscreenChild() {
    if (!spawned_) posix_spawn_file_actions_destroy(&actions_);
  }
  OffscreenChild(const OffscreenChild&) = delete;
  OffscreenChild& operator=(const OffscreenChild&) = delete;

  // For more file actions before the spawn.
  posix_spawn_file_actions_t* Actions() { return &actions_; }

  // Starts the child; 0, or the error posix_spawn gave.
  int Spawn(pid_t* child) {
    const int spawned = posix_spawn(child, "/proc/self/exe", &actions_, nullptr, argv_.data(), envp_.data());
    posix_spawn_file_actions_destroy(&actions_);
    spawned_ = true;
    return spawned;
  }

 private:
  std::vector<std::string> environment_;
  std::vector<char*> envp_;
  std::string self_ = "/proc/self/exe", flag_ = "--child", name_;
  std::vector<char*> argv_;
  posix_spawn_file_actions_t actions_;
  bool spawned_ = false;
};

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

// The program's main: one child's run under --child, else the benchmarks.
inline int RunBenchmarksOrChild(int argc, char* argv[], int (*run_child)(int, char*[], std::string_view)) {
  if (argc == 3 && std::string_view(argv[1]) == "--child") return run_child(argc, argv, argv[2]);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace qelvora::bench
