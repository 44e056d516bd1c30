// What a journal survives: a process killed while it records, two programs
// recording at once, files that are no journal or a damaged one, a full disk
// and a folder that cannot be written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "common/utf8.h"
#include "journal/journal.h"
#include "journal_fixture.h"

extern char** environ;

namespace qelvora {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// journal_helper recording into `file` in a process of its own; the uids it
// has confirmed are read from its standard output.
class HelperProcess {
 public:
  HelperProcess(const fs::path& file, int count, const std::string& tag) {
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string count_text = std::to_string(count);
    const std::string file_text = file.string();
    char* argv[] = {const_cast<char*>(QELVORA_JOURNAL_HELPER), const_cast<char*>(file_text.c_str()),
                    const_cast<char*>(count_text.c_str()), const_cast<char*>(tag.c_str()), nullptr};
    if (posix_spawn(&pid_, QELVORA_JOURNAL_HELPER, &actions, nullptr, argv, environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = ::fdopen(fds[0], "r");
  }
  ~HelperProcess() {
    if (pid_ > 0) Kill();
    std::fclose(out_);
  }

  // The next uid the helper confirmed; none once it has ended.
  std::optional<std::string> NextUid() {
    char line[64];
    if (std::fgets(line, sizeof line, out_) == nullptr) return std::nullopt;
    std::string uid(line);
    if (!uid.empty() && uid.back() == '\n') uid.pop_back();
    return uid;
  }

  void Kill() {
    ::kill(pid_, SIGKILL);
    Wait();
  }
  // The exit status, as waitpid gives it.
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_ = -1;
  std::FILE* out_ = nullptr;
};

TEST(JournalReliability, KilledInTheMiddleOfABurstLosesNoConfirmedRecording) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  std::vector<std::string> confirmed;
  // Each round kills the helper at another moment of its work.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    HelperProcess helper(file, 0, "round" + std::to_string(round));
    const std::size_t wanted = confirmed.size() + 20 + 17 * static_cast<std::size_t>(round);
    while (confirmed.size() < wanted) {
      auto uid = helper.NextUid();
      ASSERT_TRUE(uid) << "the helper ended before it was killed";
      confirmed.push_back(*uid);
    }
    helper.Kill();

    Journal journal = OpenOrFail(file);
    EXPECT_TRUE(journal.CheckIntegrity().value());
    for (const std::string& uid : confirmed) EXPECT_TRUE(journal.GetByUid(uid)) << uid;
    EXPECT_GE(journal.Count().value(), static_cast<std::int64_t>(confirmed.size()));
    // It goes on taking recordings.
    EXPECT_TRUE(journal.Record(SampleReading(round)));
  }
}

TEST(JournalReliability, TwoProgramsRecordAtOnce) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  { Journal journal = OpenOrFail(file); }
  constexpr int kEach = 150;
  HelperProcess first(file, kEach, "甲");
  HelperProcess second(file, kEach, "乙");
  // And this process, in between.
  Journal journal = OpenOrFail(file);
  for (int n = 0; n < kEach; ++n) ASSERT_TRUE(journal.Record(SampleReading(n, u"丙"))) << n;
  EXPECT_EQ(first.Wait(), 0);
  EXPECT_EQ(second.Wait(), 0);

  EXPECT_EQ(journal.Count().value(), 3 * kEach);
  EXPECT_EQ(journal.CountMatching(u"甲 150").value(), 1);
  EXPECT_EQ(journal.CountMatching(u"乙 ").value(), kEach);
  EXPECT_TRUE(journal.CheckIntegrity().value());
}

TEST(JournalReliability, AJournalLockedTooLongIsBusyAndLosesNothing) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  Journal journal = OpenOrFail(file, {.busy_timeout = std::chrono::milliseconds(100)});
  ASSERT_TRUE(journal.Record(SampleReading(1)));

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto recorded = journal.Record(SampleReading(2));
  ASSERT_FALSE(recorded);
  EXPECT_EQ(recorded.error().kind, JournalError::Busy);
  EXPECT_EQ(recorded.error().message, u"占例簿「" + file.u16string() + u"」正由其他程式使用中，請稍後再試。");
  // Reading goes on while another program writes.
  EXPECT_EQ(journal.Count().value(), 1);
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_TRUE(journal.Record(SampleReading(3)));
  EXPECT_EQ(journal.Count().value(), 2);
}

