#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>

#include "journal/journal.h"
#include "common/utf8.h"
#include "journal_fixture.h"

namespace qelvora {
namespace {

using namespace testing_support;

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

TEST(Journal, FieldsComeBackExactlyWhateverTheyHold) {
  TempFolder folder;
  Journal journal = OpenOrFail(folder / "journal.sqlite3");
  NewReading reading = SampleReading(1);
  const std::u16string texts[] = {u"", u"\"引號\"", u"a\\b", u"一\n二\r三\t", std::u16string(u"\x01\x1F/", 3),
                                  u"𠀋\u3000", u"■．■", u"{\"x\":1}"};
  for (std::size_t i = 0; i < kFieldCount; ++i) reading.fields[i] = texts[i % std::size(texts)];
  auto recorded = journal.Record(reading);
  ASSERT_TRUE(recorded);
  EXPECT_EQ(journal.Get(recorded->row.id).value().fields, reading.fields);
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
  for (Page page{std::nullopt, 4};;) {
    auto rows = journal.List(page);
    ASSERT_TRUE(rows);
    ASSERT_LE(rows->size(), 4u);
    if (rows->empty()) break;
    for (const ReadingSummary& row : *rows) listed.emplace_back(row.recorded_at.time_since_epoch().count(), row.id);
    page = NextPage(*rows, 4);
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
  EXPECT_EQ(PeekNumber(file, "SELECT count(*) FROM reading"), 1);
}

// An id names one reading for good: a reading deleted takes its id with it,
// also the newest, also across openings.
TEST(Journal, IdsAreNeverGivenTwice) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  std::set<std::int64_t> given;
  for (int round = 0; round < 3; ++round) {
    Journal journal = OpenOrFail(file);
    const std::int64_t first = journal.Record(SampleReading(round * 2)).value().row.id;
    const std::int64_t newest = journal.Record(SampleReading(round * 2 + 1)).value().row.id;
    EXPECT_TRUE(given.insert(first).second && given.insert(newest).second) << first << ", " << newest;
    ASSERT_TRUE(journal.Delete(newest));
  }
}

// What the user saw is what the journal acts on: a reading another program
// deleted is gone, and a reading recorded after it is not touched in its stead.
TEST(Journal, ActsByUidOnlyOnTheReadingItNames) {
  TempFolder folder;
  Journal journal = OpenOrFail(folder / "journal.sqlite3");
  journal.Record(SampleReading(1, u"舊問題一")).value();
  const RecordedReading seen = journal.Record(SampleReading(2, u"舊問題二")).value();
  Journal other = OpenOrFail(folder / "journal.sqlite3");
  ASSERT_TRUE(other.Delete(seen.row.id));
  const RecordedReading third = other.Record(SampleReading(3, u"新問題三")).value();
  EXPECT_NE(third.row.id, seen.row.id);

  const JournalFailure gone{JournalError::NotFound, u"此占例已不存在"};
  EXPECT_EQ(journal.SetNote(std::string_view(seen.row.uid), u"應驗").error(), gone);
  EXPECT_EQ(journal.Delete(std::string_view(seen.row.uid)).error(), gone);
  EXPECT_EQ(journal.GetByUid(seen.row.uid).error(), gone);
  EXPECT_EQ(journal.GetByUid(third.row.uid).value(), third) << "nothing changed";
  EXPECT_EQ(journal.Count().value(), 2);
  ASSERT_TRUE(journal.SetNote(std::string_view(third.row.uid), u"三月後"));
  EXPECT_EQ(other.Get(third.row.id).value().row.note, u"三月後");
}

std::uint32_t ModeOf(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return 07777;
  return info.st_mode & 0777;
}

TEST(Journal, NewFileAndFoldersAreTheUsersAloneWhateverTheUmask) {
  for (mode_t umask_value : {mode_t{0}, mode_t{022}, mode_t{0377}}) {
    SCOPED_TRACE(umask_value);
    TempFolder folder;
    const auto file = folder.Path() / "new" / "folders" / "journal.sqlite3";
    const mode_t before = ::umask(umask_value);
    auto journal = Journal::Open(file);
    ::umask(before);
    ASSERT_TRUE(journal) << Utf8(journal.error().message);
    EXPECT_TRUE(journal->Notices().empty());
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(ModeOf(folder.Path() / "new" / "folders"), 0700u);
    EXPECT_EQ(ModeOf(folder.Path() / "new"), 0700u);
  }
}

// A journal others may read is narrowed to its owner, who is told.
TEST(Journal, AJournalOthersMayReadIsNarrowed) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  { ASSERT_TRUE(OpenOrFail(file).Record(SampleReading(1))); }
  for (const bool read_only : {false, true}) {
    SCOPED_TRACE(read_only);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    Journal journal = OpenOrFail(file, {.read_only = read_only});
    EXPECT_EQ(journal.Notices(),
              std::vector<std::u16string>{u"占例簿「" + file.u16string() + u"」原本他人也可讀取，已改為只有擁有者可讀寫。"});
    EXPECT_EQ(ModeOf(file), 0600u);
    EXPECT_EQ(journal.Count().value(), 1);
  }
  EXPECT_TRUE(OpenOrFail(file).Notices().empty());
}

// Only to read, the journal writes nothing, and a missing one is an empty
// journal that leaves no file behind.
TEST(Journal, OpenedOnlyToReadWritesNothing) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  Journal missing = OpenOrFail(file, {.read_only = true});
  EXPECT_EQ(missing.Count().value(), 0);
  EXPECT_TRUE(missing.List({}).value().empty());
  EXPECT_FALSE(std::filesystem::exists(file));

