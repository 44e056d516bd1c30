#include "worksheet/freshness.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/memory_worksheet.h"
#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::Utf8;

// One action on the worksheet, as the commands and the user take them.
struct Step {
  enum class Kind { Type, Complete, StopAfterWriting, SetHourBranchNo, SetYearBranch, SetCastInputs } kind;
  Field field = Field::Text1;
  std::u16string_view text;
  Computation computation = Computation::LunarDate;
  std::int16_t number = 0;
};
Step Type(Field field, std::u16string_view text) { return {Step::Kind::Type, field, text, {}, 0}; }
Step Complete(Computation computation) { return {Step::Kind::Complete, Field::Text1, {}, computation, 0}; }
Step StopAfterWriting(Field field) { return {Step::Kind::StopAfterWriting, field, {}, {}, 0}; }
Step HourBranchNo(std::int16_t number) { return {Step::Kind::SetHourBranchNo, Field::Text1, {}, {}, number}; }
Step YearBranch(std::u16string_view branch) { return {Step::Kind::SetYearBranch, Field::Text1, branch, {}, 0}; }
Step CastInputs(std::u16string_view inputs) { return {Step::Kind::SetCastInputs, Field::Text1, inputs, {}, 0}; }

void Play(const Step& step, MemoryWorksheet& sheet) {
  switch (step.kind) {
    case Step::Kind::Type: return sheet.SetText(step.field, step.text);
    case Step::Kind::Complete: return sheet.Results().Completed(step.computation, sheet);
    case Step::Kind::StopAfterWriting: return sheet.Results().Overwritten(step.field);
    case Step::Kind::SetHourBranchNo: sheet.Vars().HourBranchNo = step.number; return;
    case Step::Kind::SetYearBranch: sheet.Vars().YearBranch = step.text; return;
    case Step::Kind::SetCastInputs: sheet.Vars().CastInputs = step.text; return;
  }
}

// A whole reading of 3 May 2007 at 9 o'clock, cast from the chosen numbers 12 and 34.
const std::vector<Step> kReading{
    Type(Field::Text13, u"2007"),   Type(Field::Text14, u"5"),    Type(Field::Text15, u"3"),
    Type(Field::Text16, u"9"),      Type(Field::Text18, u"5:7"),  Complete(Computation::LunarDate),
    Type(Field::Text10, u"2007"),   Type(Field::Text11, u"3"),    Type(Field::Text12, u"17"),
    Complete(Computation::FourPillars),
    Type(Field::Text1, u"丁亥"),    Type(Field::Text17, u"己巳"), YearBranch(u"亥"),
    HourBranchNo(6),                Type(Combo1(0), u"12"),       Type(Combo1(1), u"34"),
    Complete(Computation::CastFromChosenNumbers),
};

using Fields = std::set<Field>;
const Fields kLunar{Field::Text10, Field::Text11, Field::Text12};
const Fields kPillars{Field::Text1, Field::Text2, Field::Text3,  Field::Text4,
                      Field::Text5, Field::Text6, Field::Text17, Field::Text19};
const Fields kCast{Field::Text20,   Field::Text21,   Field::Combo2_0, Field::Combo2_1, Field::Combo2_2,
                   Field::Combo2_3, Field::Combo2_4, Field::Combo2_5, Field::Combo3_0, Field::Combo3_1,
                   Field::Combo3_2, Field::Combo3_3, Field::Combo3_4, Field::Combo3_5};
const Fields kNumbers{Combo1(0), Combo1(1)};

Fields operator+(Fields a, const Fields& b) {
  a.insert(b.begin(), b.end());
  return a;
}

