// Where qelvora-cli meets the outside: a report's target that is no regular
// file, a standard output that fails or was never open, paths that are not
// UTF-8, batch input from a pipe or a FIFO, lines too long to hold, and usage
// errors that quote what the user typed. All made in the test's own folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/moments.h"
#include "support/child_process.h"
#include "support/device_files.h"
#include "support/text.h"
#include "window_reading.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Json = nlohmann::json;

const std::vector<std::string> kReading{"--date", "2024-03-05", "--time", "14:07:09"};

std::vector<std::string> With(std::vector<std::string> arguments, std::initializer_list<std::string> more) {
  arguments.insert(arguments.end(), more);
  return arguments;
}

std::string WindowBytes(const TempFolder& scratch) {
  MemoryWorksheet sheet = WindowReading(ChinaClock(std::chrono::year{2024} / 3 / 5, 14, 7, 9), std::nullopt);
  return WindowReportBytes(sheet, scratch);
}

std::string CannotSave(const fs::path& path, const std::string& reason) {
  return "無法存檔: " + path.string() + "\n" + reason + "\n";
}

TEST(CliReportTarget, FifoIsWrittenInPlaceAndWhatCannotBeWrittenIsRefused) {
  const TempFolder scratch;
  const std::string report = WindowBytes(scratch);
  const TempFolder folder;
  {
    FifoWithReader reader(folder / "pipe");
    ASSERT_TRUE(reader.Made());
    fs::create_symlink(folder / "pipe", folder / "to-pipe");
    const auto run = RunCli(With(kReading, {"--report", (folder / "to-pipe").string()}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(reader.Bytes(), report);
  }
  fs::create_directory(folder / "folder");
  fs::create_symlink(folder / "gone.txt", folder / "dangling");
  const BoundSocket socket(folder / "socket");
  ASSERT_TRUE(socket.Bound());
  struct Case {
    const char* name;
    std::string reason;
  };
  const Case refused[] = {
      {"folder", "Filename refers to a directory"},
      {"socket", "Filename refers to a socket"},
      {"dangling", "Filename is a symbolic link to a missing file: " + (folder / "gone.txt").string()},
  };
  const auto before = Snapshot(folder.Path());
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    const auto run = RunCli(With(kReading, {"--report", (folder / c.name).string()}));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, CannotSave(folder / c.name, c.reason));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Snapshot(folder.Path()), before) << "nothing replaced, nothing made";
  }
}

TEST(CliReportTarget, CharacterDeviceIsWrittenInPlace) {
  const TempFolder folder;
  if (!MakeMemoryDevice(folder / "null", kNullDevice) || !MakeMemoryDevice(folder / "full", kFullDevice)) {
    GTEST_SKIP() << "this machine does not let the test make a device";
  }
  const auto to_null = RunCli(With(kReading, {"--report", (folder / "null").string()}));
  EXPECT_EQ(to_null.status, 0) << to_null.err;
  const auto to_full = RunCli(With(kReading, {"--report", (folder / "full").string()}));
  EXPECT_EQ(to_full.status, 1);
  EXPECT_EQ(to_full.err, CannotSave(folder / "full", "磁碟已滿"));
  EXPECT_EQ(to_full.out, "");
  EXPECT_TRUE(fs::is_character_file(folder / "null") && fs::is_character_file(folder / "full"));
}

// The journal's export goes through the same writer as the report.
TEST(CliExportTarget, FifoIsWrittenInPlaceAndALinkToNothingIsRefused) {
  const TempFolder folder;
  const std::map<std::string, std::string> environment{{"QELVORA_JOURNAL", (folder / "journal.sqlite3").string()}};
  ASSERT_EQ(RunCli(With(kReading, {"--record", "問"}), {}, environment).status, 0);
  const std::string exported = RunCli({"journal", "export"}, {}, environment).out;
  ASSERT_FALSE(exported.empty());
  {
    FifoWithReader reader(folder / "pipe");
    ASSERT_TRUE(reader.Made());
    const auto run = RunCli({"journal", "export", "--output", (folder / "pipe").string()}, {}, environment);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(reader.Bytes(), exported);
  }
  fs::create_symlink(folder / "gone.jsonl", folder / "dangling");
  const auto before = Snapshot(folder.Path());
  const auto run = RunCli({"journal", "export", "--output", (folder / "dangling").string()}, {}, environment);
  EXPECT_EQ(run.status, 1);
  EXPECT_THAT(run.err, ::testing::HasSubstr((folder / "dangling").string()));
  EXPECT_THAT(run.err, ::testing::HasSubstr("symbolic link to a missing file"));
  EXPECT_EQ(Snapshot(folder.Path()), before);
}

