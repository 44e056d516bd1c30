/*
 * Runs the two worksheet casts, from chosen numbers and from date and hour, over a table of
 * worksheets and checks the sheet after each click. A case starts from an earlier reading left by
 * the other cast, then gets its own numbers, lunar month and day, Text17 and branch values. A case
 * with a message must stop and keep that reading; one without must draw both hexagrams and store
 * the moving line number. A separate test covers a locale with a decimal comma.
 */
#include "casting/cast_commands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casting/line_column.h"
#include "worksheet/memory_worksheet.h"
#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::LineColumn;
using Command = void (*)(Worksheet&);

constexpr Command kFromNumbers = CastFromChosenNumbers;
constexpr Command kFromDate = CastFromDateAndHour;
constexpr std::u16string_view kCheckNumbers = u"請檢查下/上卦數";
constexpr std::u16string_view kCheckTime = u"Please Check Input Time";

// Codes are written top line first while box(0) is the bottom line, hence the reversed index. For
// 000111 the boxes 0 to 2 read code[5] to code[3] and get the solid ■■■; boxes 3 to 5 get the
// broken line. A code must have six characters.
void SetColumn(Worksheet& sheet, Field (*box)(int), std::u16string_view code) {
  for (int index = 0; index < 6; ++index) sheet.SetText(box(index), code[5 - index] == u'1' ? u"■■■" : u"■．■");
}

// A worksheet still showing an earlier reading, 地天泰 changed to 地澤臨 by
// the other cast, which the next click must overwrite or, when it stops,
// leave exactly as it was apart from Text21 and the flags.
void ShowEarlierReading(MemoryWorksheet& sheet, Command next) {
  sheet.SetText(Field::Text20, u"本卦:地天泰");
  sheet.SetText(Field::Text21, u"變卦:地澤臨");
  SetColumn(sheet, Combo2, u"000111");
  SetColumn(sheet, Combo3, u"000011");
  Variables& vars = sheet.Vars();
  vars.PrimaryHexagramName = u"地天泰";
  vars.PrimaryLineCode = u"000111";
  vars.MovingLineNo = 3;
  vars.ChangedLineCode = u"000011";
  // The flags stand as the other cast would leave them, so a command that did not touch them would
  // fail the flag checks.
  vars.NumberCastFlag = next == kFromNumbers ? 0 : 1;
  vars.TimeCastFlag = next == kFromNumbers ? 1 : 0;
}

// One click and its outcome. Members left out of a row keep their defaults, so a row names what
// differs from a sheet whose two number boxes still show their prompts and whose Text17 is filled.
struct Case {
  std::string_view name;
  Command command;
  // The worksheet at the click.
  std::u16string_view lower = kLowerNumberPrompt;
  std::u16string_view upper = kUpperNumberPrompt;
  std::u16string_view text11 = u"";
  std::u16string_view text12 = u"";
  // Both casts refuse an empty Text17 but do not take the hour from it; that comes from
  // hour_branch_no, which is why a row with "x" here still casts.
  std::u16string_view text17 = u"庚午";
  std::u16string_view year_branch = u"";
  std::int16_t hour_branch_no = 0;
  // Counts when year_branch is empty: the date cast then uses the number already held, 5 in the
  // row that keeps it and 0 where nothing was set.
  std::int16_t year_branch_no = 0;
  // A message: the click stops with it. None: the cast completes with the rest.
  std::optional<std::u16string_view> message = std::nullopt;
  // The date cast writes its computed numbers into the two boxes, so its completed rows fill these
  // in; the cast from chosen numbers leaves the boxes as typed.
  std::optional<std::u16string_view> lower_after = std::nullopt;  // none: Combo1(0) keeps its text
  std::optional<std::u16string_view> upper_after = std::nullopt;
  std::u16string_view text20 = u"";
  std::u16string_view primary = u"";  // Combo2, top line first
  std::u16string_view changed = u"";  // Combo3 and ChangedLineCode
  std::u16string_view text21 = u"";
  std::int16_t moving_line_no = 0;
  std::int16_t year_branch_no_after = 0;
};

