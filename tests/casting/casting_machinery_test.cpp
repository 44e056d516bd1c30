#include "casting/casting_machinery.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "casting/line_column.h"
#include "worksheet/memory_worksheet.h"
#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::LineColumn;
using testing_support::Utf8;

void Cast(WorksheetEdit& edit, std::u16string_view upper, std::u16string_view lower, std::int16_t moving_line_no) {
  edit.SetText(Combo1(1), std::u16string(upper));
  edit.SetText(Combo1(0), std::u16string(lower));
  edit.SetText(Field::Text21, u"");
  ShowPrimaryHexagram(edit);
  ShowChangedHexagram(edit, moving_line_no);
}

TEST(CastingMachinery, DrawsBothColumnsAndMovesOneLine) {
  struct Case {
    std::u16string_view upper, lower;
    std::int16_t moving_line_no;
    std::u16string_view text20, primary, changed, text21;
  };
  const Case cases[] = {
      {u"1", u"8", 1, u"本卦:天地否", u"111000", u"111001", u"變卦:天雷無妄"},
      {u"16", u"16", 33, u"本卦:坤為地", u"000000", u"000100", u"變卦:地山謙"},  // line 3
      {u"2", u"3", 5, u"本卦:澤火革", u"011101", u"001101", u"變卦:雷火豐"},     // line 5
      {u"2", u"3", 32767, u"本卦:澤火革", u"011101", u"011100", u"變卦:澤山咸"},  // remainder 1: bottom
      {u"1", u"1", -6, u"本卦:乾為天", u"111111", u"011111", u"變卦:澤天夬"},     // remainder 0: top
      {u"1", u"1", -5, u"本卦:乾為天", u"111111", u"111111", u"變卦:乾為天"},     // no line moves
      {u"1", u"1", std::numeric_limits<std::int16_t>::min(), u"本卦:乾為天", u"111111", u"111111", u"變卦:乾為天"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text21) + " from " + std::to_string(c.moving_line_no));
    MemoryWorksheet sheet;
    WorksheetEdit edit(sheet);
    Cast(edit, c.upper, c.lower, c.moving_line_no);
    EXPECT_EQ(edit.Text(Field::Text20), c.text20);
    EXPECT_EQ(LineColumn(edit, Combo2), c.primary);
    EXPECT_EQ(LineColumn(edit, Combo3), c.changed);
    EXPECT_EQ(edit.Vars().ChangedLineCode, c.changed);
    EXPECT_EQ(edit.Text(Field::Text21), c.text21);
  }
}

TEST(CastingMachinery, NumbersThatSelectNothingRedrawThePreviousHexagram) {
  MemoryWorksheet sheet;
  WorksheetEdit edit(sheet);

  // Before any selection there is nothing to draw.
  Cast(edit, u"1", u"-3", 1);
  EXPECT_EQ(edit.Text(Field::Text20), u"本卦:");
  EXPECT_EQ(LineColumn(edit, Combo2), u"------");
  EXPECT_EQ(LineColumn(edit, Combo3), u"------");
  EXPECT_EQ(edit.Vars().ChangedLineCode, u"");
  EXPECT_EQ(edit.Text(Field::Text21), u"變卦:");

  Cast(edit, u"1", u"8", 1);
  EXPECT_EQ(LineColumn(edit, Combo3), u"111001");

  // A negative remainder, or no number at all, keeps 天地否 and draws it
  // afresh, and the new moving line applies to it.
  for (const std::u16string_view upper : {u"-5", u"abc", u""}) {
    SCOPED_TRACE(Utf8(upper));
    Cast(edit, upper, u"3", 3);
    EXPECT_EQ(edit.Text(Field::Text20), u"本卦:天地否");
    EXPECT_EQ(LineColumn(edit, Combo2), u"111000");
    EXPECT_EQ(LineColumn(edit, Combo3), u"111100");
    EXPECT_EQ(edit.Text(Field::Text21), u"變卦:天山遯");
  }
  EXPECT_EQ(edit.Vars().PrimaryHexagramName, u"天地否");
  EXPECT_EQ(edit.Vars().PrimaryLineCode, u"111000");
}

}  // namespace
}  // namespace qelvora