// A journal with a few readings, closed, so that its file holds them all.
void MakeJournal(const fs::path& file, int readings) {
  Journal journal = OpenOrFail(file);
  for (int n = 0; n < readings; ++n) ASSERT_TRUE(journal.Record(SampleReading(n)));
}

// Writes `bytes` over the file from `offset` on.
void Overwrite(const fs::path& file, std::size_t offset, std::string_view bytes) {
  std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
  io.seekp(static_cast<std::streamoff>(offset));
  io.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(JournalReliability, NeverOverwritesAFileThatIsNoJournalOrIsDamaged) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
    JournalError kind;
  };
  const Case cases[] = {
      {"a text file", [](const fs::path& f) { WriteFile(f, "搬家吉凶\n"); }, JournalError::NotAJournal},
      {"a short file", [](const fs::path& f) { WriteFile(f, "SQLite"); }, JournalError::NotAJournal},
      {"another program's database",
       [](const fs::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE contacts (name TEXT); INSERT INTO contacts VALUES ('王')", nullptr, nullptr,
                      nullptr);
         sqlite3_close(db);
       },
       JournalError::NotAJournal},
      {"a journal whose header is garbled",
       [](const fs::path& f) {
         MakeJournal(f, 3);
         Overwrite(f, 16, std::string(84, '\xA5'));
       },
       JournalError::NotAJournal},
      {"a journal whose schema page is garbled",
       [](const fs::path& f) {
         MakeJournal(f, 3);
         Overwrite(f, 100, std::string(3000, '\x5A'));
       },
       JournalError::Damaged},
      {"a journal cut short",
       [](const fs::path& f) {
         MakeJournal(f, 300);
         fs::resize_file(f, 4096 + 100);
       },
       JournalError::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const auto file = folder / "journal.sqlite3";
    c.make(file);
    const std::string bytes = FileBytes(file);

    auto journal = Journal::Open(file);
    ASSERT_FALSE(journal);
    EXPECT_EQ(journal.error().kind, c.kind) << Utf8(journal.error().message);
    EXPECT_NE(journal.error().message.find(file.u16string()), std::u16string::npos);
    EXPECT_NE(journal.error().message.find(u"檔案未作任何更動"), std::u16string::npos);
    EXPECT_EQ(FileBytes(file), bytes);

    // A new journal beside it takes readings, and the old file stays as it was.
    const fs::path beside = FreeJournalPathBeside(file);
    EXPECT_EQ(beside.parent_path(), file.parent_path());
    Journal fresh = OpenOrFail(beside);
    EXPECT_TRUE(fresh.Record(SampleReading(1)));
    EXPECT_EQ(FileBytes(file), bytes);
  }
}

TEST(JournalReliability, DamageFoundAfterOpeningIsReportedAndNotWrittenOver) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  MakeJournal(file, 400);
  const auto size = fs::file_size(file);
  ASSERT_GT(size, 40000u);
  // Garble pages in the middle, where the readings' fields are.
  Overwrite(file, size / 2 - size / 8, std::string(size / 4, '\x33'));
  const std::string bytes = FileBytes(file);

  {
    auto journal = Journal::Open(file);
    if (!journal) {
      EXPECT_EQ(journal.error().kind, JournalError::Damaged);
    } else {
      EXPECT_FALSE(journal->CheckIntegrity().value());
      std::ostringstream out;
      auto exported = journal->Export(out, ExportFormat::JsonLines);
      ASSERT_FALSE(exported);
      EXPECT_EQ(exported.error().kind, JournalError::Damaged);
      EXPECT_NE(exported.error().message.find(u"已損毀"), std::u16string::npos);
    }
  }
  EXPECT_EQ(FileBytes(file), bytes);
}