const Case kCases[] = {
    // Casting from chosen numbers: moving line lower + hour + upper.
    {.name = "火風鼎 to 火水未濟: 15 moves line 3", .command = kFromNumbers, .lower = u"5", .upper = u"3",
     .hour_branch_no = 7, .text20 = u"本卦:火風鼎", .primary = u"101110", .changed = u"101010",
     .text21 = u"變卦:火水未濟", .moving_line_no = 15},
    {.name = "乾為天 to 澤天夬: 6 moves the top line", .command = kFromNumbers, .lower = u"1", .upper = u"1",
     .hour_branch_no = 4, .text20 = u"本卦:乾為天", .primary = u"111111", .changed = u"011111",
     .text21 = u"變卦:澤天夬", .moving_line_no = 6},
    {.name = "天地否 to 天雷無妄: 13 moves the bottom line", .command = kFromNumbers, .lower = u"8", .upper = u"1",
     .hour_branch_no = 4, .text20 = u"本卦:天地否", .primary = u"111000", .changed = u"111001",
     .text21 = u"變卦:天雷無妄", .moving_line_no = 13},
    {.name = "16 and 16 are 坤, 33 moves line 3 to 地山謙", .command = kFromNumbers, .lower = u"16", .upper = u"16",
     .hour_branch_no = 1, .text20 = u"本卦:坤為地", .primary = u"000000", .changed = u"000100",
     .text21 = u"變卦:地山謙", .moving_line_no = 33},
    {.name = "0 moves the top line", .command = kFromNumbers, .lower = u"0", .upper = u"0",
     .text20 = u"本卦:坤為地", .primary = u"000000", .changed = u"100000", .text21 = u"變卦:山地剝",
     .moving_line_no = 0},
    {.name = "Text17 typed by hand, hour 0: 3 + 4 = 7 moves the bottom line", .command = kFromNumbers,
     .lower = u"3", .upper = u"4", .text17 = u"x", .text20 = u"本卦:雷火豐", .primary = u"001101",
     .changed = u"001100", .text21 = u"變卦:雷山小過", .moving_line_no = 7},
    {.name = "12 moves the top line", .command = kFromNumbers, .lower = u"2", .upper = u"2", .hour_branch_no = 8,
     .text20 = u"本卦:兌為澤", .primary = u"011011", .changed = u"111011", .text21 = u"變卦:天澤履",
     .moving_line_no = 12},
    {.name = "100 is 震 and 104 moves line 2", .command = kFromNumbers, .lower = u"100", .upper = u"3",
     .hour_branch_no = 1, .text20 = u"本卦:火雷噬嗑", .primary = u"101001", .changed = u"101011",
     .text21 = u"變卦:火澤睽", .moving_line_no = 104},
    {.name = "a sum of 32767 still casts", .command = kFromNumbers, .lower = u"32766", .upper = u"1",
     .text20 = u"本卦:天水訟", .primary = u"111010", .changed = u"111011", .text21 = u"變卦:天澤履",
     .moving_line_no = 32767},
    {.name = "upper prompt", .command = kFromNumbers, .lower = u"5", .message = kCheckNumbers},
    {.name = "both prompts", .command = kFromNumbers, .message = kCheckNumbers},
    {.name = "a prompt is reported before an empty Text17", .command = kFromNumbers, .upper = u"3", .text17 = u"",
     .message = kCheckNumbers},
    {.name = "empty Text17", .command = kFromNumbers, .lower = u"5", .upper = u"3", .text17 = u"",
     .message = kCheckTime},
    {.name = "empty number", .command = kFromNumbers, .lower = u"", .upper = u"3", .message = kCheckNumbers},
    {.name = "no number", .command = kFromNumbers, .lower = u"5", .upper = u"12a", .message = kCheckNumbers},
    {.name = "negative number", .command = kFromNumbers, .lower = u"5", .upper = u"-3", .message = kCheckNumbers},
    {.name = "negative multiple of 8", .command = kFromNumbers, .lower = u"-8", .upper = u"3",
     .message = kCheckNumbers},
    {.name = "beyond 32 bits", .command = kFromNumbers, .lower = u"2147483648", .upper = u"3",
     .message = kCheckNumbers},
    {.name = "a sum of 32768", .command = kFromNumbers, .lower = u"32767", .upper = u"1", .message = kCheckNumbers},
    {.name = "32 bits but a sum beyond 16", .command = kFromNumbers, .lower = u"2147483647", .upper = u"1",
     .message = kCheckNumbers},

    // Casting from the date: upper year + month + day, lower upper + hour, which moves.
    {.name = "辰 3 15 巳: 山風蠱 to 巽為風", .command = kFromDate, .text11 = u"3", .text12 = u"15",
     .year_branch = u"辰", .hour_branch_no = 6, .lower_after = u"29", .upper_after = u"23",
     .text20 = u"本卦:山風蠱", .primary = u"100110", .changed = u"110110", .text21 = u"變卦:巽為風",
     .moving_line_no = 29, .year_branch_no_after = 5},
    {.name = "a leap month counts as its number", .command = kFromDate, .text11 = u"    3", .text12 = u"15",
     .year_branch = u"辰", .hour_branch_no = 6, .lower_after = u"29", .upper_after = u"23",
     .text20 = u"本卦:山風蠱", .primary = u"100110", .changed = u"110110", .text21 = u"變卦:巽為風",
     .moving_line_no = 29, .year_branch_no_after = 5},
    {.name = "no branch keeps the year branch number", .command = kFromDate, .text11 = u"3", .text12 = u"15",
     .year_branch = u"", .hour_branch_no = 6, .year_branch_no = 5, .lower_after = u"29", .upper_after = u"23",
     .text20 = u"本卦:山風蠱", .primary = u"100110", .changed = u"110110", .text21 = u"變卦:巽為風",
     .moving_line_no = 29, .year_branch_no_after = 5},
    {.name = "empty lunar month and day count as 0", .command = kFromDate, .year_branch = u"辰",
     .hour_branch_no = 6, .lower_after = u"11", .upper_after = u"5", .text20 = u"本卦:風火家人",
     .primary = u"110101", .changed = u"100101", .text21 = u"變卦:山火賁", .moving_line_no = 11,
     .year_branch_no_after = 5},
    {.name = "a month that is no number counts as 0", .command = kFromDate, .text11 = u"abc", .text12 = u"15",
     .year_branch = u"辰", .hour_branch_no = 6, .lower_after = u"26", .upper_after = u"20",
     .text20 = u"本卦:雷澤歸妹", .primary = u"001011", .changed = u"001001", .text21 = u"變卦:震為雷",
     .moving_line_no = 26, .year_branch_no_after = 5},
    {.name = "Text17 typed before the pillars: month and day alone", .command = kFromDate, .text11 = u"2",
     .text12 = u"7", .text17 = u"x", .lower_after = u"9", .upper_after = u"9", .text20 = u"本卦:乾為天",
     .primary = u"111111", .changed = u"111011", .text21 = u"變卦:天澤履", .moving_line_no = 9},
    {.name = "a lower number of 32767 still casts", .command = kFromDate, .text11 = u"0", .text12 = u"32756",
     .year_branch = u"辰", .hour_branch_no = 6, .lower_after = u"32767", .upper_after = u"32761",
     .text20 = u"本卦:天山遯", .primary = u"111100", .changed = u"111101", .text21 = u"變卦:天火同人",
     .moving_line_no = 32767, .year_branch_no_after = 5},
    {.name = "date: empty Text17", .command = kFromDate, .text11 = u"3", .text12 = u"15", .text17 = u"",
     .year_branch = u"辰", .hour_branch_no = 6, .message = kCheckTime},
    {.name = "a lower number of 32768", .command = kFromDate, .text11 = u"0", .text12 = u"32757",
     .year_branch = u"辰", .hour_branch_no = 6, .message = kCheckNumbers},
    {.name = "an absurd day", .command = kFromDate, .text11 = u"3", .text12 = u"1e300", .year_branch = u"辰",
     .hour_branch_no = 6, .message = kCheckNumbers},
    {.name = "a negative upper number", .command = kFromDate, .text11 = u"-30", .text12 = u"15",
     .year_branch = u"辰", .hour_branch_no = 6, .message = kCheckNumbers},
};

