#pragma once

// An output stream over a file descriptor that keeps its first failure, for
// standard output and the files the safe writer makes: std::ostream alone
// says only that a write failed, and a message must say why (磁碟已滿).

#include <streambuf>
#include <vector>

namespace qelvora {

// Buffers what is written and hands it to the descriptor in large pieces, a
// piece of a buffer's size or more directly. Once a write fails nothing more
// is written, the stream goes bad, and Error() holds the system's error
// number. The descriptor stays open: its owner closes it.
class DescriptorBuffer : public std::streambuf {
 public:
  explicit DescriptorBuffer(int descriptor);
  ~DescriptorBuffer() override;  // writes what is buffered
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

  // The error number of the first write that failed; 0 while all went out.
  int Error() const { return error_; }
  // Drops what is buffered and writes nothing more, for a descriptor about to
  // be closed without its bytes.
  void Discard();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  bool WriteOut(const char* data, std::size_t size);
  bool Drain();

  int descriptor_;
  int error_ = 0;
  std::vector<char> buffer_;
};

}  // namespace qelvora