TEST(JournalReliability, FullDiskGivesAMessageAndLosesNothing) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  MakeJournal(file, 0);
  const JournalOptions small{.max_page_count = 40};
  std::vector<std::string> confirmed;
  {
    Journal filling = OpenOrFail(file, small);
    for (int n = 0;; ++n) {
      auto recorded = filling.Record(SampleReading(n));
      if (!recorded) {
        EXPECT_EQ(recorded.error().kind, JournalError::DiskFull);
        EXPECT_EQ(recorded.error().message, u"占例簿「" + file.u16string() + u"」所在的磁碟已滿，占例簿未作任何更動。");
        break;
      }
      confirmed.push_back(recorded->row.uid);
      ASSERT_LT(n, 10000) << "the page limit was never reached";
    }
    ASSERT_GT(confirmed.size(), 5u);
  }
  {
    // Room for a short note; a note too long for the room left keeps the note before it.
    Journal journal = OpenOrFail(file, {.max_page_count = 44});
    const std::int64_t first = journal.GetByUid(confirmed[0]).value().row.id;
    ASSERT_TRUE(journal.SetNote(first, u"已搬"));
    EXPECT_EQ(journal.SetNote(first, std::u16string(200000, u'驗')).error().kind, JournalError::DiskFull);
    EXPECT_EQ(journal.Get(first).value().row.note, u"已搬");
    // An import that does not fit adds none of its readings.
    std::string lines;
    for (int n = 0; n < 50; ++n) {
      lines += R"({"uid":")" + std::string(28, 'a') + std::to_string(1000 + n) +
               R"(","recorded_at":"2024-03-05T06:07:09Z","question":")" + std::string(2000, 'q') + "\"}\n";
    }
    std::istringstream in(lines);
    EXPECT_EQ(journal.ImportJsonLines(in).error().kind, JournalError::DiskFull);
    EXPECT_EQ(journal.Count().value(), static_cast<std::int64_t>(confirmed.size()));
  }
  Journal journal = OpenOrFail(file);
  EXPECT_TRUE(journal.CheckIntegrity().value());
  EXPECT_EQ(journal.Count().value(), static_cast<std::int64_t>(confirmed.size()));
  for (const std::string& uid : confirmed) EXPECT_TRUE(journal.GetByUid(uid)) << uid;
}

// What the child of RealFullDiskGivesAMessageAndLosesNothing found, one number a line.
struct FullDiskReport {
  int failure_kind = -1;       // the JournalError of the recording that did not fit
  long confirmed = 0;          // recordings confirmed before it
  long found_after = -1;       // readings the journal holds when opened again, on the full disk
  long confirmed_found = -1;   // of them, the confirmed ones
  int sound = -1;              // 1 when SQLite finds the file sound
  long listed = -1;            // readings listed and exported by a journal opened only to read, on the full disk
  long exported = -1;
  int opened_to_write = -1;    // the JournalError of opening it to write on the full disk, or -1 when it opened
};

// Runs in a child process with a mount namespace of its own, so that a
// small file system can be mounted without touching the machine's.
FullDiskReport RecordUntilTheDiskIsFull(const fs::path& mount_point) {
  FullDiskReport report;
  if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
      ::mount("tmpfs", mount_point.c_str(), "tmpfs", 0, "size=1m") != 0) {
    return report;
  }
  const fs::path file = mount_point / "journal.sqlite3";
  std::vector<std::string> confirmed;
  {
    auto journal = Journal::Open(file);
    if (!journal) return report;
    for (int n = 0; n < 100000; ++n) {
      NewReading reading = SampleReading(n, u"搬家吉凶" + std::u16string(200, u'問'));
      auto recorded = journal->Record(reading);
      if (!recorded) {
        report.failure_kind = static_cast<int>(recorded.error().kind);
        break;
      }
      confirmed.push_back(recorded->row.uid);
    }
  }
  report.confirmed = static_cast<long>(confirmed.size());
  {
    // Every byte of the disk taken, then the journal read as a user would.
    std::ofstream filler(mount_point / "filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  {
    auto reading = Journal::Open(file, {.read_only = true});
    if (reading) {
      std::ostringstream out;
      report.listed = static_cast<long>(reading->List({std::nullopt, 1000}).value_or({}).size());
      report.exported = static_cast<long>(reading->Export(out, ExportFormat::JsonLines).value_or(-1));
    }
    auto writing = Journal::Open(file);
    report.opened_to_write = writing ? -1 : static_cast<int>(writing.error().kind);
  }
  std::filesystem::remove(mount_point / "filler");
  auto journal = Journal::Open(file);
  if (!journal) return report;
  report.found_after = static_cast<long>(journal->Count().value_or(-1));
  report.confirmed_found = static_cast<long>(
      std::count_if(confirmed.begin(), confirmed.end(), [&](const std::string& uid) { return journal->GetByUid(uid).has_value(); }));
  report.sound = journal->CheckIntegrity().value_or(false) ? 1 : 0;
  return report;
}