TEST(CastCommands, CastOrStopAsTheWorksheetAllows) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MemoryWorksheet sheet;
    ShowEarlierReading(sheet, c.command);
    sheet.SetText(Combo1(0), c.lower);
    sheet.SetText(Combo1(1), c.upper);
    sheet.SetText(Field::Text11, c.text11);
    sheet.SetText(Field::Text12, c.text12);
    sheet.SetText(Field::Text17, c.text17);
    sheet.Vars().YearBranch = c.year_branch;
    sheet.Vars().HourBranchNo = c.hour_branch_no;
    sheet.Vars().YearBranchNo = c.year_branch_no;
    // A full copy taken just before the click, the reference for the rows that stop.
    const MemoryWorksheet before = sheet;

    c.command(sheet);

    const Variables& vars = sheet.Vars();
    // Checked for stopped casts as well: the flags record which command was clicked last, even
    // when it gave no reading.
    EXPECT_EQ(vars.NumberCastFlag, c.command == kFromNumbers ? 1 : 0);
    EXPECT_EQ(vars.TimeCastFlag, c.command == kFromNumbers ? 0 : 1);
    // Text21 is emptied even on a stop, so the earlier 變卦:地澤臨 must be gone while Text20 still
    // shows 地天泰.
    EXPECT_EQ(sheet.Text(Field::Text21), c.message ? u"" : c.text21);
    if (c.message) {
      EXPECT_EQ(sheet.Messages(), std::vector<std::u16string>{std::u16string(*c.message)});
      // Nothing drawn and nothing kept: only Text21 and the flags changed.
      auto texts = before.Texts();
      texts[IndexOf(Field::Text21)].clear();
      EXPECT_EQ(sheet.Texts(), texts);
      // Comparing the whole structure also catches work done before the stop: with 辰 on the sheet,
      // YearBranchNo must still be 0, not 5, after a refused date cast.
      Variables kept = before.Vars();
      kept.NumberCastFlag = vars.NumberCastFlag;
      kept.TimeCastFlag = vars.TimeCastFlag;
      EXPECT_EQ(vars, kept);
      continue;
    }
    EXPECT_TRUE(sheet.Messages().empty());
    EXPECT_EQ(sheet.Text(Combo1(0)), c.lower_after.value_or(c.lower));
    EXPECT_EQ(sheet.Text(Combo1(1)), c.upper_after.value_or(c.upper));
    EXPECT_EQ(sheet.Text(Field::Text20), c.text20);
    // LineColumn gives the six boxes back as a code, top line first, so the drawing is held
    // against the same text as the stored code.
    EXPECT_EQ(LineColumn(sheet, Combo2), c.primary);
    EXPECT_EQ(LineColumn(sheet, Combo3), c.changed);
    EXPECT_EQ(vars.ChangedLineCode, c.changed);
    EXPECT_EQ(vars.MovingLineNo, c.moving_line_no);
    // A completed date cast turns the branch into its number, 辰 into 5; the cast from chosen
    // numbers leaves the value it found.
    EXPECT_EQ(vars.YearBranchNo, c.year_branch_no_after);
  }
}

