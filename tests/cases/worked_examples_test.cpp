/*
 * Replays each worked example on a fresh worksheet and compares what the sheet then shows with the
 * reading stored in the example. A second test checks the table itself: its titles, its lookup by
 * id and that each judgement has text.
 */
#include "cases/worked_examples.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cases/replay_example.h"
#include "casting/casting_machinery.h"
#include "casting/hexagram_tables.h"
#include "reading/reading.h"
#include "worksheet/memory_worksheet.h"
#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::Utf8;

// Every example cast again by the worksheet's own casts gives the book's
// primary hexagram, moving line, mutual and changed hexagram.
TEST(WorkedExamples, ReplayedGiveTheBooksReading) {
  for (const WorkedExample& example : kWorkedExamples) {
    SCOPED_TRACE(Utf8(example.title));
    MemoryWorksheet sheet;
    ReplayExample(sheet, example);
    // ASSERT rather than EXPECT, since a stopped cast leaves no reading to compare. front() is
    // evaluated on failure, when the list has an entry.
    ASSERT_TRUE(sheet.Messages().empty()) << Utf8(sheet.Messages().front());
    EXPECT_EQ(sheet.Text(Field::Text20), u"本卦:" + std::u16string(example.primary));
    EXPECT_EQ(sheet.Text(Field::Text21), u"變卦:" + std::u16string(example.changed));
    // MovingLineNo holds the unreduced sum, so MovingLineOf has to bring it down to a line from 1
    // to 6 first.
    EXPECT_EQ(MovingLineOf(sheet.Vars().MovingLineNo), example.moving_line);
    const Hexagram* primary = HexagramByCode(sheet.Vars().PrimaryLineCode);
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(MutualOf(*primary).name, example.mutual);
    EXPECT_FALSE(sheet.AnyOutOfDate());
  }
}

TEST(WorkedExamples, AreTheBooksTenEachFoundByItsId) {
  const std::set<std::u16string_view> titles{u"觀梅占",   u"牡丹占",       u"鄰夜扣門借物占", u"今日動靜如何",
                                             u"西林寺牌額", u"老人有憂色占", u"少年有喜色占",   u"牛哀鳴占",
                                             u"雞悲鳴占",   u"枯枝墜地占"};
  std::set<std::u16string_view> found;
  for (const WorkedExample& example : kWorkedExamples) {
    found.insert(example.title);
    // Comparing addresses makes sure the id leads back to this very entry; two entries sharing an
    // id would fail here.
    EXPECT_EQ(WorkedExampleById(example.id), &example);
    EXPECT_FALSE(example.judgement.empty());
  }
  EXPECT_EQ(found, titles);
  EXPECT_EQ(WorkedExampleById(u"no-such-example"), nullptr);
}

}  // namespace
}  // namespace qelvora
