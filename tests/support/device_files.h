#pragma once

// Files that are not regular files, made in a test's own folder: a FIFO with
// a reader, a character device like the system's null or full device, a
// listening socket.

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

namespace qelvora::testing_support {

// Linux's memory devices: 1,3 discards what is written, 1,7 is always full.
inline constexpr unsigned kNullDevice = 3;
inline constexpr unsigned kFullDevice = 7;

// Makes a character device of the memory driver at path; false where the
// machine does not let the test make one (mknod needs root, and some
// containers refuse it even then).
inline bool MakeMemoryDevice(const std::filesystem::path& path, unsigned minor) {
  return mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}

// A FIFO at path and, on another thread, a reader that takes everything
// written to it until the writer closes it.
class FifoWithReader {
 public:
  explicit FifoWithReader(const std::filesystem::path& path) : path_(path) {
    if (mkfifo(path.c_str(), 0600) != 0) return;
    bytes_ = std::async(std::launch::async, [path] {
      std::string bytes;
      const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      char buffer[4096];
      for (ssize_t count; descriptor >= 0 && (count = read(descriptor, buffer, sizeof buffer)) > 0;) {
        bytes.append(buffer, static_cast<std::size_t>(count));
      }
      if (descriptor >= 0) close(descriptor);
      return bytes;
    });
  }
  ~FifoWithReader() { Release(); }
  FifoWithReader(const FifoWithReader&) = delete;
  FifoWithReader& operator=(const FifoWithReader&) = delete;

  bool Made() const { return bytes_.valid(); }
  // What the reader took; "<no writer>" when nothing opened the FIFO within
  // ten seconds, so a test that fails still ends.
  std::string Bytes() {
    if (!bytes_.valid()) return "<no FIFO>";
    if (bytes_.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      Release();
      bytes_.get();
      return "<no writer>";
    }
    return bytes_.get();
  }

 private:
  // Lets a reader still waiting for a writer go: a writer opens and closes.
  void Release() {
    if (!bytes_.valid() || bytes_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) return;
    const int descriptor = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) close(descriptor);
  }

  std::filesystem::path path_;
  std::future<std::string> bytes_;
};

// A FIFO at path and, on another thread, a writer that gives it bytes once
// a reader opens it, and gives up after ten seconds without one.
class FifoWithWriter {
 public:
  FifoWithWriter(const std::filesystem::path& path, std::string bytes) {
    if (mkfifo(path.c_str(), 0600) != 0) return;
    done_ = std::async(std::launch::async, [path, bytes = std::move(bytes)] {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      int descriptor = -1;
      while ((descriptor = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 &&
             std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      if (descriptor < 0) return false;
      fcntl(descriptor, F_SETFL, 0);  // blocking from here, so every byte is written
      std::size_t written = 0;
      for (ssize_t count; written < bytes.size() &&
                          (count = write(descriptor, bytes.data() + written, bytes.size() - written)) > 0;) {
        written += static_cast<std::size_t>(count);
      }
      close(descriptor);
      return written == bytes.size();
    });
  }
  bool Made() const { return done_.valid(); }
  // Whether a reader took every byte.
  bool Delivered() { return done_.valid() && done_.get(); }

 private:
  std::future<bool> done_;
};

// A socket bound at path, closed with the object; the name stays behind.
class BoundSocket {
 public:
  explicit BoundSocket(const std::filesystem::path& path) : descriptor_(socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bound_ = descriptor_ >= 0 && path.native().size() < sizeof address.sun_path &&
             bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~BoundSocket() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  BoundSocket(const BoundSocket&) = delete;
  BoundSocket& operator=(const BoundSocket&) = delete;
  bool Bound() const { return bound_; }

 private:
  int descriptor_;
  bool bound_ = false;
};

}  // namespace qelvora::testing_support
