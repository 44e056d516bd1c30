#include "report/report_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "worksheet/memory_worksheet.h"
#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::Utf8;
using Lines = std::vector<std::u16string>;

constexpr std::u16string_view kDashes = u"----------------------------";

// Every field holding its own control name, so each shows where it lands.
MemoryWorksheet SheetOfNames() {
  MemoryWorksheet sheet;
  for (const FieldInfo& info : kFieldTable) sheet.SetText(info.field, info.name);
  return sheet;
}

TEST(ReportLines, NewSheetGivesTwentyOneLines) {
  const MemoryWorksheet sheet;
  const Lines expected = {
      u"占問事項:", u"占算時間:///:", u"轉換陰曆://", u"轉換干支:___", u"空____亡:",
      std::u16string(kDashes), u"", u"", u"", u"", u"", u"", u"",
      std::u16string(kDashes), u"", u"", u"", u"", u"", u"", u"",
  };
  EXPECT_EQ(ReportLines(sheet), expected);
}

TEST(ReportLines, EachFieldLandsInItsRow) {
  MemoryWorksheet sheet = SheetOfNames();
  sheet.Vars().NumberCastFlag = 1;
  const Lines expected = {
      u"占問事項:",
      u"心易下卦數:Combo1(0)",
      u"心易上卦數:Combo1(1)",
      u"占算時間:Text13/Text14/Text15/Text16:Text18",
      u"轉換陰曆:Text10/Text11/Text12",
      u"轉換干支:Text1_Text2_Text3_Text17",
      u"空____亡:Text19",
      std::u16string(kDashes),
      u"Text20",
      u"Combo2(5)", u"Combo2(4)", u"Combo2(3)", u"Combo2(2)", u"Combo2(1)", u"Combo2(0)",
      std::u16string(kDashes),
      u"Text21",
      u"Combo3(5)", u"Combo3(4)", u"Combo3(3)", u"Combo3(2)", u"Combo3(1)", u"Combo3(0)",
  };
  EXPECT_EQ(ReportLines(sheet), expected);
}

