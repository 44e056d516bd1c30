#include "report/report_lines.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "casting/cast_methods.h"

namespace qelvora {
namespace {

enum class RowCondition : std::uint8_t { Always, AfterNumberCast, AfterTimeCast, AfterMethodCast };
using enum RowCondition;

// A text of the row's own beside its fields: the question, or the method of a
// cast by method and its inputs, which the worksheet keeps in its variables.
enum class RowText : std::uint8_t { None, Question, Method, MethodInputs };
using enum RowText;

// Up to five fields of one row, in the order they are written.
class RowFields {
 public:
  constexpr RowFields() = default;
  constexpr RowFields(std::initializer_list<Field> fields) {
    for (Field field : fields) fields_[count_++] = field;
  }
  constexpr const Field* begin() const { return fields_.data(); }
  constexpr const Field* end() const { return fields_.data() + count_; }
  constexpr std::size_t size() const { return count_; }

 private:
  std::array<Field, 5> fields_{};
  std::size_t count_ = 0;
};

// One line of the report: the label, then its own text or the fields, one
// separator character between each two fields.
struct ReportRow {
  RowCondition condition;
  std::u16string_view label;
  RowFields fields = {};
  std::u16string_view separators = u"";
  RowText text = None;
};

using F = Field;
inline constexpr std::array<ReportRow, 29> kReportRows{{
    {Always,          kQuestionLabel,    {}, u"", Question},
    {AfterNumberCast, kChosenLowerLabel, {Combo1(0)}},
    {AfterNumberCast, kChosenUpperLabel, {Combo1(1)}},
    {AfterTimeCast,   kDateLowerLabel,   {Combo1(0)}},
    {AfterTimeCast,   kDateUpperLabel,   {Combo1(1)}},
    {AfterMethodCast, kMethodLabel,       {}, u"", Method},
    {AfterMethodCast, kMethodInputsLabel, {}, u"", MethodInputs},
    {AfterMethodCast, kLowerNumberLabel,  {Combo1(0)}},
    {AfterMethodCast, kUpperNumberLabel,  {Combo1(1)}},
    // year/month/day/hour:minute:second, the last field holding its own ":"
    {Always,          kCastTimeLabel,    {F::Text13, F::Text14, F::Text15, F::Text16, F::Text18}, u"///:"},
    {Always,          kLunarDateLabel,   {F::Text10, F::Text11, F::Text12}, u"//"},
    {Always,          kPillarsLabel,     {F::Text1, F::Text2, F::Text3, F::Text17}, u"___"},
    {Always,          kVoidLabel,        {F::Text19}},
    {Always,          kDashLine},
    {Always,          u"",               {F::Text20}},
    // The line boxes from the top line of the hexagram down, as on the screen.
    {Always,          u"",               {Combo2(5)}},
    {Always,          u"",               {Combo2(4)}},
    {Always,          u"",               {Combo2(3)}},
    {Always,          u"",               {Combo2(2)}},
    {Always,          u"",               {Combo2(1)}},
    {Always,          u"",               {Combo2(0)}},
    {Always,          kDashLine},
    {Always,          u"",               {F::Text21}},
    {Always,          u"",               {Combo3(5)}},
    {Always,          u"",               {Combo3(4)}},
    {Always,          u"",               {Combo3(3)}},
    {Always,          u"",               {Combo3(2)}},
    {Always,          u"",               {Combo3(1)}},
    {Always,          u"",               {Combo3(0)}},
}};
static_assert(std::ranges::all_of(kReportRows, [](const ReportRow& row) {
  return row.separators.size() == (row.fields.size() == 0 ? 0 : row.fields.size() - 1);
}));
static_assert(std::ranges::count(kReportRows, Always, &ReportRow::condition) == 21);
static_assert(std::ranges::count(kReportRows, Question, &ReportRow::text) == 1 && kReportRows[0].text == Question);

// The question on one line: a line break in it becomes a blank.
std::u16string OneLine(std::u16string text) {
  std::ranges::replace_if(text, [](char16_t c) { return c == u'\r' || c == u'\n'; }, u' ');
  return text;
}

// The two flags are 0 or 1 and never 1 together, and a cast by method clears
// both, so the rows of at most one cast are written.
bool IsWritten(const ReportRow& row, const Variables& vars) {
  switch (row.condition) {
    case Always: return true;
    case AfterNumberCast: return vars.NumberCastFlag == 1;
    case AfterTimeCast: return vars.TimeCastFlag == 1;
    case AfterMethodCast: {
      const std::optional<CastMethod> method = LastCastMethod(vars);
      return method && *method != CastMethod::Numbers && *method != CastMethod::Time;
    }
  }
  return false;
}

std::u16string TextOf(RowText text, const Worksheet& sheet) {
  switch (text) {
    case None: break;
    case Question: return OneLine(sheet.Question());
    case Method: return std::u16string(InfoOf(*LastCastMethod(sheet.Vars())).name);
    case MethodInputs: return MethodInputsOf(sheet.Vars());
  }
  return {};
}

std::u16string LineOf(const ReportRow& row, const Worksheet& sheet) {
  std::u16string line(row.label);
  line += TextOf(row.text, sheet);
  std::size_t written = 0;
  for (Field field : row.fields) {
    if (written > 0) line += row.separators[written - 1];
    line += sheet.Text(field);
    ++written;
  }
  return line;
}

}  // namespace

std::u16string MethodInputsOf(const Variables& vars) {
  std::u16string inputs = vars.CastInputs;
  if (!vars.CastCounts.empty()) inputs.append(u" (").append(vars.CastCounts).append(u")");
  return inputs;
}

std::vector<std::u16string> ReportLines(const Worksheet& sheet) {
  std::vector<std::u16string> lines;
  lines.reserve(kReportRows.size());
  for (const ReportRow& row : kReportRows) {
    if (IsWritten(row, sheet.Vars())) lines.push_back(LineOf(row, sheet));
  }
  return lines;
}

std::vector<Field> ReportFields(const Worksheet& sheet) {
  std::vector<Field> fields;
  for (const ReportRow& row : kReportRows) {
    if (IsWritten(row, sheet.Vars())) fields.insert(fields.end(), row.fields.begin(), row.fields.end());
  }
  return fields;
}

}  // namespace qelvora