// Every command's output checked and flushed: one message, status 1, also
// for --help and the journal's commands.
TEST(CliStandardOutput, FullOutputIsToldOnceWithStatusOne) {
  const TempFolder folder;
  if (!MakeMemoryDevice(folder / "full", kFullDevice)) GTEST_SKIP() << "this machine does not let the test make a device";
  const std::string journal = (folder / "journal.sqlite3").string();
  const std::map<std::string, std::string> environment{{"QELVORA_JOURNAL", journal}};
  ASSERT_EQ(RunCli(With(kReading, {"--record", "問"}), {}, environment).status, 0);
  struct Case {
    std::vector<std::string> arguments;
    std::string input;
  };
  const Case cases[] = {
      {kReading, ""},
      {With(kReading, {"--format", "json"}), ""},
      {With(kReading, {"--report", "-"}), ""},
      {{"--batch", "-"}, "2024-03-05 10:00\n2024-03-05 11:00 5 3\n"},
      {{"--help"}, ""},
      {{"journal", "list"}, ""},
      {{"journal", "export"}, ""},
  };
  const Output full{"> " + Quoted((folder / "full").string())};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const auto run = RunCli(c.arguments, c.input, environment, full);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "無法寫出: 磁碟已滿\n");
  }
}

TEST(CliStandardOutput, ClosedOutputFailsAndLendsItsNumberToNoFile) {
  const TempFolder folder;
  const std::string journal = (folder / "journal.sqlite3").string();
  const std::map<std::string, std::string> environment{{"QELVORA_JOURNAL", journal}};
  const Output closed{">&-"};
  const auto reading = RunCli(With(kReading, {"--report", (folder / "report.txt").string()}), {}, {}, closed);
  EXPECT_EQ(reading.status, 1);
  EXPECT_EQ(reading.err, "無法寫出: Bad file descriptor\n");
  const TempFolder scratch;
  EXPECT_EQ(FileBytes(folder / "report.txt"), WindowBytes(scratch)) << "the reading's text went nowhere else";

  // The journal, opened while standard output is closed, must not be where
  // the text goes; and a reading not printed is not recorded, said once.
  const auto recorded = RunCli(With(kReading, {"--record", "問"}), {}, environment, closed);
  EXPECT_EQ(recorded.status, 1);
  EXPECT_EQ(recorded.err, "無法寫出: Bad file descriptor\n");
  const auto listed = RunCli({"journal", "list"}, {}, environment);
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, "");
}

