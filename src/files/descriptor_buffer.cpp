#include "files/descriptor_buffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace qelvora {
namespace {

constexpr std::size_t kBufferSize = 1 << 16;

long WriteSome(int descriptor, const char* data, std::size_t size) {
#ifdef _WIN32
  return _write(descriptor, data, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 30)));
#else
  return static_cast<long>(write(descriptor, data, std::min<std::size_t>(size, 1 << 30)));
#endif
}

}  // namespace

DescriptorBuffer::DescriptorBuffer(int descriptor) : descriptor_(descriptor), buffer_(kBufferSize) {
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

DescriptorBuffer::~DescriptorBuffer() { Drain(); }

// A short write is retried, so that the failure behind it, such as a full
// disk, gives its reason.
bool DescriptorBuffer::WriteOut(const char* data, std::size_t size) {
  while (error_ == 0 && size > 0) {
    const long count = WriteSome(descriptor_, data, size);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      error_ = count < 0 ? errno : EIO;
      break;
    }
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return error_ == 0;
}

bool DescriptorBuffer::Drain() {
  const bool written = WriteOut(pbase(), static_cast<std::size_t>(pptr() - pbase()));
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return written;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize DescriptorBuffer::xsputn(const char* data, std::streamsize size) {
  if (error_ != 0) return 0;
  const auto count = static_cast<std::size_t>(size);
  if (count <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), data, count);
    pbump(static_cast<int>(count));
    return size;
  }
  if (!Drain()) return 0;
  if (count < buffer_.size()) {
    std::memcpy(pptr(), data, count);
    pbump(static_cast<int>(count));
    return size;
  }
  return WriteOut(data, count) ? size : 0;
}

void DescriptorBuffer::Discard() {
  if (error_ == 0) error_ = EBADF;
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

int DescriptorBuffer::sync() { return Drain() ? 0 : -1; }

}  // namespace qelvora