  const std::int64_t id = OpenOrFail(file).Record(SampleReading(1)).value().row.id;
  const std::string bytes = FileBytes(file);
  Journal journal = OpenOrFail(file, {.read_only = true});
  EXPECT_TRUE(journal.IsReadOnly());
  EXPECT_EQ(journal.Get(id).value().row.question, u"搬家吉凶");
  EXPECT_EQ(journal.Record(SampleReading(2)).error().kind, JournalError::ReadOnly);
  EXPECT_EQ(journal.SetNote(id, u"x").error().kind, JournalError::ReadOnly);
  EXPECT_EQ(FileBytes(file), bytes);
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

// A journal as the first version of the program left it: fields a row
// each, and a trigram index that found nothing shorter than three characters.
TEST(Journal, TakesAFirstVersionJournalToTheCurrentSchema) {
  TempFolder folder;
  const auto file = folder / "journal.sqlite3";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  const char* kFirstVersion = R"sql(
    PRAGMA journal_mode = WAL;
    PRAGMA application_id = 1363496022;
    CREATE TABLE reading (id INTEGER PRIMARY KEY, uid TEXT NOT NULL UNIQUE CHECK (length(uid) = 32),
      recorded_at INTEGER NOT NULL, recorded_local TEXT NOT NULL, question TEXT NOT NULL,
      summary TEXT NOT NULL, note TEXT NOT NULL DEFAULT '');
    CREATE INDEX reading_newest ON reading (recorded_at DESC, id DESC);
    CREATE TABLE reading_field (reading_id INTEGER NOT NULL REFERENCES reading (id) ON DELETE CASCADE,
      name TEXT NOT NULL, text TEXT NOT NULL, PRIMARY KEY (reading_id, name)) WITHOUT ROWID;
    CREATE TABLE reading_analysis (reading_id INTEGER PRIMARY KEY REFERENCES reading (id) ON DELETE CASCADE,
      json TEXT NOT NULL);
    CREATE VIRTUAL TABLE reading_search USING fts5 (question, note, content = 'reading', content_rowid = 'id',
      tokenize = 'trigram');
    CREATE TRIGGER reading_search_insert AFTER INSERT ON reading BEGIN
      INSERT INTO reading_search (rowid, question, note) VALUES (new.id, new.question, new.note); END;
    CREATE TRIGGER reading_search_delete AFTER DELETE ON reading BEGIN
      INSERT INTO reading_search (reading_search, rowid, question, note) VALUES ('delete', old.id, old.question, old.note); END;
    CREATE TRIGGER reading_search_update AFTER UPDATE OF question, note ON reading BEGIN
      INSERT INTO reading_search (reading_search, rowid, question, note) VALUES ('delete', old.id, old.question, old.note);
      INSERT INTO reading_search (rowid, question, note) VALUES (new.id, new.question, new.note); END;
    INSERT INTO reading VALUES (1, '0123456789abcdef0123456789abcdef', 5000, '2024-03-05 14:07:09', '搬家吉凶', '乾為天', '');
    INSERT INTO reading VALUES (2, '1123456789abcdef0123456789abcdef', 9000, '2024-03-06 14:07:09', '婚事', '坤為地', '已成');
    INSERT INTO reading VALUES (3, '2123456789abcdef0123456789abcdef', 5000, '2024-03-05 14:07:09', '問病', '坤為地', '');
    INSERT INTO reading_field VALUES (1, 'Text13', '2024'), (1, 'Text11', '    3'), (1, 'Text20', '"乾" 為天' || char(10));
    INSERT INTO reading_analysis VALUES (1, '{"本卦":"乾為天"}');
    PRAGMA user_version = 1;
  )sql";
  ASSERT_EQ(sqlite3_exec(db, kFirstVersion, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);

  Journal journal = OpenOrFail(file);
  EXPECT_EQ(PeekNumber(file, "PRAGMA user_version"), kJournalSchemaVersion);
  const RecordedReading first = journal.Get(1).value();
  EXPECT_EQ(first.fields[IndexOf(Field::Text13)], u"2024");
  EXPECT_EQ(first.fields[IndexOf(Field::Text11)], u"    3");
  EXPECT_EQ(first.fields[IndexOf(Field::Text20)], u"\"乾\" 為天\n");
  EXPECT_EQ(first.fields[IndexOf(Field::Text21)], u"");
  EXPECT_EQ(first.analysis_json, R"({"本卦":"乾為天"})");
  const auto listed = [&] {
    const auto rows = journal.List({});
    std::vector<std::int64_t> ids;
    for (const ReadingSummary& row : rows.value()) ids.push_back(row.id);
    return ids;
  };
  // Newest first, and of two at the same moment the later recorded.
  EXPECT_EQ(listed(), (std::vector<std::int64_t>{2, 3, 1}));
  // Two characters are found now, and the new terms follow a new note.
  EXPECT_EQ(journal.CountMatching(u"搬家").value(), 1);
  ASSERT_TRUE(journal.SetNote(3, u"痊癒"));
  EXPECT_EQ(journal.Search(u"痊癒", {}).value().at(0).id, 3);
  EXPECT_EQ(journal.CountMatching(u"已成").value(), 1);
  // A reading recorded now at the same moment comes before them.
  NewReading later = SampleReading(4);
  later.recorded_at = testing_support::At(5000);
  const std::int64_t added = journal.Record(later).value().row.id;
  EXPECT_EQ(listed(), (std::vector<std::int64_t>{2, added, 3, 1}));
  EXPECT_TRUE(journal.CheckIntegrity().value());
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

TEST(JournalText, SummaryJoinsPrimaryAndChanged) {
  EXPECT_EQ(HexagramSummary(u"乾為天", u"天風姤"), u"乾為天 → 天風姤");
  EXPECT_EQ(HexagramSummary(u"乾為天", u""), u"乾為天");
}

}  // namespace
}  // namespace qelvora