TEST(JournalReliability, RealFullDiskGivesAMessageAndLosesNothing) {
  TempFolder folder;
  const fs::path mount_point = folder.Path() / "small-disk";
  fs::create_directories(mount_point);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    const FullDiskReport report = RecordUntilTheDiskIsFull(mount_point);
    const std::string text = std::to_string(report.failure_kind) + ' ' + std::to_string(report.confirmed) + ' ' +
                             std::to_string(report.found_after) + ' ' + std::to_string(report.confirmed_found) + ' ' +
                             std::to_string(report.sound) + ' ' + std::to_string(report.listed) + ' ' +
                             std::to_string(report.exported) + ' ' + std::to_string(report.opened_to_write);
    [[maybe_unused]] const auto written = ::write(fds[1], text.data(), text.size());
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string text(256, '\0');
  const auto got = ::read(fds[0], text.data(), text.size());
  ::close(fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_GT(got, 0);
  text.resize(static_cast<std::size_t>(got));
  std::istringstream in(text);
  FullDiskReport report;
  in >> report.failure_kind >> report.confirmed >> report.found_after >> report.confirmed_found >> report.sound >>
      report.listed >> report.exported >> report.opened_to_write;
  if (report.failure_kind == -1 && report.confirmed == 0) GTEST_SKIP() << "cannot mount a small file system here";

  EXPECT_EQ(report.failure_kind, static_cast<int>(JournalError::DiskFull));
  EXPECT_GT(report.confirmed, 5);
  EXPECT_EQ(report.found_after, report.confirmed);
  EXPECT_EQ(report.confirmed_found, report.confirmed);
  EXPECT_EQ(report.sound, 1);
  // On the full disk reading goes on, and what cannot be opened to write says so in words.
  EXPECT_EQ(report.listed, std::min(report.confirmed, 1000L));
  EXPECT_EQ(report.exported, report.confirmed);
  EXPECT_TRUE(report.opened_to_write == -1 || report.opened_to_write == static_cast<int>(JournalError::DiskFull))
      << report.opened_to_write;
}

// Lets file permissions bind this thread even when it runs as root, for as
// long as it lives: takes the capabilities that override them out of the
// effective set, and puts them back.
class PermissionsBind {
 public:
  PermissionsBind() {
    header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
      reduced[capability / 32].effective &= ~(1u << (capability % 32));
    }
    changed_ = ::syscall(SYS_capset, &header_, reduced) == 0;
  }
  ~PermissionsBind() {
    if (changed_) ::syscall(SYS_capset, &header_, saved_);
  }
  PermissionsBind(const PermissionsBind&) = delete;
  PermissionsBind& operator=(const PermissionsBind&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2]{};
  bool changed_ = false;
};

TEST(JournalReliability, ReadOnlyFolderOrFileGivesAMessageAndLosesNothing) {
  TempFolder folder;
  const fs::path locked = folder.Path() / "locked";
  fs::create_directories(locked);
  const auto file = locked / "journal.sqlite3";
  MakeJournal(file, 5);
  const std::string bytes = FileBytes(file);

  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  {
    PermissionsBind bind;
    auto fresh = Journal::Open(locked / "new.sqlite3");
    ASSERT_FALSE(fresh);
    EXPECT_EQ(fresh.error().kind, JournalError::ReadOnly);
    EXPECT_EQ(fresh.error().message, u"占例簿「" + (locked / "new.sqlite3").u16string() + u"」無法寫入：檔案或資料夾唯讀，或沒有權限。");
    EXPECT_FALSE(fs::exists(locked / "new.sqlite3"));

    auto existing = Journal::Open(file);
    if (existing) {
      EXPECT_EQ(existing->Record(SampleReading(9)).error().kind, JournalError::ReadOnly);
    } else {
      EXPECT_EQ(existing.error().kind, JournalError::ReadOnly) << Utf8(existing.error().message);
    }
  }
  fs::permissions(locked, fs::perms::owner_all);
  EXPECT_EQ(FileBytes(file), bytes);

  fs::permissions(file, fs::perms::owner_read);
  {
    PermissionsBind bind;
    auto read_only = Journal::Open(file);
    ASSERT_FALSE(read_only);
    EXPECT_EQ(read_only.error().kind, JournalError::ReadOnly);
  }
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(FileBytes(file), bytes);
  EXPECT_EQ(OpenOrFail(file).Count().value(), 5);
}

TEST(JournalReliability, EveryFileOfTheJournalIsTheUsersAlone) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  const mode_t before = ::umask(0);
  Journal journal = OpenOrFail(file);
  ASSERT_TRUE(journal.Record(SampleReading(1)));
  ::umask(before);
  for (const char* suffix : {"", "-wal", "-shm"}) {
    SCOPED_TRACE(suffix);
    struct stat info {};
    ASSERT_EQ(::stat((file.string() + suffix).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
}

}  // namespace
}  // namespace qelvora
