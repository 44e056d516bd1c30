#include "report/report_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "common/utf8.h"
#include "support/child_process.h"
#include "support/files.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

class WriteReportFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "report_writer_XXXXXX").string();
    ASSERT_NE(mkdtemp(name.data()), nullptr);
    folder_ = name;
  }
  void TearDown() override {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder_)) {
      if (entry.is_directory()) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }
    fs::remove_all(folder_);
  }
  // The message of the refusal; empty when the file was written.
  static std::u16string Write(const fs::path& path, std::string_view bytes) {
    const Outcome stop = WriteReportFile(path, bytes);
    return stop ? stop->message : u"";
  }

  fs::path folder_;
};

TEST_F(WriteReportFileTest, ReplacesTheFileAndKeepsItsPermissions) {
  const fs::path path = folder_ / "reading.txt";
  std::ofstream(path) << "an earlier report, longer than the new one";
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Write(path, "new\r\n"), u"");
  EXPECT_EQ(FileBytes(path), "new\r\n");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Snapshot(folder_).size(), 1u);
}

TEST_F(WriteReportFileTest, NewFileGetsTheUsualPermissions) {
  const mode_t mask = umask(022);
  umask(mask);
  const fs::path path = folder_ / "reading.txt";
  EXPECT_EQ(Write(path, "new\r\n"), u"");
  EXPECT_EQ(static_cast<mode_t>(fs::status(path).permissions()), 0666 & ~mask);
}

TEST_F(WriteReportFileTest, SymbolicLinkIsFollowedAndKept) {
  fs::create_directory(folder_ / "reports");
  const fs::path target = folder_ / "reports" / "reading.txt";
  std::ofstream(target) << "old";
  const fs::path link = folder_ / "latest.txt";
  fs::create_symlink(target, link);
  EXPECT_EQ(Write(link, "new\r\n"), u"");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(FileBytes(target), "new\r\n");
  EXPECT_EQ(Snapshot(folder_).size(), 3u);  // the folder, the file and the link
}

// Writes path from a child process as a user who cannot write to its folder
// (root is dropped to nobody, since root writes anywhere); the message.
std::u16string WriteAsUserWithoutFolderPermission(const fs::path& path) {
  return InChild([&] {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    const Outcome stop = WriteReportFile(path, "new\r\n");
    return stop ? stop->message : std::u16string(u"saved");
  });
}

// A safe replacement needs a new file beside the old one, so a report the
// user may write in a folder the user may not write to is refused, saying why.
TEST_F(WriteReportFileTest, FolderThatCannotBeWrittenIsNamed) {
  const fs::path locked = folder_ / "locked";
  fs::create_directory(locked);
  const fs::path existing = locked / "reading.txt";
  std::ofstream(existing) << "old";
  fs::permissions(existing, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const auto files = Snapshot(folder_);
  for (const fs::path& path : {existing, locked / "new.txt"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(WriteAsUserWithoutFolderPermission(path),
              u"無法存檔: " + FromUtf8(path.string()).value() + u"\nPermission denied\n存檔的資料夾必須可寫入: " +
                  FromUtf8(locked.string()).value());
    EXPECT_EQ(Snapshot(folder_), files);
  }
}

TEST_F(WriteReportFileTest, OtherFailuresGiveTheirReason) {
  struct Case {
    fs::path path;
    std::u16string_view reason;
  };
  fs::create_directory(folder_ / "folder");
  const Case cases[] = {
      {folder_ / "missing" / "reading.txt", u"No such file or directory"},
      {folder_ / "folder", u"Filename refers to a directory"},
  };
  const auto files = Snapshot(folder_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Write(c.path, "new\r\n"), u"無法存檔: " + FromUtf8(c.path.string()).value() + u"\n" + std::u16string(c.reason));
    EXPECT_EQ(Snapshot(folder_), files);
  }
}

}  // namespace
}  // namespace qelvora
