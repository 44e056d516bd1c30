#include "cli/arguments.h"

#include <algorithm>
#include <array>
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
  // Up to three parts between colons, each of one or two digits.
  std::array<int, 3> parts{0, 0, 0};
  std::size_t count = 0;
  for (std::size_t start = 0; count < parts.size(); ++count) {
    const std::size_t end = std::min(text.find(':', start), text.size());
    const std::optional<int> value = end - start == 1 || end - start == 2 ? Digits(text.substr(start, end - start), end - start)
                                                                          : std::nullopt;
    if (!value) return no_time();
    parts[count] = *value;
    if (end == text.size()) {
      ++count;
      break;
    }
    start = end + 1;
    if (count + 1 == parts.size()) return no_time();  // a fourth part
  }
  const auto [hour, minute, second] = parts;
  if (count < 2 || hour > 23 || minute > 59 || second > 59) return no_time();
  return TimeOfDay{hour, minute, second};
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