TEST(Freshness, AResultIsOutOfDateExactlyWhenAnInputDiffersFromWhenItWasComputed) {
  struct Case {
    const char* what;
    bool after_reading;
    std::vector<Step> steps;
    Fields out_of_date;
  };
  const Fields kAll = kLunar + kPillars + kCast;
  const Case cases[] = {
      {"the whole reading", true, {}, {}},
      {"a new year greys the chain down to the cast", true, {Type(Field::Text13, u"2000")}, kAll},
      {"the year typed back", true, {Type(Field::Text13, u"2000"), Type(Field::Text13, u"2007")}, {}},
      {"a new day, converted again: the pillars and the cast on them", true,
       {Type(Field::Text15, u"4"), Complete(Computation::LunarDate)}, kPillars + kCast},
      {"the new lunar date reaches the pillars", true,
       {Type(Field::Text15, u"4"), Complete(Computation::LunarDate), Type(Field::Text12, u"18"),
        Complete(Computation::FourPillars)},
       {}},
      {"a new hour", true, {Type(Field::Text16, u"10")}, kPillars + kCast},
      {"minute and second are nobody's input", true, {Type(Field::Text18, u"0:0")}, {}},
      {"a lunar month typed over", true, {Type(Field::Text11, u"    3")}, kPillars + kCast},
      {"the lunar day is no input of the pillars", true, {Type(Field::Text12, u"1")}, {}},
      {"a chosen number", true, {Type(Combo1(0), u"13")}, kCast},
      {"the hour of new pillars", true, {HourBranchNo(7)}, kCast},
      {"an hour pillar emptied", true, {Type(Field::Text17, u"")}, kCast},
      {"a year branch reaches only a cast from the date", true, {YearBranch(u"子")}, {}},
      {"a pillar typed by hand is a result, not an input", true, {Type(Field::Text1, u"甲子")}, {}},
      {"a cast from the date", true,
       {Complete(Computation::CastFromDateAndHour), Type(Field::Text12, u"18")}, kCast + kNumbers},
      {"its year branch", true, {Complete(Computation::CastFromDateAndHour), YearBranch(u"子")}, kCast + kNumbers},
      {"its numbers are results, not inputs", true,
       {Complete(Computation::CastFromDateAndHour), Type(Combo1(0), u"5")}, {}},
      {"it rests on the lunar date", true,
       {Complete(Computation::CastFromDateAndHour), Type(Field::Text14, u"6")}, kAll + kNumbers},
      {"a cast from the numbers again", true,
       {Complete(Computation::CastFromDateAndHour), Complete(Computation::CastFromChosenNumbers),
        Type(Field::Text12, u"18")},
       {}},
      {"three numbers or a text rest on nothing of the worksheet", true,
       {Complete(Computation::CastByMethod), Type(Field::Text13, u"2000"), HourBranchNo(7)}, kLunar + kPillars},
      {"a cast by method, its inputs changed", true, {Complete(Computation::CastByMethod), CastInputs(u"3 5 9")},
       kCast + kNumbers},
      {"its numbers are results", true, {Complete(Computation::CastByMethod), Type(Combo1(1), u"9")}, {}},
      {"one number or two trigrams rest on the hour", true,
       {Complete(Computation::CastByMethodAndHour), HourBranchNo(7)}, kCast + kNumbers},
      {"and on the pillars that gave it", true,
       {Complete(Computation::CastByMethodAndHour), Type(Field::Text16, u"10")}, kPillars + kCast + kNumbers},
      {"a cast stopped after clearing 變卦", true, {StopAfterWriting(Field::Text21)}, kCast},
      {"a cast from the date stopped by the other", true,
       {Complete(Computation::CastFromDateAndHour), StopAfterWriting(Field::Text21)}, kCast + kNumbers},
      {"stays out of date with its inputs given back", true,
       {StopAfterWriting(Field::Text21), Type(Combo1(0), u"13"), Type(Combo1(0), u"12")}, kCast},
      {"until a cast completes", true,
       {StopAfterWriting(Field::Text21), Complete(Computation::CastFromDateAndHour)}, {}},
      {"writing an input overwrites no result", true, {StopAfterWriting(Field::Text13)}, {}},
      {"nothing computed yet", false,
       {Type(Field::Text13, u"2000"), Type(Combo1(0), u"1"), StopAfterWriting(Field::Text21)}, {}},
      {"the lunar date alone", false,
       {Type(Field::Text13, u"2000"), Complete(Computation::LunarDate), Type(Field::Text14, u"2")}, kLunar},
      {"a cast on pillars typed by hand rests on no computed result", false,
       {Type(Field::Text17, u"己巳"), HourBranchNo(6), Complete(Computation::CastFromChosenNumbers),
        Type(Field::Text13, u"2000")},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryWorksheet sheet;
    if (c.after_reading) {
      for (const Step& step : kReading) Play(step, sheet);
    }
    for (const Step& step : c.steps) Play(step, sheet);
    for (const FieldInfo& info : kFieldTable) {
      EXPECT_EQ(sheet.IsOutOfDate(info.field), c.out_of_date.contains(info.field)) << Utf8(info.name);
    }
    EXPECT_EQ(sheet.AnyOutOfDate(), !c.out_of_date.empty());
  }
}

TEST(Freshness, TravelsWithACopyOfTheWorksheet) {
  MemoryWorksheet sheet;
  for (const Step& step : kReading) Play(step, sheet);
  MemoryWorksheet copy = sheet;
  sheet.SetText(Field::Text13, u"2000");
  EXPECT_TRUE(sheet.IsOutOfDate(Field::Text10));
  EXPECT_FALSE(copy.IsOutOfDate(Field::Text10));
  copy.SetText(Field::Text14, u"6");
  EXPECT_TRUE(copy.IsOutOfDate(Field::Text1));
}

}  // namespace
}  // namespace qelvora
