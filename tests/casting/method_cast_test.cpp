#include "casting/method_cast.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casting/cast_commands.h"
#include "casting/line_column.h"
#include "casting/trigram_choice.h"
#include "worksheet/memory_worksheet.h"

namespace qelvora {
namespace {

using testing_support::LineColumn;

std::u16string_view CodeOf(std::u16string_view name) {
  for (const Hexagram& hexagram : kHexagramTable) {
    if (hexagram.name == name) return hexagram.line_code;
  }
  ADD_FAILURE() << "no such hexagram";
  return {};
}

// A worksheet after the four pillars of a 卯 hour, still showing an earlier
// cast from chosen numbers, 地天泰 changed to 地風升.
MemoryWorksheet SheetWithEarlierCast() {
  MemoryWorksheet sheet;
  sheet.SetText(Field::Text17, u"丁卯");
  sheet.Vars().HourBranchNo = 4;
  sheet.SetText(Combo1(0), u"1");
  sheet.SetText(Combo1(1), u"8");
  CastFromChosenNumbers(sheet);
  EXPECT_EQ(sheet.Text(Field::Text21), u"變卦:地風升");
  return sheet;
}

struct Case {
  const char* name;
  MethodInputs inputs;
  std::u16string_view text17 = u"丁卯";
  std::int16_t hour_branch_no = 4;
  // A message: refused. None: cast, with the rest.
  std::optional<std::u16string_view> message = std::nullopt;
  std::u16string_view upper_number = u"";
  std::u16string_view lower_number = u"";
  std::u16string_view primary = u"";
  std::u16string_view changed = u"";
  std::int16_t moving_line_no = 0;
  std::u16string_view method = u"";
  std::u16string_view kept_inputs = u"";
  std::u16string_view kept_counts = u"";
};

const Case kCases[] = {
    {.name = "three numbers", .inputs = ThreeNumbersInput{u"3", u"5", u"8"}, .upper_number = u"3",
     .lower_number = u"5", .primary = u"火風鼎", .changed = u"山風蠱", .moving_line_no = 16, .method = u"three",
     .kept_inputs = u"3 5 8"},
    {.name = "three numbers need no hour", .inputs = ThreeNumbersInput{u" ３ ", u"1,000", u"0"}, .text17 = u"",
     .hour_branch_no = 0, .upper_number = u"3", .lower_number = u"1000", .primary = u"火地晉",
     .changed = u"火雷噬嗑", .moving_line_no = 1003, .method = u"three", .kept_inputs = u"３ 1,000 0"},
    {.name = "one number and the hour", .inputs = OneNumberInput{u"7"}, .upper_number = u"7",
     .lower_number = u"11", .primary = u"山火賁", .changed = u"風火家人", .moving_line_no = 11, .method = u"one",
     .kept_inputs = u"7"},
    {.name = "a text by its written strokes", .inputs = TextInput{u"西林寺"}, .text17 = u"", .hour_branch_no = 0,
     .upper_number = u"6", .lower_number = u"14", .primary = u"坎為水", .changed = u"水地比", .moving_line_no = 20,
     .method = u"text", .kept_inputs = u"西林寺", .kept_counts = u"6 8 6"},
    {.name = "a text with a book's counts", .inputs = TextInput{u"西林寺", StrokeCount::Written, {7, 8, 6}},
     .upper_number = u"7", .lower_number = u"14", .primary = u"山水蒙", .changed = u"山風蠱",
     .moving_line_no = 21, .method = u"text", .kept_inputs = u"西林寺", .kept_counts = u"7 8 6"},
    {.name = "a text by the 康熙 counts", .inputs = TextInput{u"江 河", StrokeCount::Kangxi}, .upper_number = u"7",
     .lower_number = u"9", .primary = u"山天大畜", .changed = u"火天大有", .moving_line_no = 16,
     .method = u"text", .kept_inputs = u"江 河", .kept_counts = u"7 9"},
    {.name = "the same text as written", .inputs = TextInput{u"江河"}, .upper_number = u"6", .lower_number = u"8",
     .primary = u"水地比", .changed = u"坎為水", .moving_line_no = 14, .method = u"text", .kept_inputs = u"江河",
     .kept_counts = u"6 8"},
    {.name = "two trigrams by name and direction", .inputs = TrigramsInput{u"乾", u"東南"}, .upper_number = u"1",
     .lower_number = u"5", .primary = u"天風姤", .changed = u"巽為風", .moving_line_no = 10,
     .method = u"trigrams", .kept_inputs = u"乾 東南"},

    {.name = "no number", .inputs = ThreeNumbersInput{u"3", u"x", u"8"}, .message = u"「x」不是起卦之數"},
    {.name = "a negative number", .inputs = ThreeNumbersInput{u"-1", u"5", u"8"}, .message = u"「-1」不是起卦之數"},
    {.name = "a fraction", .inputs = OneNumberInput{u" 1.5"}, .message = u"「1.5」不是起卦之數"},
    {.name = "beyond 32 bits", .inputs = OneNumberInput{u"2147483648"}, .message = u"「2147483648」不是起卦之數"},
    {.name = "an empty number", .inputs = ThreeNumbersInput{u"1", u"2", u""}, .message = u"「」不是起卦之數"},
    {.name = "a sum beyond 16 bits", .inputs = ThreeNumbersInput{u"32767", u"1", u"0"},
     .message = u"請檢查下/上卦數"},
    {.name = "a lower number beyond 16 bits", .inputs = OneNumberInput{u"32764"}, .message = u"請檢查下/上卦數"},
    {.name = "a character without a count", .inputs = TextInput{u"問事？"}, .message = u"「？」沒有筆畫資料"},
    {.name = "one character", .inputs = TextInput{u" 問 "}, .message = u"字占至少要有兩個字"},
    {.name = "a book's counts, one short", .inputs = TextInput{u"西林寺", StrokeCount::Written, {7, 8}},
     .message = u"筆畫數與字數不符"},
    {.name = "a book's count below 0", .inputs = TextInput{u"西林", StrokeCount::Written, {7, -8}},
     .message = u"筆畫數與字數不符"},
    {.name = "no trigram", .inputs = TrigramsInput{u"乾", u"天"}, .message = u"「天」不是卦名、先天數或方位"},
    // The refused input shown escaped, so that the message cannot act on the terminal it is shown on.
    {.name = "a trigram with a control character", .inputs = TrigramsInput{u"乾", u"e\x01\x1B[2J"},
     .message = u"「e\\x01\\x1B[2J」不是卦名、先天數或方位"},
    {.name = "a number with a line feed", .inputs = OneNumberInput{u"7\n8"}, .message = u"「7\\n8」不是起卦之數"},
    {.name = "a character without a count that reorders the text", .inputs = TextInput{u"問\u202E事"},
     .message = u"「\\u{202E}」沒有筆畫資料"},
    {.name = "no hour pillar", .inputs = TrigramsInput{u"乾", u"巽"}, .text17 = u"",
     .message = u"Please Check Input Time"},
    {.name = "an hour pillar typed before the pillars", .inputs = OneNumberInput{u"7"}, .text17 = u"x",
     .hour_branch_no = 0, .message = u"Please Check Input Time"},
    {.name = "the input is refused before the hour", .inputs = OneNumberInput{u"x"}, .text17 = u"",
     .message = u"「x」不是起卦之數"},
};

TEST(CastByMethod, CastsOrRefusesChangingNothing) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MemoryWorksheet sheet = SheetWithEarlierCast();
    sheet.SetText(Field::Text17, c.text17);
    sheet.Vars().HourBranchNo = c.hour_branch_no;
    const MemoryWorksheet before = sheet;

