// The command line's library as a program without Qt links it: no PDF writer
// given, --pdf is refused with a clear message and nothing written.

#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/files.h"

namespace qelvora {
namespace {

TEST(CommandLine, PdfWithoutAWriterIsRefusedAndNothingWritten) {
  const testing_support::TempFolder folder;
  const std::filesystem::path file = folder / "reading.pdf";
  std::istringstream in;
  std::ostringstream out, err;
  const CommandLineIo io{in, out, err, [](std::string_view) { return std::optional<std::string>(); },
                         [] { return MomentAt(Zone(), Instant{}); }};
  const int status =
      RunCommandLine({"qelvora-cli", "--date", "2024-03-05", "--time", "09:15", "--pdf", file.string()}, io);
  EXPECT_EQ(status, kExitRefused);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "qelvora-cli: --pdf needs Qt, which this build of qelvora-cli was made without\n");
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace qelvora