TEST(ReportLines, CastRowsFollowTheLastCast) {
  struct Case {
    std::string_view name;
    std::int16_t number_cast_flag, time_cast_flag;
    std::u16string_view method, inputs, counts;     // kept by the last cast by method
    std::vector<std::u16string_view> cast_rows;  // the lines between 占問事項 and 占算時間
  };
  const Case cases[] = {
      {"before any cast", 0, 0, u"", u"", u"", {}},
      {"after a cast from chosen numbers", 1, 0, u"", u"", u"", {u"心易下卦數:12", u"心易上卦數:34"}},
      {"after a cast from the date", 0, 1, u"", u"", u"", {u"年月日時為下卦數:12", u"年月日為上卦數:34"}},
      {"after three numbers", 0, 0, u"three", u"34 12 7", u"",
       {u"起卦方法:三數", u"起卦所據:34 12 7", u"下卦數:12", u"上卦數:34"}},
      {"after one number", 0, 0, u"one", u"34", u"", {u"起卦方法:一數", u"起卦所據:34", u"下卦數:12", u"上卦數:34"}},
      {"after a text, its counts in brackets", 0, 0, u"text", u"西林寺", u"7 8 6",
       {u"起卦方法:字占", u"起卦所據:西林寺 (7 8 6)", u"下卦數:12", u"上卦數:34"}},
      {"after two trigrams", 0, 0, u"trigrams", u"乾 東南", u"",
       {u"起卦方法:取象", u"起卦所據:乾 東南", u"下卦數:12", u"上卦數:34"}},
      {"a worksheet cast after a cast by method", 1, 0, u"three", u"34 12 7", u"",
       {u"心易下卦數:12", u"心易上卦數:34"}},
      {"a method kept that is no method", 0, 0, u"seven", u"7", u"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryWorksheet sheet;
    sheet.SetText(Combo1(0), u"12");
    sheet.SetText(Combo1(1), u"34");
    sheet.Vars().NumberCastFlag = c.number_cast_flag;
    sheet.Vars().TimeCastFlag = c.time_cast_flag;
    sheet.Vars().CastMethod = c.method;
    sheet.Vars().CastInputs = c.inputs;
    sheet.Vars().CastCounts = c.counts;
    const Lines lines = ReportLines(sheet);
    ASSERT_EQ(lines.size(), 21 + c.cast_rows.size());
    EXPECT_EQ(lines.front(), u"占問事項:");
    for (std::size_t i = 0; i < c.cast_rows.size(); ++i) EXPECT_EQ(lines[1 + i], c.cast_rows[i]);
    EXPECT_EQ(lines[1 + c.cast_rows.size()], u"占算時間:///:");
  }
}

TEST(ReportLines, CopiesFieldTextsAsTheyStand) {
  struct Case {
    std::u16string_view name;
    std::vector<std::pair<Field, std::u16string_view>> texts;
    std::size_t line;
    std::u16string_view expected;
  };
  const Case cases[] = {
      {u"time", {{Field::Text13, u"2007"}, {Field::Text14, u"5"}, {Field::Text15, u"3"},
                 {Field::Text16, u"9"}, {Field::Text18, u"5:7"}},
       1, u"占算時間:2007/5/3/9:5:7"},
      {u"leap month with its four blanks", {{Field::Text10, u"2001"}, {Field::Text11, u"    4"}, {Field::Text12, u"1"}},
       2, u"轉換陰曆:2001/    4/1"},
      {u"blanks the user typed", {{Field::Text19, u" 戌亥 "}}, 4, u"空____亡: 戌亥 "},
      {u"pillars", {{Field::Text1, u"丁亥"}, {Field::Text2, u"甲辰"}, {Field::Text3, u"丁卯"}, {Field::Text17, u"乙巳"}},
       3, u"轉換干支:丁亥_甲辰_丁卯_乙巳"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.name));
    MemoryWorksheet sheet;
    for (const auto& [field, text] : c.texts) sheet.SetText(field, text);
    EXPECT_EQ(ReportLines(sheet).at(c.line), c.expected);
  }
}

TEST(ReportLines, QuestionFillsTheFirstRowOnOneLine) {
  struct Case {
    std::u16string_view question;
    std::u16string_view first_line;
  };
  const Case cases[] = {
      {u"", u"占問事項:"},
      {u"搬家是否順利", u"占問事項:搬家是否順利"},
      {u" 前後的空白 ", u"占問事項: 前後的空白 "},
      {u"第一行\r\n第二行\n", u"占問事項:第一行  第二行 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.question));
    MemoryWorksheet sheet = SheetOfNames();
    const Lines without = ReportLines(sheet);
    sheet.SetQuestion(c.question);
    Lines expected = without;
    expected.front() = c.first_line;
    EXPECT_EQ(ReportLines(sheet), expected);
  }
}

// ReportFields names exactly the fields whose text shows in the report.
TEST(ReportFields, AreTheFieldsTheReportCopies) {
  for (const auto& [number_cast_flag, time_cast_flag, method] :
       {std::tuple{0, 0, u""}, {1, 0, u""}, {0, 1, u""}, {0, 0, u"text"}}) {
    MemoryWorksheet sheet = SheetOfNames();
    sheet.Vars().NumberCastFlag = static_cast<std::int16_t>(number_cast_flag);
    sheet.Vars().TimeCastFlag = static_cast<std::int16_t>(time_cast_flag);
    sheet.Vars().CastMethod = method;
    const Lines before = ReportLines(sheet);
    const std::vector<Field> fields = ReportFields(sheet);
    for (const FieldInfo& info : kFieldTable) {
      SCOPED_TRACE(Utf8(info.name) + " with flags " + std::to_string(number_cast_flag) + std::to_string(time_cast_flag));
      sheet.SetText(info.field, u"changed");
      const bool copied = std::ranges::find(fields, info.field) != fields.end();
      EXPECT_EQ(ReportLines(sheet) != before, copied);
      sheet.SetText(info.field, info.name);
    }
  }
}

}  // namespace
}  // namespace qelvora
