#include "worksheet/worksheet.h"

#include <gtest/gtest.h>

#include "worksheet/memory_worksheet.h"
#include "worksheet/take_time.h"
#include "support/text.h"
#include "support/moments.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using testing_support::ChinaClock;

TEST(Worksheet, NewSheetHoldsTheOpeningState) {
  const MemoryWorksheet sheet;
  for (int n = 1; n <= 21; ++n) {
    const bool named = n >= 4 && n <= 9;
    const std::u16string own_name = u"Text" + NumberToText(n);
    EXPECT_EQ(sheet.Text(TextField(n)), named ? own_name : u"") << "Text" << n;
  }
  EXPECT_EQ(sheet.Text(Combo1(0)), u"取下卦數");
  EXPECT_EQ(sheet.Text(Combo1(1)), u"取上卦數");
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(sheet.Text(Combo2(i)), u"");
    EXPECT_EQ(sheet.Text(Combo3(i)), u"");
    EXPECT_FALSE(InfoOf(Combo2(i)).enabled);
    EXPECT_FALSE(InfoOf(Combo3(i)).enabled);
  }
  EXPECT_EQ(InfoOf(Combo2(3)).name, u"Combo2(3)");
  EXPECT_EQ(InfoOf(Field::Text21).name, u"Text21");
  EXPECT_EQ(sheet.Vars(), Variables{});
  EXPECT_EQ(sheet.Vars().YearBranch, u"");
  EXPECT_EQ(sheet.Vars().HourBranchNo, 0);
  EXPECT_EQ(sheet.Vars().NumberCastFlag + sheet.Vars().TimeCastFlag, 0);
  EXPECT_TRUE(sheet.Messages().empty());
}

TEST(Worksheet, FieldTableFollowsTheFieldOrder) {
  for (std::size_t i = 0; i < kFieldCount; ++i) EXPECT_EQ(IndexOf(kFieldTable[i].field), i);
}

// A message or a screen reader names a field by its role, so no two fields share one.
TEST(Worksheet, EveryFieldHasItsOwnRole) {
  for (const FieldInfo& a : kFieldTable) {
    EXPECT_FALSE(a.role.empty()) << testing_support::Utf8(a.name);
    for (const FieldInfo& b : kFieldTable) {
      if (a.field == b.field) continue;
      EXPECT_NE(a.role, b.role) << testing_support::Utf8(a.name) << " " << testing_support::Utf8(b.name);
    }
  }
}

TEST(RunCommand, StopKeepsOnlyWhatWasCommitted) {
  MemoryWorksheet sheet;
  RunCommand(sheet, [](WorksheetEdit& edit) -> Outcome {
    edit.SetText(Field::Text21, u"");
    edit.Vars().NumberCastFlag = 1;
    edit.Commit();
    edit.SetText(Field::Text20, u"half-written");
    edit.Vars().MovingLineNo = 9;
    EXPECT_EQ(edit.Text(Field::Text20), u"half-written");  // a command reads its own writes
    return Stop(u"stopped");
  });
  EXPECT_EQ(sheet.Text(Field::Text20), u"");
  EXPECT_EQ(sheet.Vars().NumberCastFlag, 1);
  EXPECT_EQ(sheet.Vars().MovingLineNo, 0);
  EXPECT_EQ(sheet.Messages(), std::vector<std::u16string>{u"stopped"});

  RunCommand(sheet, [](WorksheetEdit& edit) -> Outcome {
    edit.SetText(Field::Text20, u"done");
    return kCompleted;
  });
  EXPECT_EQ(sheet.Text(Field::Text20), u"done");
  EXPECT_EQ(sheet.Messages().size(), 1u);
}

TEST(RunCommand, KeepsTheRecordOfResultsThatAreOutOfDate) {
  MemoryWorksheet sheet;
  sheet.SetText(Combo1(0), u"12");
  RunCommand(sheet, Computation::CastFromChosenNumbers, [](WorksheetEdit& edit) -> Outcome {
    edit.SetText(Field::Text21, u"變卦:坤為地");
    return kCompleted;
  });
  EXPECT_FALSE(sheet.AnyOutOfDate());
  sheet.SetText(Combo1(0), u"13");
  EXPECT_TRUE(sheet.IsOutOfDate(Field::Text21));
  sheet.SetText(Combo1(0), u"12");
  EXPECT_FALSE(sheet.IsOutOfDate(Field::Text21));

  // A stop that had handed a write of a result to the worksheet leaves it out of date;
  // one that wrote nothing, or only what it did not hand over, leaves it as it was.
  RunCommand(sheet, Computation::CastFromDateAndHour, [](WorksheetEdit& edit) -> Outcome {
    edit.SetText(Field::Text20, u"half-written");
    return Stop(u"stopped");
  });
  EXPECT_FALSE(sheet.AnyOutOfDate());
  RunCommand(sheet, Computation::CastFromDateAndHour, [](WorksheetEdit& edit) -> Outcome {
    edit.SetText(Field::Text21, u"");
    edit.Commit();
    return Stop(u"stopped");
  });
  EXPECT_TRUE(sheet.IsOutOfDate(Field::Text20));
  EXPECT_FALSE(sheet.IsOutOfDate(Combo1(0)));  // the numbers were inputs of the cast shown
}

TEST(TakeSystemTime, WritesOneClockReading) {
  struct Case {
    Moment now;
    std::u16string_view year, month, day, hour, minute_second;
  };
  const Case cases[] = {
      {ChinaClock(2007y / May / 3, 9, 5, 7), u"2007", u"5", u"3", u"9", u"5:7"},
      {ChinaClock(2027y / January / 1, 0, 0, 0), u"2027", u"1", u"1", u"0", u"0:0"},
      {ChinaClock(2026y / December / 31, 23, 59, 59), u"2026", u"12", u"31", u"23", u"59:59"},
  };
  for (const Case& c : cases) {
    MemoryWorksheet sheet;
    sheet.SetText(Field::Text10, u"2001");
    sheet.SetText(Field::Text20, u"本卦:乾為天");
    sheet.SetClock(c.now);
    TakeSystemTime(sheet);
    EXPECT_EQ(sheet.Text(Field::Text13), c.year);
    EXPECT_EQ(sheet.Text(Field::Text14), c.month);
    EXPECT_EQ(sheet.Text(Field::Text15), c.day);
    EXPECT_EQ(sheet.Text(Field::Text16), c.hour);
    EXPECT_EQ(sheet.Text(Field::Text18), c.minute_second);
    EXPECT_EQ(sheet.Text(Field::Text10), u"2001");  // nothing else changes
    EXPECT_EQ(sheet.Text(Field::Text20), u"本卦:乾為天");
    EXPECT_TRUE(sheet.Messages().empty());
  }
}

}  // namespace
}  // namespace qelvora
