#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "journal/journal.h"
#include "common/utf8.h"
#include "journal_fixture.h"

namespace qelvora {
namespace {

using namespace testing_support;

struct Entry {
  std::u16string question;
  std::u16string note;
};
const Entry kEntries[] = {
    {u"搬家吉凶", u""},
    {u"今年搬家可否", u"應驗：搬家後平安"},
    {u"婚事可成否", u"三月訂婚"},
    {u"Job offer ABC?", u""},
    {u"問病", u"abcd 痊癒"},
    {u"𠀋𠀋 古字", u"說 \"引號\" 的事"},
    {u"家", u"吉"},
    {u"今年搬家，家吉否", u""},  // 搬家 and 家吉 apart: holds both pairs of 搬家吉, not the three
};

std::string AsciiLowered(std::u16string text) {
  std::string out = ToUtf8(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
  return out;
}

class JournalSearch : public testing::Test {
 protected:
  void SetUp() override {
    for (std::size_t i = 0; i < std::size(kEntries); ++i) {
      NewReading reading = SampleReading(static_cast<int>(i), kEntries[i].question);
      reading.recorded_at = At(1000 * static_cast<std::int64_t>(i));
      const std::int64_t id = journal_.Record(reading).value().row.id;
      if (!kEntries[i].note.empty()) {
        ASSERT_TRUE(journal_.SetNote(id, kEntries[i].note));
      }
      ids_.push_back(id);
    }
  }

  // The ids whose question or note holds `text`, newest first, found by plain
  // substring search among the readings not deleted.
  std::vector<std::int64_t> Expected(std::u16string_view text) const {
    const std::string wanted = AsciiLowered(std::u16string(text));
    std::vector<std::int64_t> ids;
    for (std::size_t i = std::size(kEntries); i-- > 0;) {
      if (deleted_.contains(ids_[i])) continue;
      if (AsciiLowered(kEntries[i].question).find(wanted) != std::string::npos ||
          AsciiLowered(kEntries[i].note).find(wanted) != std::string::npos) {
        ids.push_back(ids_[i]);
      }
    }
    return ids;
  }

  // Every query of the table finds what a plain search finds, and counts as many.
  void ExpectEveryQueryFound() {
    for (std::u16string_view query : kQueries) {
      SCOPED_TRACE(Utf8(query));
      const std::vector<std::int64_t> expected = Expected(query);
      EXPECT_EQ(Found(query), expected);
      EXPECT_EQ(journal_.CountMatching(query).value(), static_cast<std::int64_t>(expected.size()));
    }
  }

  std::vector<std::int64_t> Found(std::u16string_view text, Page page = {}) {
    const auto found = journal_.Search(text, page);
    std::vector<std::int64_t> ids;
    for (const ReadingSummary& row : found.value()) ids.push_back(row.id);
    return ids;
  }

  static constexpr std::u16string_view kQueries[] = {
      u"家", u"吉", u"搬家", u"可否", u"應驗", u"婚", u"訂婚", u"病",       // one and two Chinese characters
      u"搬家吉", u"家吉凶", u"搬家可否", u"搬家後平安", u"三月訂婚",       // three and more
      u"ab", u"AB", u"Jo", u"abc", u"ABCD", u"offer abc",                  // Latin, either case
      u"𠀋", u"𠀋𠀋", u"𠀋𠀋 古",                                           // beyond the basic plane
      u"\"引號\"", u"\"", u"說 \"引",                                      // quotes stay plain text
      u"沒有", u"x", u"搬家吉凶如何",                                      // nothing found
  };

  TempFolder folder_;
  Journal journal_ = OpenOrFail(folder_ / "journal.sqlite3");
  std::vector<std::int64_t> ids_;
  std::set<std::int64_t> deleted_;
};

// One and two characters go another way than three and more; each length is
// checked against a plain substring search, Chinese and Latin.
TEST_F(JournalSearch, FindsSubstringsOfEveryLength) {
  ExpectEveryQueryFound();
  EXPECT_FALSE(Expected(u"搬家").empty());  // the table does test two Chinese characters that are there
  EXPECT_EQ(Expected(u"搬家吉").size(), 1u);  // and three whose pairs stand apart in another reading
}

TEST_F(JournalSearch, BlanksAroundAreDroppedAndNothingFindsAll) {
  EXPECT_EQ(Found(u"  搬家\u3000"), Expected(u"搬家"));
  EXPECT_EQ(Found(u" 三月訂婚 "), Expected(u"三月訂婚"));
  EXPECT_EQ(Found(u""), Found(u"   "));
  EXPECT_EQ(journal_.CountMatching(u"").value(), static_cast<std::int64_t>(std::size(kEntries)));
  EXPECT_EQ(Found(u"").size(), std::size(kEntries));
}

// Each page starts after the last row of the one before, whatever was recorded meanwhile.
TEST_F(JournalSearch, PagesThroughWhatItFinds) {
  for (std::u16string_view text : {u"家", u"搬家", u"搬家可否", u""}) {
    SCOPED_TRACE(Utf8(text));
    const std::vector<std::int64_t> all = text.empty() ? Found(text, {std::nullopt, 100}) : Expected(text);
    std::vector<std::int64_t> paged;
    Page page{std::nullopt, 2};
    for (int pages = 0; pages < 10; ++pages) {
      const auto rows = journal_.Search(text, page).value();
      for (const ReadingSummary& row : rows) paged.push_back(row.id);
      if (rows.size() < 2) break;
      page = NextPage(rows, 2);
      if (pages == 0) {
        // The newest reading, recorded meanwhile, is on no later page.
        ASSERT_TRUE(journal_.Record(SampleReading(99, std::u16string(text) + u"新")));
      }
    }
    EXPECT_EQ(paged, all);
  }
}

TEST_F(JournalSearch, FollowsEditedNotesAndDeletedReadings) {
  ASSERT_TRUE(journal_.SetNote(ids_[2], u"另有他人"));
  EXPECT_EQ(Found(u"三月訂婚"), std::vector<std::int64_t>{});
  EXPECT_EQ(Found(u"訂婚"), std::vector<std::int64_t>{});
  EXPECT_EQ(Found(u"另有他人"), std::vector<std::int64_t>{ids_[2]});
  EXPECT_EQ(Found(u"他人"), std::vector<std::int64_t>{ids_[2]});

  EXPECT_EQ(Found(u"家吉"), Expected(u"家吉"));
}

// A deleted reading's terms go with it: what is found and what is counted
// stay alike, at every length.
TEST_F(JournalSearch, DeletedReadingsLeaveNoTerms) {
  for (const std::size_t gone : {std::size_t{1}, std::size_t{6}, std::size_t{7}}) {
    ASSERT_TRUE(journal_.Delete(ids_[gone]));
    deleted_.insert(ids_[gone]);
  }
  ExpectEveryQueryFound();
  EXPECT_EQ(journal_.CountMatching(u"家").value(), 1);
  EXPECT_TRUE(journal_.CheckIntegrity().value());
}

// The names of a reading's 本卦, 互卦 and 變卦 are found beside its question and note.
TEST(JournalSearchNames, FindsTheHexagramsNames) {
  TempFolder folder;
  Journal journal = OpenOrFail(folder / "journal.sqlite3");
  const NewReading reading = RealReading(14, u"問事");
  const std::int64_t id = journal.Record(reading).value().row.id;
  ASSERT_TRUE(journal.Record(SampleReading(1, u"別的")));
  const std::u16string primary = reading.names.substr(0, reading.names.find(u' '));
  const std::u16string changed = reading.names.substr(reading.names.rfind(u' ') + 1);
  ASSERT_GE(primary.size(), 2u);
  for (const std::u16string& text : {primary, changed, primary.substr(0, 2), primary.substr(primary.size() - 1)}) {
    SCOPED_TRACE(Utf8(text));
    const auto found = journal.Search(text, {}).value();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].id, id);
    EXPECT_EQ(journal.CountMatching(text).value(), 1);
  }
}

// The order of the list, whatever order the readings came in: an imported
// older reading after a newer one, and two of the same moment, the later
// recorded first.
TEST(JournalSearchOrder, FindsNewestFirstLikeTheList) {
  TempFolder folder;
  Journal journal = OpenOrFail(folder / "journal.sqlite3");
  const std::int64_t times[] = {5000, 1000, 9000, 5000, 3000};
  for (std::size_t i = 0; i < std::size(times); ++i) {
    NewReading reading = SampleReading(static_cast<int>(i), i % 2 == 0 ? u"搬家吉凶" : u"今年搬家");
    reading.recorded_at = At(times[i]);
    ASSERT_TRUE(journal.Record(reading));
  }
  const auto ids = [](const JournalResult<std::vector<ReadingSummary>>& rows) {
    std::vector<std::int64_t> out;
    for (const ReadingSummary& row : rows.value()) out.push_back(row.id);
    return out;
  };
  const std::vector<std::int64_t> listed = ids(journal.List({}));
  EXPECT_EQ(listed, (std::vector<std::int64_t>{3, 4, 1, 5, 2}));
  for (std::u16string_view text : {u"搬", u"搬家", u"搬家吉", u"家吉凶"}) {
    SCOPED_TRACE(Utf8(text));
    std::vector<std::int64_t> expected;
    for (std::int64_t id : listed) {
      if (journal.Get(id).value().row.question.find(text) != std::u16string::npos) expected.push_back(id);
    }
    EXPECT_EQ(ids(journal.Search(text, {})), expected);
  }
}

}  // namespace
}  // namespace qelvora
