#pragma once

// A piece of a test run in a forked child, for what must not touch the test's
// own process: a user dropped to nobody, a limit on the size of files. POSIX
// only; the Windows build compiles none of its users.

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace qelvora::testing_support {

// Runs body() in a child process and returns the text it returned there;
// "no pipe" or "the child failed" when it did not run to its end.
template <class Body>
std::u16string InChild(Body body) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return u"no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    const std::u16string result = body();
    const auto written = write(pipe_ends[1], result.data(), result.size() * sizeof(char16_t));
    _exit(written == static_cast<ssize_t>(result.size() * sizeof(char16_t)) ? 0 : 1);
  }
  close(pipe_ends[1]);
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  close(pipe_ends[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return u"the child failed";
  }
  return std::u16string(reinterpret_cast<const char16_t*>(bytes.data()), bytes.size() / sizeof(char16_t));
}

}  // namespace qelvora::testing_support
