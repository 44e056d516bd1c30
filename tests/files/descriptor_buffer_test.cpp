// Output over a descriptor: every byte reaches it in order whatever the size
// of the pieces, and the first failure is kept with its reason.

#include "files/descriptor_buffer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <ostream>
#include <string>

#include "support/device_files.h"
#include "support/files.h"

namespace qelvora {
namespace {

using namespace testing_support;

TEST(DescriptorBuffer, PiecesOfEverySizeArriveInOrder) {
  const TempFolder folder;
  const auto path = folder / "out";
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(descriptor, 0);
  std::string expected;
  {
    DescriptorBuffer buffer(descriptor);
    std::ostream out(&buffer);
    for (const std::size_t size : {1u, 7u, 65535u, 1u, 65536u, 200000u, 3u}) {
      const std::string piece(size, static_cast<char>('a' + size % 26));
      out << piece;
      expected += piece;
      out.put('|');
      expected += '|';
    }
    out.flush();
    EXPECT_TRUE(out.good());
    EXPECT_EQ(buffer.Error(), 0);
  }
  close(descriptor);
  EXPECT_EQ(FileBytes(path), expected);
}

TEST(DescriptorBuffer, KeepsTheFirstFailure) {
  const TempFolder folder;
  const auto full = folder / "full";
  if (!MakeMemoryDevice(full, kFullDevice)) GTEST_SKIP() << "this machine does not let the test make a device";
  const int descriptor = open(full.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(descriptor, 0);
  DescriptorBuffer buffer(descriptor);
  std::ostream out(&buffer);
  out << "a line\n";
  EXPECT_TRUE(out.good()) << "held until flushed";
  out.flush();
  EXPECT_FALSE(out.good());
  EXPECT_EQ(buffer.Error(), ENOSPC);
  out.clear();
  out << std::string(100000, 'x') << std::flush;
  EXPECT_FALSE(out.good());
  EXPECT_EQ(buffer.Error(), ENOSPC);
  close(descriptor);
}

TEST(DescriptorBuffer, ClosedDescriptorIsBadDescriptor) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  close(ends[1]);  // a number no longer open
  DescriptorBuffer buffer(ends[1]);
  std::ostream out(&buffer);
  out << "text" << std::flush;
  EXPECT_FALSE(out.good());
  EXPECT_EQ(buffer.Error(), EBADF);
}

}  // namespace
}  // namespace qelvora
