#include "calendar/convert_to_lunar.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "calendar/clsdate.h"
#include "worksheet/messages.h"

namespace qelvora {
namespace {

// The whole number in text from lowest to highest, by the strict reading;
// none for text that is no number, has a fractional part or lies outside.
std::optional<std::int32_t> WholeNumber(std::u16string_view text, Separators separators, std::int32_t lowest,
                                        std::int32_t highest) {
  const Result<double> number = TextToDouble(text, separators);
  if (!number || *number != std::trunc(*number) || *number < lowest || *number > highest) return std::nullopt;
  return static_cast<std::int32_t>(*number);
}

// The last day of Gregorian month 1 to 12; February has 29 days in every
// fourth year of 1912 to 2048.
std::int32_t LastDayOf(std::int32_t year, std::int32_t month) {
  const std::chrono::year_month_day_last end_of_month =
      std::chrono::year{year} / std::chrono::month{static_cast<unsigned>(month)} / std::chrono::last;
  return static_cast<std::int32_t>(unsigned{end_of_month.day()});
}

}  // namespace

void ConvertToLunar(Worksheet& sheet) {
  RunCommand(sheet, Computation::LunarDate, [](WorksheetEdit& edit) -> Outcome {
    for (const Field field : {Field::Text13, Field::Text14, Field::Text15, Field::Text16, Field::Text18}) {
      if (edit.Text(field).empty()) return Stop(kPleaseInputTimeData);
    }
    const Separators separators = edit.NumberSeparators();
    const auto year = WholeNumber(edit.Text(Field::Text13), separators, 1912, 2048);
    if (!year) return Stop(kPleaseCheckYearData);
    const auto month = WholeNumber(edit.Text(Field::Text14), separators, 1, 12);
    if (!month) return Stop(kPleaseCheckMonthData);
    // The hour only has to lie within 0 to 24; it takes no part in the date.
    const Result<double> hour = TextToDouble(edit.Text(Field::Text16), separators);
    if (!hour || *hour < 0 || *hour > 24) return Stop(kPleaseCheckTimeData);
    const auto day = WholeNumber(edit.Text(Field::Text15), separators, 1, LastDayOf(*year, *month));
    if (!day) return Stop(kPleaseCheckDayData);

    clsdate date;
    if (!date.sInitDate(*year, *month, *day)) return Stop(kPleaseCheckDayData);
    const std::u16string month_text = NumberToText(date.lMonth());
    edit.SetText(Field::Text10, NumberToText(date.lYear()));
    edit.SetText(Field::Text11, date.IsLeap() ? std::u16string(kLeapMonthMark) + month_text : month_text);
    edit.SetText(Field::Text12, NumberToText(date.lDay()));
    return kCompleted;
  });
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
std::u16string LunarMonthShown(std::u16string_view month_field) {
  if (!month_field.starts_with(kLeapMonthMark)) return std::u16string(month_field);
  std::u16string shown(kLeapMonthWord);
  shown += month_field.substr(kLeapMonthMark.size());
  return shown;
}

std::u16string LunarDateShown(const Worksheet& sheet) {
  return LunarDateShown(sheet.Text(Field::Text10), sheet.Text(Field::Text11), sheet.Text(Field::Text12));
}

std::u16string LunarDateShown(std::u16string_view year, std::u16string_view month_field, std::u16string_view day) {
  if (year.empty() || month_field.empty() || day.empty()) return {};
  const bool leap = month_field.starts_with(kLeapMonthMark);
  std::u16string shown;
  shown.reserve(year.size() + month_field.size() + day.size() + 4);
  shown += year;
  shown += u"年";
  if (leap) shown += kLeapMonthWord;
  shown += month_field.substr(leap ? kLeapMonthMark.size() : 0);
  shown += u"月";
  shown += day;
  shown += u"日";
  return shown;
}

}  // namespace qelvora