    CastByMethod(sheet, c.inputs);

    const Variables& vars = sheet.Vars();
    if (c.message) {
      EXPECT_EQ(sheet.Messages(), std::vector<std::u16string>{std::u16string(*c.message)});
      EXPECT_EQ(sheet.Texts(), before.Texts());
      EXPECT_EQ(vars, before.Vars());
      EXPECT_EQ(sheet.OutOfDateFields(), before.OutOfDateFields());
      continue;
    }
    EXPECT_TRUE(sheet.Messages().empty());
    EXPECT_EQ(sheet.Text(Combo1(1)), c.upper_number);
    EXPECT_EQ(sheet.Text(Combo1(0)), c.lower_number);
    EXPECT_EQ(sheet.Text(Field::Text20), u"本卦:" + std::u16string(c.primary));
    EXPECT_EQ(sheet.Text(Field::Text21), u"變卦:" + std::u16string(c.changed));
    EXPECT_EQ(LineColumn(sheet, Combo2), CodeOf(c.primary));
    EXPECT_EQ(LineColumn(sheet, Combo3), CodeOf(c.changed));
    EXPECT_EQ(vars.MovingLineNo, c.moving_line_no);
    EXPECT_EQ(vars.NumberCastFlag, 0);
    EXPECT_EQ(vars.TimeCastFlag, 0);
    EXPECT_EQ(vars.CastMethod, c.method);
    EXPECT_EQ(vars.CastInputs, c.kept_inputs);
    EXPECT_EQ(vars.CastCounts, c.kept_counts);
    EXPECT_FALSE(sheet.AnyOutOfDate());

