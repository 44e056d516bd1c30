#include "worksheet/reading_moment.h"

#include <cmath>

#include "moment/time_text.h"

namespace qelvora {
namespace {

// The whole number a field holds, from lowest to highest; none otherwise.
std::optional<int> WholeNumber(std::u16string_view text, Separators separators, int lowest, int highest) {
  const Result<double> number = TextToDouble(text, separators);
  if (!number || *number != std::trunc(*number) || *number < lowest || *number > highest) return std::nullopt;
  return static_cast<int>(*number);
}

}  // namespace

std::optional<Moment> MomentOf(const Worksheet& sheet, const Zone& zone) {
  using namespace std::chrono;
  const Separators separators = sheet.NumberSeparators();
  const std::u16string minute_second = sheet.Text(Field::Text18);
  const std::size_t colon = minute_second.find(u':');
  const std::u16string_view minute_text = std::u16string_view(minute_second).substr(0, colon);
  const auto year_no = WholeNumber(sheet.Text(Field::Text13), separators, -32767, 32767);
  const auto month_no = WholeNumber(sheet.Text(Field::Text14), separators, 1, 12);
  const auto day_no = WholeNumber(sheet.Text(Field::Text15), separators, 1, 31);
  const auto hour = WholeNumber(sheet.Text(Field::Text16), separators, 0, 23);
  const auto minute = WholeNumber(minute_text, separators, 0, 59);
  const auto second = colon == std::u16string::npos
                          ? std::optional<int>(0)
                          : WholeNumber(std::u16string_view(minute_second).substr(colon + 1), separators, 0, 59);
  if (!year_no || !month_no || !day_no || !hour || !minute || !second) return std::nullopt;
  const year_month_day date{year{*year_no}, month{static_cast<unsigned>(*month_no)}, day{static_cast<unsigned>(*day_no)}};
  if (!date.ok()) return std::nullopt;
  return MomentFromWall(zone, local_days{date} + hours{*hour} + minutes{*minute} + seconds{*second});
}

std::u16string MomentText(WallTime wall) {
  const std::string text = DateTimeText(wall);
  return std::u16string(text.begin(), text.end());  // digits, blanks, - and :
}

}  // namespace qelvora