TEST(CliPaths, AreBytesAndShownEscaped) {
  const TempFolder folder;
  const std::string big5 = "\xA5\x65\xB0\xDD";  // 占問 in Big5, which is no UTF-8
  const fs::path report = folder / (big5 + ".txt");
  const auto run = RunCli(With(kReading, {"--report", report.string()}));
  EXPECT_EQ(run.status, 0) << run.err;
  const TempFolder scratch;
  EXPECT_EQ(FileBytes(report), WindowBytes(scratch));
  EXPECT_EQ(Snapshot(folder.Path()).size(), 1u) << "that very name, not one with U+FFFD";

  WriteFile(folder / (big5 + ".lines"), "2024-03-05 10:00\n");
  const auto batch = RunCli({"--batch", (folder / (big5 + ".lines")).string()});
  EXPECT_EQ(batch.status, 0) << batch.err;
  EXPECT_EQ(LinesOf(batch.out).size(), 1u);

  const auto missing = RunCli({"--batch", (folder / (big5 + "\n.missing")).string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "qelvora-cli: cannot read \"" + folder.Path().string() +
                             "/\\xA5e\\xB0\\xDD\\n.missing\": No such file or directory\n");
}

TEST(CliBatchInput, PipeAndFifoAreReadAndAFolderIsNot) {
  const TempFolder folder;
  const std::string lines = "2024-03-05 10:00\n2024-03-05 11:00 5 3\n";
  // bash's <(command) hands the program a pipe of its own making to read.
  const std::string command = "bash -c " + Quoted(Quoted(QELVORA_CLI) + " --batch <(printf " + Quoted(lines) + ")") +
                              " > " + Quoted((folder / "out").string());
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(FileBytes(folder / "out"), RunCli({"--batch", "-"}, lines).out);

  FifoWithWriter writer(folder / "fifo", lines);
  ASSERT_TRUE(writer.Made());
  const auto from_fifo = RunCli({"--batch", (folder / "fifo").string()});
  EXPECT_EQ(from_fifo.status, 0) << from_fifo.err;
  EXPECT_TRUE(writer.Delivered());
  EXPECT_EQ(from_fifo.out, FileBytes(folder / "out"));

  const auto from_folder = RunCli({"--batch", folder.Path().string()});
  EXPECT_EQ(from_folder.status, 1);
  EXPECT_EQ(from_folder.err, "qelvora-cli: cannot read \"" + folder.Path().string() + "\": Is a directory\n");
  EXPECT_EQ(from_folder.out, "");
}

TEST(CliBatchInput, LineLongerThan64KiBIsRefusedByNumberAndTheRestGoesOn) {
  const std::string longest(65536, 'x');
  const std::string input = "2024-03-05 10:00\n" + longest + "\n" + longest + "x\n" + "2024-03-05 10:00 " +
                            std::string(70000, '1') + "\n" + longest + "xx" + "\n2024-03-05 11:00";
  const auto run = RunCli({"--batch", "-"}, input);
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> answers = LinesOf(run.out);
  ASSERT_EQ(answers.size(), 6u) << run.out.substr(0, 400);
  const Json too_long = "the line is longer than 65536 bytes";
  EXPECT_TRUE(Json::parse(answers[0]).contains("solar"));
  EXPECT_EQ(Json::parse(answers[1])["line"], 2);
  EXPECT_NE(Json::parse(answers[1])["error"], too_long) << "65536 bytes is a line, if no reading";
  for (const int line : {3, 4, 5}) {
    EXPECT_EQ(Json::parse(answers[static_cast<std::size_t>(line - 1)]), (Json{{"line", line}, {"error", too_long}}));
  }
  EXPECT_EQ(Json::parse(answers[5])["solar"]["hour"], 11) << "a last line without its line feed";
}

// The peak memory of the command run through the shell, in kilobytes.
long PeakKilobytes(const std::string& command) {
  const std::u16string peak = InChild([&] {
    if (std::system(command.c_str()) == -1) return std::u16string(u"no shell");
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const std::string text = std::to_string(usage.ru_maxrss);
    return std::u16string(text.begin(), text.end());
  });
  return std::atol(Utf8(peak).c_str());
}

TEST(CliBatchInput, MemoryStaysFlatOnALineWithoutEnd) {
  const TempFolder folder;
  const std::string cli = Quoted(QELVORA_CLI) + " --batch - > " + Quoted((folder / "out").string());
  const long small = PeakKilobytes("printf '2024-03-05 10:00\\n' | " + cli);
  const long huge = PeakKilobytes("yes x | tr -d '\\n' | head -c 67108864 | " + cli);  // 64 MiB in one line
  ASSERT_GT(small, 0);
  ASSERT_GT(huge, 0);
  EXPECT_LT(huge, small + 8 * 1024) << "kilobytes at most: " << small << " for a line, " << huge << " for 64 MiB";
  EXPECT_EQ(FileBytes(folder / "out"), "{\"line\":1,\"error\":\"the line is longer than 65536 bytes\"}\n");
}

// What a usage error quotes is shown escaped: one line, nothing a terminal acts on.
TEST(CliUsage, ErrorsShowWhatTheyQuoteEscaped) {
  struct Case {
    std::vector<std::string> arguments;
    std::string shown;
  };
  const Case cases[] = {
      {{"--date", "2024-01-01\x1B[2J", "--time", "10:00"}, "\"2024-01-01\\x1B[2J\" is no date"},
      {{"--now", "--bogus\nline"}, "--bogus\\nline"},
      {{"--now", "--format", "json\r"}, "json\\r"},
      {{"--now", "--numbers", "1", "\xE2\x80\xAE" "2"}, "\"\\u{202E}2\" is no number"},
      {{"--now", "--numbers", "1", "\xA5\x65"}, "\"\\xA5e\" is no number"},
      {{"--now", "--report", ""}, "--report: give a file, or - for standard output"},
      {{"--batch", ""}, "--batch: give a file, or - for standard input"},
      {{"journal", "export", "--output", ""}, "--output: give a file, or - for standard output"},
      {{"journal", "import", ""}, "FILE: give a file, or - for standard input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const auto run = RunCli(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.err, ::testing::HasSubstr(c.shown));
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find_first_of(std::string("\x1B\r\x07\t", 4)), std::string::npos);
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line";
    EXPECT_EQ(run.err.find("\xE2\x80\xAE"), std::string::npos);
  }
}

}  // namespace
}  // namespace qelvora