    // What the worksheet keeps of the inputs casts again alike, a text by the counts it was cast with.
    const std::optional<MethodInputs> kept = KeptMethodInputs(vars);
    ASSERT_TRUE(kept);
    MemoryWorksheet again = before;
    CastByMethod(again, *kept);
    EXPECT_EQ(again.Texts(), sheet.Texts());
    EXPECT_EQ(again.Vars(), vars);
  }
}

TEST(CastByMethod, TheWorksheetsOwnCastsKeepNoMethodInputs) {
  MemoryWorksheet sheet = SheetWithEarlierCast();
  CastByMethod(sheet, OneNumberInput{u"7"});
  ASSERT_TRUE(KeptMethodInputs(sheet.Vars()));
  CastFromChosenNumbers(sheet);  // the method's inputs stay, but the last cast is the worksheet's
  EXPECT_FALSE(KeptMethodInputs(sheet.Vars()));
}

// A trigram's name, its 先天 number and its direction all stand for that
// number: the cast from two trigrams is the cast from chosen numbers.
TEST(CastByMethod, TwoTrigramsCastAsTheChosenNumbersOfThem) {
  auto direction_of = [](char16_t name) {
    for (const TrigramDirection& direction : kLaterHeavenDirections) {
      if (direction.trigram == name) return std::u16string(direction.direction);
    }
    return std::u16string();
  };
  for (const Trigram& upper : kTrigramTable) {
    for (const Trigram& lower : kTrigramTable) {
      for (std::int16_t hour = 1; hour <= 12; ++hour) {
        MemoryWorksheet numbers;
        numbers.SetText(Field::Text17, u"甲子");
        numbers.Vars().HourBranchNo = hour;
        MemoryWorksheet named = numbers;
        MemoryWorksheet by_number = numbers;
        MemoryWorksheet by_direction = numbers;
        numbers.SetText(Combo1(1), NumberToText(upper.number));
        numbers.SetText(Combo1(0), NumberToText(lower.number));
        CastFromChosenNumbers(numbers);
        CastByMethod(named, TrigramsInput{std::u16string(1, upper.name), std::u16string(1, lower.name)});
        CastByMethod(by_number, TrigramsInput{NumberToText(upper.number), NumberToText(lower.number)});
        CastByMethod(by_direction, TrigramsInput{direction_of(upper.name), direction_of(lower.name) + u"方"});
        for (const MemoryWorksheet* sheet : {&named, &by_number, &by_direction}) {
          ASSERT_EQ(sheet->Texts(), numbers.Texts()) << upper.number << " " << lower.number << " " << hour;
          ASSERT_EQ(sheet->Vars().MovingLineNo, numbers.Vars().MovingLineNo);
        }
      }
    }
  }
}

}  // namespace
}  // namespace qelvora
