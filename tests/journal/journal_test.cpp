#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "journal/journal.h"
#include "journal/text_codec.h"
#include "journal_fixture.h"

namespace qelvora {
namespace {

using testing_support::At;
using testing_support::FileBytes;
using testing_support::OpenOrFail;
using testing_support::SampleReading;
using testing_support::TempFolder;
using testing_support::Utf8;

// One value of the file, read by SQLite directly rather than through the journal.
std::int64_t PeekNumber(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  std::int64_t value = -1;
  if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return value;
}

TEST(Journal, GivesBackExactlyWhatWasRecorded) {
  TempFolder folder;
  Journal journal = OpenOrFail(folder / "journal.sqlite3");
  NewReading reading = SampleReading(7, u"𠀋 婚事可成否？\n\"第二行\", 含逗號");
  reading.fields[IndexOf(Field::Text11)] = u"    3";  // a leap month keeps its four blanks
  auto recorded = journal.Record(reading);
  ASSERT_TRUE(recorded) << Utf8(recorded.error().message);
  auto other = journal.Record(SampleReading(8));
  ASSERT_TRUE(other);

  EXPECT_THAT(recorded->row.uid, testing::MatchesRegex("[0-9a-f]{32}"));
  EXPECT_NE(recorded->row.uid, other->row.uid);
  EXPECT_EQ(recorded->row.question, reading.question);
  EXPECT_EQ(recorded->row.summary, reading.summary);
  EXPECT_EQ(recorded->row.recorded_at, reading.recorded_at);
  EXPECT_EQ(recorded->row.recorded_local, reading.recorded_local);
  EXPECT_EQ(recorded->row.note, u"");
  EXPECT_EQ(recorded->fields, reading.fields);
  EXPECT_EQ(recorded->analysis_json, reading.analysis_json);

  auto by_id = journal.Get(recorded->row.id);
  auto by_uid = journal.GetByUid(recorded->row.uid);
  ASSERT_TRUE(by_id && by_uid);
  EXPECT_EQ(*by_id, *recorded);
  EXPECT_EQ(*by_uid, *recorded);
  EXPECT_EQ(journal.Get(9999).error().kind, JournalError::NotFound);
  EXPECT_EQ(journal.GetByUid("0123456789abcdef0123456789abcdef").error().kind, JournalError::NotFound);
}

TEST(Journal, RefusesAnAnalysisThatIsNoJson) {
  TempFolder folder;
  Journal journal = OpenOrFail(folder / "journal.sqlite3");
  NewReading reading = SampleReading(1);
  reading.analysis_json = "{\"本卦\": ";
  auto recorded = journal.Record(reading);
  ASSERT_FALSE(recorded);
  EXPECT_EQ(recorded.error().kind, JournalError::InvalidInput);
  EXPECT_EQ(journal.Count().value(), 0);
  reading.analysis_json.clear();  // no analysis at all is fine
  EXPECT_TRUE(journal.Record(reading));
}

TEST(Journal, ListsNewestFirstOnePageAtATime) {
  TempFolder folder;
  Journal journal = OpenOrFail(folder / "journal.sqlite3");
  // Recorded out of time order, two of them at the same moment.
  const std::vector<std::int64_t> times{5000, 1000, 9000, 3000, 7000, 3000, 8000, 2000, 6000, 4000, 10000};
  std::vector<std::pair<std::int64_t, std::int64_t>> expected;  // time, id
  for (std::size_t i = 0; i < times.size(); ++i) {
    NewReading reading = SampleReading(static_cast<int>(i));
    reading.recorded_at = At(times[i]);
    auto recorded = journal.Record(reading);
    ASSERT_TRUE(recorded);
    expected.emplace_back(times[i], recorded->row.id);
  }
  std::sort(expected.rbegin(), expected.rend());  // newest first, the later row first at a tie

  std::vector<std::pair<std::int64_t, std::int64_t>> listed;
  for (std::int64_t offset = 0;; offset += 4) {
    auto page = journal.List({offset, 4});
    ASSERT_TRUE(page);
    ASSERT_LE(page->size(), 4u);
    if (page->empty()) break;
    for (const ReadingSummary& row : *page) listed.emplace_back(row.recorded_at.time_since_epoch().count(), row.id);
  }
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(journal.Count().value(), static_cast<std::int64_t>(times.size()));
}

TEST(Journal, NoteIsWrittenLaterAndDeletingTakesTheWholeReading) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  std::int64_t kept = 0, deleted = 0;
  {
    Journal journal = OpenOrFail(file);
    kept = journal.Record(SampleReading(1)).value().row.id;
    deleted = journal.Record(SampleReading(2)).value().row.id;
    EXPECT_TRUE(journal.SetNote(kept, u"三月後果然搬家，諸事順利。"));
    EXPECT_TRUE(journal.Delete(deleted));
    EXPECT_EQ(journal.SetNote(deleted, u"x").error().kind, JournalError::NotFound);
    EXPECT_EQ(journal.Delete(deleted).error().kind, JournalError::NotFound);
  }
  Journal journal = OpenOrFail(file);
  EXPECT_EQ(journal.Get(kept).value().row.note, u"三月後果然搬家，諸事順利。");
  EXPECT_EQ(journal.Get(deleted).error().kind, JournalError::NotFound);
  EXPECT_EQ(journal.Count().value(), 1);
  // Its fields and analysis went with it.
  EXPECT_EQ(PeekNumber(file, "SELECT count(*) FROM reading_field"), static_cast<std::int64_t>(kFieldCount));
  EXPECT_EQ(PeekNumber(file, "SELECT count(*) FROM reading_analysis"), 1);
}

TEST(Journal, NewFileIsTheUsersAloneWhateverTheUmask) {
  for (mode_t umask_value : {mode_t{0}, mode_t{022}, mode_t{0377}}) {
    SCOPED_TRACE(umask_value);
    TempFolder folder;
    const auto file = folder.Path() / "new" / "folders" / "journal.sqlite3";
    const mode_t before = ::umask(umask_value);
    auto journal = Journal::Open(file);
    ::umask(before);
    ASSERT_TRUE(journal) << Utf8(journal.error().message);
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
  }
}

TEST(Journal, NewFileHasTheCurrentSchemaInWalMode) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  { Journal journal = OpenOrFail(file); }
  EXPECT_EQ(PeekNumber(file, "PRAGMA user_version"), kJournalSchemaVersion);
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

TEST(Journal, LeavesAJournalOfANewerVersionAlone) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  {
    Journal journal = OpenOrFail(file);
    ASSERT_TRUE(journal.Record(SampleReading(1)));
  }
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  const std::string bytes = FileBytes(file);

