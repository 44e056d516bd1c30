// The safe writer on the kinds of files a path can name: a regular file is
// replaced whole, a device or a FIFO written in place, a symbolic link judged
// by what it names, and a directory, a socket or a dangling link refused with
// nothing changed.

#include "files/safe_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <future>
#include <ostream>
#include <string>

#include "support/device_files.h"
#include "support/files.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

std::u16string ReasonOrNothing(const std::optional<WriteFailure>& failure) {
  return failure ? ReasonOf(*failure) : u"";
}

mode_t ModeOf(const fs::path& path) {
  struct stat status;
  return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A private file is 0600 however the umask stands and whatever the file it
// replaces allowed; a usual one follows the umask and keeps a replaced mode.
TEST(SafeFile, AccessOfNewAndReplacedFiles) {
  struct Case {
    const char* what;
    FileAccess access;
    mode_t umask_value;
    std::optional<mode_t> earlier;  // the mode of the file replaced; none for a new file
    mode_t expected;
  };
  const Case cases[] = {
      {"usual, new", FileAccess::Usual, 022, std::nullopt, 0644},
      {"usual, new, open umask", FileAccess::Usual, 0, std::nullopt, 0666},
      {"usual, replaced", FileAccess::Usual, 022, 0640, 0640},
      {"private, new, open umask", FileAccess::OwnerOnly, 0, std::nullopt, 0600},
      {"private, new, umask that takes the owner's write", FileAccess::OwnerOnly, 0277, std::nullopt, 0600},
      {"private, replacing a readable file", FileAccess::OwnerOnly, 022, 0644, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder folder;
    const fs::path path = folder / "export.csv";
    if (c.earlier) {
      WriteFile(path, "earlier");
      chmod(path.c_str(), *c.earlier);
    }
    const mode_t before = umask(c.umask_value);
    const std::optional<WriteFailure> failure = WriteWholeFile(path, "new", c.access);
    umask(before);
    EXPECT_EQ(ReasonOrNothing(failure), u"");
    EXPECT_EQ(FileBytes(path), "new");
    EXPECT_EQ(ModeOf(path), c.expected);
    EXPECT_EQ(Snapshot(folder.Path()).size(), 1u) << "no file left beside";
  }
}

TEST(SafeFile, StreamedWriteReplacesOnlyWhenFinished) {
  const TempFolder folder;
  const fs::path path = folder / "journal.jsonl";
  WriteFile(path, "earlier");
  {
    Result<FileWrite, WriteFailure> file = FileWrite::Open(path);
    ASSERT_TRUE(file.has_value());
    file->Stream() << "half of an export";
  }  // dropped unfinished
  EXPECT_EQ(Snapshot(folder.Path()), (std::map<fs::path, std::string>{{path, "earlier"}}));

  Result<FileWrite, WriteFailure> file = FileWrite::Open(path);
  ASSERT_TRUE(file.has_value());
  const std::string line(1000, 'x');
  for (int i = 0; i < 300; ++i) file->Stream() << line << '\n';  // more than the stream holds at once
  EXPECT_EQ(FileBytes(path), "earlier");
  EXPECT_EQ(ReasonOrNothing(file->Finish()), u"");
  EXPECT_EQ(FileBytes(path).size(), 300u * 1001u);
  EXPECT_EQ(Snapshot(folder.Path()).size(), 1u);
}

TEST(SafeFile, FifoIsWrittenInPlace) {
  const TempFolder folder;
  const fs::path fifo = folder / "pipe";
  FifoWithReader reader(fifo);
  ASSERT_TRUE(reader.Made());
  const fs::path link = folder / "to-pipe";
  fs::create_symlink(fifo, link);  // a link is judged by what it names
  EXPECT_EQ(ReasonOrNothing(WriteWholeFile(link, "報告\r\n")), u"");
  EXPECT_EQ(reader.Bytes(), "報告\r\n");
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Snapshot(folder.Path()).size(), 2u) << "nothing made beside the FIFO";
}

TEST(SafeFile, CharacterDeviceIsWrittenInPlaceAndAFullOneSaysSo) {
  const TempFolder folder;
  const fs::path null_device = folder / "null";
  const fs::path full_device = folder / "full";
  if (!MakeMemoryDevice(null_device, kNullDevice) || !MakeMemoryDevice(full_device, kFullDevice)) {
    GTEST_SKIP() << "this machine does not let the test make a device: " << std::strerror(errno);
  }
  EXPECT_EQ(ReasonOrNothing(WriteWholeFile(null_device, "report")), u"");
  const std::optional<WriteFailure> full = WriteWholeFile(full_device, "report");
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->error, ENOSPC);
  EXPECT_EQ(ReasonOf(*full), u"磁碟已滿");
  for (const fs::path& device : {null_device, full_device}) {
    EXPECT_TRUE(fs::is_character_file(device)) << device;
  }
  EXPECT_EQ(Snapshot(folder.Path()).size(), 2u);
}

TEST(SafeFile, WhatCannotBeWrittenIsRefusedAndLeftAsItWas) {
  const TempFolder folder;
  fs::create_directory(folder / "folder");
  fs::create_symlink(folder / "folder", folder / "to-folder");
  fs::create_symlink(folder / "gone.txt", folder / "dangling");
  const BoundSocket socket(folder / "socket");
  ASSERT_TRUE(socket.Bound());
  struct Case {
    const char* name;
    WriteFailure::Kind kind;
    std::u16string reason;
  };
  const Case cases[] = {
      {"folder", WriteFailure::Kind::Folder, u"Filename refers to a directory"},
      {"to-folder", WriteFailure::Kind::Folder, u"Filename refers to a directory"},
      {"socket", WriteFailure::Kind::Socket, u"Filename refers to a socket"},
      {"dangling", WriteFailure::Kind::DanglingLink,
       u"Filename is a symbolic link to a missing file: " + DisplayPath(folder / "gone.txt")},
      {"missing/report.txt", WriteFailure::Kind::System, u"No such file or directory"},
  };
  const auto before = Snapshot(folder.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<WriteFailure> failure = WriteWholeFile(folder / c.name, "report");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, c.kind);
    EXPECT_EQ(ReasonOf(*failure), c.reason);
    EXPECT_EQ(Snapshot(folder.Path()), before);
    EXPECT_FALSE(fs::exists(folder / "gone.txt"));
  }
}

TEST(SafeFile, PathsAreBytesAndShownEscaped) {
  const TempFolder folder;
  const fs::path big5 = folder / "\xA5\x65\xB0\xDD.txt";  // 占問 in Big5: no UTF-8
  EXPECT_EQ(ReasonOrNothing(WriteWholeFile(big5, "report")), u"");
  EXPECT_EQ(FileBytes(big5), "report");
  EXPECT_EQ(Snapshot(folder.Path()).begin()->first, big5) << "the very bytes, not U+FFFD";
  EXPECT_EQ(DisplayPath(fs::path("a\nb/\xA5\x65.txt")), u"a\\nb/\\xA5e.txt");
}

}  // namespace
}  // namespace qelvora
