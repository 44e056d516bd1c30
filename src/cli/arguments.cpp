#include "cli/arguments.h"

#include <cstddef>
#include <optional>

#include "common/conversions.h"
#include "common/utf8.h"

namespace qelvora {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of text when it is count digits exactly.
std::optional<int> Digits(std::string_view text, std::size_t count) {
  if (text.size() != count) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Built piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace

Result<std::chrono::year_month_day, std::string> ReadDate(std::string_view text) {
  const auto no_date = [&] { return Unexpected{Quoted(text) + " is no date: give YYYY-MM-DD"}; };
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return no_date();
  const std::optional<int> year = Digits(text.substr(0, 4), 4);
  const std::optional<int> month = Digits(text.substr(5, 2), 2);
  const std::optional<int> day = Digits(text.substr(8, 2), 2);
  if (!year || !month || !day) return no_date();
  const std::chrono::year_month_day date{std::chrono::year{*year}, std::chrono::month{static_cast<unsigned>(*month)},
                                         std::chrono::day{static_cast<unsigned>(*day)}};
  if (!date.ok()) return no_date();
  return date;
}

Result<TimeOfDay, std::string> ReadTime(std::string_view text) {
  const auto no_time = [&] { return Unexpected{Quoted(text) + " is no time: give HH:MM or HH:MM:SS"}; };
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 2) return no_time();
  const std::optional<int> hour = Digits(text.substr(0, colon), colon);
  const std::string_view rest = text.substr(colon + 1);  // MM or MM:SS
  if (rest.size() != 2 && (rest.size() != 5 || rest[2] != ':')) return no_time();
  const std::optional<int> minute = Digits(rest.substr(0, 2), 2);
  const std::optional<int> second = rest.size() == 2 ? std::optional(0) : Digits(rest.substr(3), 2);
  if (!hour || !minute || !second || *hour > 23 || *minute > 59 || *second > 59) return no_time();
  return TimeOfDay{*hour, *minute, *second};
}

Result<std::u16string, std::string> ReadNumber(std::string_view text) {
  const std::optional<std::u16string> wide = FromUtf8(text);
  if (!wide || !TextToDouble(*wide, Separators{})) return Unexpected{Quoted(text) + " is no number"};
  return *wide;
}

ClockReading ClockAt(std::chrono::year_month_day date, TimeOfDay time) {
  return {date, time.hour, time.minute, time.second};
}

}  // namespace qelvora