  auto journal = Journal::Open(file);
  ASSERT_FALSE(journal);
  EXPECT_EQ(journal.error().kind, JournalError::NewerVersion);
  EXPECT_EQ(FileBytes(file), bytes);
}

TEST(JournalPath, DefaultFollowsTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> environment;
    std::optional<std::string> path;  // none: NoPlace
  };
  const Case cases[] = {
      {{{"HOME", "/home/ming"}}, "/home/ming/.local/share/qelvora/journal.sqlite3"},
      {{{"HOME", "/home/ming"}, {"XDG_DATA_HOME", "/data"}}, "/data/qelvora/journal.sqlite3"},
      {{{"HOME", "/home/ming"}, {"XDG_DATA_HOME", "relative"}}, "/home/ming/.local/share/qelvora/journal.sqlite3"},
      {{{"HOME", "/home/ming"}, {"XDG_DATA_HOME", ""}}, "/home/ming/.local/share/qelvora/journal.sqlite3"},
      {{{"HOME", "/home/ming"}, {"XDG_DATA_HOME", "/data"}, {"QELVORA_JOURNAL", "mine.sqlite3"}}, "mine.sqlite3"},
      {{{"HOME", "/home/ming"}, {"QELVORA_JOURNAL", ""}}, "/home/ming/.local/share/qelvora/journal.sqlite3"},
      {{}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.value_or("NoPlace"));
    const EnvironmentLookup lookup = [&](std::string_view name) -> std::optional<std::string> {
      const auto found = c.environment.find(std::string(name));
      if (found == c.environment.end()) return std::nullopt;
      return found->second;
    };
    auto path = DefaultJournalPath(lookup);
    if (c.path) {
      ASSERT_TRUE(path);
      EXPECT_EQ(path->string(), *c.path);
    } else {
      ASSERT_FALSE(path);
      EXPECT_EQ(path.error().kind, JournalError::NoPlace);
    }
  }
}

TEST(JournalPath, FreePathBesideTakesNoFileOfAnyJournal) {
  TempFolder folder;
  testing_support::WriteFile(folder / "journal.sqlite3", "x");
  testing_support::WriteFile(folder / "journal-2.sqlite3", "x");
  testing_support::WriteFile(folder / "journal-3.sqlite3-wal", "x");
  testing_support::WriteFile(folder / "journal-4.sqlite3-shm", "x");
  EXPECT_EQ(FreeJournalPathBeside(folder / "journal.sqlite3"), folder / "journal-5.sqlite3");
}

TEST(JournalText, Utf16AndUtf8ConvertBothWays) {
  struct Case {
    std::u16string utf16;
    std::string utf8;
  };
  const Case cases[] = {
      {u"", ""},
      {u"Text13 = 2024", "Text13 = 2024"},
      {u"乾為天 → 天風姤", "\xE4\xB9\xBE\xE7\x82\xBA\xE5\xA4\xA9 \xE2\x86\x92 \xE5\xA4\xA9\xE9\xA2\xA8\xE5\xA7\xA4"},
      {u"𠀋", "\xF0\xA0\x80\x8B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8);
    EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16);
  }
  EXPECT_EQ(Utf8FromUtf16(std::u16string(1, u'\xD800') + u"a"), "\xEF\xBF\xBD" "a");  // a lone surrogate
  EXPECT_EQ(Utf16FromUtf8("\xC0\xAF" "a"), u"\uFFFD\uFFFDa");                         // an overlong form
  EXPECT_EQ(Utf16FromUtf8("\xE4\xB9"), u"\uFFFD\uFFFD");                             // cut short
}

TEST(JournalText, SummaryJoinsPrimaryAndChanged) {
  EXPECT_EQ(HexagramSummary(u"乾為天", u"天風姤"), u"乾為天 → 天風姤");
  EXPECT_EQ(HexagramSummary(u"乾為天", u""), u"乾為天");
}

}  // namespace
}  // namespace qelvora