// The window's locale may write the decimal separator as a comma; a date cast
// with a fractional day writes its numbers that way and reads them back so.
TEST(CastCommands, DateNumbersFollowTheLocaleSeparators) {
  MemoryWorksheet sheet;
  sheet.SetSeparators({.decimal = u',', .group = u'.'});
  sheet.SetText(Field::Text11, u"3");
  sheet.SetText(Field::Text12, u"15.5");
  sheet.SetText(Field::Text17, u"庚午");
  sheet.Vars().YearBranch = u"辰";
  sheet.Vars().HourBranchNo = 6;
  CastFromDateAndHour(sheet);
  EXPECT_TRUE(sheet.Messages().empty());
  // 5 + 3 + 15.5 makes the upper number 23.5, and the hour 6 brings the lower one to 29.5. Both
  // are written with the comma set above, so the cast has to read them by the same separators.
  EXPECT_EQ(sheet.Text(Combo1(1)), u"23,5");
  EXPECT_EQ(sheet.Text(Combo1(0)), u"29,5");
  EXPECT_EQ(sheet.Vars().MovingLineNo, 30);  // 29.5 rounds to the even 30
  // Both halves go to the even neighbour, 23.5 to 24 and 29.5 to 30, before the reduction modulo 8
  // leaves 0 and 6.
  EXPECT_EQ(sheet.Text(Field::Text20), u"本卦:地水師");  // 24 is 坤, 30 is 坎
}

}  // namespace
}  // namespace qelvora
