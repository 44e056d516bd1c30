#include "cli/arguments.h"

#include "common/conversions.h"
#include "common/utf8.h"
#include "moment/time_text.h"

namespace qelvora {
namespace {

// Built piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace

Result<std::chrono::year_month_day, std::string> ReadDate(std::string_view text) {
  const auto date = ParseDate(text);
  if (!date) return Unexpected{Quoted(text) + " is no date: give YYYY-MM-DD"};
  return *date;
}

Result<std::chrono::seconds, std::string> ReadTime(std::string_view text) {
  const auto time = ParseLenientTimeOfDay(text);
  if (!time) return Unexpected{Quoted(text) + " is no time: give HH:MM or HH:MM:SS"};
  return *time;
}

Result<std::u16string, std::string> ReadNumber(std::string_view text) {
  const std::optional<std::u16string> wide = FromUtf8(text);
  if (!wide || !TextToDouble(*wide, Separators{})) return Unexpected{Quoted(text) + " is no number"};
  return *wide;
}

WallTime WallOf(std::chrono::year_month_day date, std::chrono::seconds time_of_day) {
  return std::chrono::local_days{date} + time_of_day;
}

}  // namespace qelvora
