/*
 * Writes and reads dates, times and offsets by character position. A formatter starts from a
 * template of zeros and separators and overwrites the digits in place. A strict parser first holds
 * the text against a shape with HasShape; after that Number reads digits at fixed places, and
 * DateOf and TimeOfDayOf judge the values. That order separates Malformed from OutOfRange and
 * keeps Number on digits inside the text. The lenient parsers find the separators instead and
 * check the short parts with ShortNumber.
 */
#include "moment/time_text.h"

#include <cstdlib>
#include <optional>

namespace qelvora {
namespace {

using namespace std::chrono;

constexpr std::string_view kDateShape = "dddd-dd-dd";
constexpr std::string_view kOffsetShape = "+dd:dd";
constexpr std::string_view kOffsetWithSecondsShape = "+dd:dd:dd";

// The digits are put into their places rather than through snprintf, which
// would cost a batch of readings more than the rest of their moments.
void PutDigits(std::string& text, std::size_t at, std::size_t width, unsigned value) {
  // Fills from the right, so 7 in two places becomes "07"; a value too wide for its places loses
  // its leading digits.
  for (std::size_t i = at + width; i > at; value /= 10) text[--i] = static_cast<char>('0' + value % 10);
}

// Puts the date into the first ten characters of text, which hold "0000-00-00".
void PutDate(std::string& text, year_month_day date) {
  // Month and day go in first, while they still stand at 5 and 8; a longer year moves them.
  PutDigits(text, 5, 2, static_cast<unsigned>(date.month()));
  PutDigits(text, 8, 2, static_cast<unsigned>(date.day()));
  const int year_no = static_cast<int>(date.year());
  if (year_no >= 0 && year_no <= 9999) {
    PutDigits(text, 0, 4, static_cast<unsigned>(year_no));
    return;
  }
  // Padding comes before the sign, so year -5 becomes "-0005"; 12345 keeps its five digits.
  std::string digits = std::to_string(std::abs(year_no));
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  if (year_no < 0) digits.insert(0, 1, '-');
  text.replace(0, 4, digits);
}

// The wall time's date in the first ten characters of `shape`, its time of
// day from position 11 on: hours and minutes, and the seconds where the
// shape has room for them.
std::string WallText(WallTime wall, std::string shape, bool with_seconds) {
  // floor goes to the earlier day, so the time of day is never negative: one second before 1970 is
  // 1969-12-31 and 23:59:59.
  const local_days day = floor<days>(wall);
  const hh_mm_ss time{wall - day};
  PutDigits(shape, 11, 2, static_cast<unsigned>(time.hours().count()));
  PutDigits(shape, 14, 2, static_cast<unsigned>(time.minutes().count()));
  if (with_seconds) PutDigits(shape, 17, 2, static_cast<unsigned>(time.seconds().count()));
  // The date goes last because a year outside 0 to 9999 can lengthen the text and shift the places
  // used above.
  PutDate(shape, year_month_day{day});
  return shape;
}

// Puts ±HH:MM into the last six characters of text, which hold "+00:00",
// and appends :SS where the offset has seconds.
void PutOffset(std::string& text, seconds offset) {
  // Hours and minutes are split from the magnitude, with the sign kept apart: -19800 s gives 5 and
  // 30 behind a "-".
  const auto magnitude = static_cast<unsigned>(std::abs(offset.count()));
  const unsigned whole_hours = magnitude / 3600;
  // Counted from the end, since a long year may have lengthened the date in front.
  const std::size_t at = text.size() - kOffsetShape.size();
  text[at] = offset < seconds{0} ? '-' : '+';
  PutDigits(text, at + 4, 2, magnitude / 60 % 60);
  // 29143 s leaves 43 here and ends as "+08:05:43". The seconds are appended behind the hours and
  // minutes, so `at` still holds.
  if (magnitude % 60 != 0) {
    text += ":00";
    PutDigits(text, text.size() - 2, 2, magnitude % 60);
  }
  // The hours go last, as three digits lengthen the text and would move the minutes and seconds.
  if (whole_hours > 99) {
    text.replace(at + 1, 2, std::to_string(whole_hours));
  } else {
    PutDigits(text, at + 1, 2, whole_hours);
  }
}

// Whether text has exactly the shape: "d" is any ASCII digit, "+" is "+" or
// "-", any other character is itself.
bool HasShape(std::string_view text, std::string_view shape) {
  // Equal length keeps text[i] in range below and refuses anything trailing the form.
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const char c = text[i];
    const bool fits = shape[i] == 'd'   ? c >= '0' && c <= '9'
                      : shape[i] == '+' ? c == '+' || c == '-'
                                        : c == shape[i];
    if (!fits) return false;
  }
  return true;
}

// The number that the digits at text[at, at + length) write.
int Number(std::string_view text, std::size_t at, std::size_t length) {
  int value = 0;
  // Nothing is checked here: the caller must have shown that these places exist and hold digits.
  // The callers read at most four digits, which an int holds easily.
  for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
  return value;
}

std::optional<year_month_day> DateOf(int year_no, int month_no, int day_no) {
  const year_month_day date{year{year_no}, month{static_cast<unsigned>(month_no)}, day{static_cast<unsigned>(day_no)}};
  // ok() knows the lengths of months and leap years: 2024-02-29 passes and 2023-02-29 does not.
  if (!date.ok()) return std::nullopt;
  return date;
}

std::optional<seconds> TimeOfDayOf(int hour, int minute, int second) {
  // Upper bounds are enough, because the numbers come from digits without a sign. A leap second
  // written as :60 is refused.
  if (hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return hours{hour} + minutes{minute} + seconds{second};
}

// The wall time at the start of text, already known to have the date's
// shape, then "sep" HH:MM and, with_seconds, :SS.
Result<WallTime, TimeTextError> WallOfShaped(std::string_view text, bool with_seconds) {
  // The separators need no look here, as the caller's HasShape has already matched them.
  const std::optional<year_month_day> date = DateOf(Number(text, 0, 4), Number(text, 5, 2), Number(text, 8, 2));
  const std::optional<seconds> time =
      TimeOfDayOf(Number(text, 11, 2), Number(text, 14, 2), with_seconds ? Number(text, 17, 2) : 0);
  if (!date || !time) return Unexpected{TimeTextError::OutOfRange};
  return local_days{*date} + *time;
}

Result<WallTime, TimeTextError> ParseWall(std::string_view text, std::string_view shape, bool with_seconds) {
  if (!HasShape(text, shape)) return Unexpected{TimeTextError::Malformed};
  return WallOfShaped(text, with_seconds);
}

// A wall time of `shape` followed by an offset.
Result<OffsetWallTime, TimeTextError> ParseWallAndOffset(std::string_view text, std::string_view shape,
                                                          bool with_seconds) {
  // substr throws when it starts past the end, so a shorter text must be turned away before the
  // cut.
  if (text.size() <= shape.size()) return Unexpected{TimeTextError::Malformed};
  const std::string_view offset_text = text.substr(shape.size());
  if (!HasShape(text.substr(0, shape.size()), shape) ||
      (!HasShape(offset_text, kOffsetShape) && !HasShape(offset_text, kOffsetWithSecondsShape))) {
    return Unexpected{TimeTextError::Malformed};
  }
  const Result<WallTime, TimeTextError> wall = WallOfShaped(text, with_seconds);
  const Result<seconds, TimeTextError> offset = ParseOffset(offset_text);
  // Both shapes have passed by now, so either error can only be OutOfRange.
  if (!wall) return Unexpected{wall.error()};
  if (!offset) return Unexpected{offset.error()};
  return OffsetWallTime{*wall, *offset};
}

// One or two ASCII digits.
std::optional<int> ShortNumber(std::string_view text) {
  // The limit of two digits keeps the value within 0 to 99; an empty part is refused rather than
  // read as 0.
  if (text.empty() || text.size() > 2) return std::nullopt;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return Number(text, 0, text.size());
}

}  // namespace

std::string DateText(year_month_day date) {
  std::string text(kDateShape.size(), '0');
  // Ten zeros with dashes at 4 and 7 make the "0000-00-00" that PutDate expects.
  text[4] = text[7] = '-';
  PutDate(text, date);
  return text;
}

Result<year_month_day, TimeTextError> ParseDate(std::string_view text) {
  if (!HasShape(text, kDateShape)) return Unexpected{TimeTextError::Malformed};
  const std::optional<year_month_day> date = DateOf(Number(text, 0, 4), Number(text, 5, 2), Number(text, 8, 2));
  if (!date) return Unexpected{TimeTextError::OutOfRange};
  return *date;
}

std::string DateTimeText(WallTime wall) { return WallText(wall, "0000-00-00 00:00:00", true); }

Result<WallTime, TimeTextError> ParseDateTime(std::string_view text) {
  return ParseWall(text, "dddd-dd-dd dd:dd:dd", true);
}

std::string DateMinuteText(WallTime wall) { return WallText(wall, "0000-00-00 00:00", false); }

Result<WallTime, TimeTextError> ParseDateMinute(std::string_view text) {
  return ParseWall(text, "dddd-dd-dd dd:dd", false);
}

std::string IsoWallText(WallTime wall) { return WallText(wall, "0000-00-00T00:00:00", true); }

Result<WallTime, TimeTextError> ParseIsoWall(std::string_view text) {
  return ParseWall(text, "dddd-dd-ddTdd:dd:dd", true);
}

std::string OffsetText(seconds offset) {
  std::string text = "+00:00";
  PutOffset(text, offset);
  return text;
}

Result<seconds, TimeTextError> ParseOffset(std::string_view text) {
  // Place 7 exists only in the longer shape, so which one matched decides whether seconds are
  // read.
  const bool with_seconds = HasShape(text, kOffsetWithSecondsShape);
  if (!with_seconds && !HasShape(text, kOffsetShape)) return Unexpected{TimeTextError::Malformed};
  // The time-of-day check also serves as the offset's limit: "+23:59" passes and "+24:00" is
  // OutOfRange.
  const std::optional<seconds> magnitude =
      TimeOfDayOf(Number(text, 1, 2), Number(text, 4, 2), with_seconds ? Number(text, 7, 2) : 0);
  if (!magnitude) return Unexpected{TimeTextError::OutOfRange};
  // The sign applies to the whole magnitude: "-05:30" is -19800 s, not -5 h plus 30 min.
  return text[0] == '-' ? -*magnitude : *magnitude;
}

std::string IsoText(WallTime wall, seconds offset) {
  // The template must end in "+00:00", because PutOffset finds its place from the end.
  std::string text = WallText(wall, "0000-00-00T00:00:00+00:00", true);
  PutOffset(text, offset);
  return text;
}

std::string IsoText(const Moment& moment) { return IsoText(moment.wall, moment.Offset()); }

Result<OffsetWallTime, TimeTextError> ParseIso(std::string_view text) {
  return ParseWallAndOffset(text, "dddd-dd-ddTdd:dd:dd", true);
}

std::string IsoMinuteText(WallTime wall, seconds offset) {
  std::string text = WallText(wall, "0000-00-00T00:00+00:00", false);
  PutOffset(text, offset);
  return text;
}

Result<OffsetWallTime, TimeTextError> ParseIsoMinute(std::string_view text) {
  return ParseWallAndOffset(text, "dddd-dd-ddTdd:dd", false);
}

std::string UtcText(sys_time<milliseconds> instant) {
  // Rounding down keeps the fraction within 0 to 999 before 1970 too: -1 ms is second -1 plus 999
  // ms, written "1969-12-31T23:59:59.999Z".
  const sys_seconds whole = floor<seconds>(instant);
  std::string text = WallText(WallAtOffset(whole, seconds{0}), "0000-00-00T00:00:00.000Z", true);
  // The last four characters are the three digits and "Z", wherever a long year has pushed them.
  PutDigits(text, text.size() - 4, 3, static_cast<unsigned>((instant - whole).count()));
  return text;
}

Result<sys_time<milliseconds>, TimeTextError> ParseUtc(std::string_view text) {
  constexpr std::string_view kShape = "dddd-dd-ddTdd:dd:ddZ";
  constexpr std::string_view kShapeWithMilliseconds = "dddd-dd-ddTdd:dd:dd.dddZ";
  const bool with_milliseconds = HasShape(text, kShapeWithMilliseconds);
  if (!with_milliseconds && !HasShape(text, kShape)) return Unexpected{TimeTextError::Malformed};
  const Result<WallTime, TimeTextError> wall = WallOfShaped(text, true);
  if (!wall) return Unexpected{wall.error()};
  // Place 20 is the first digit after the point. The shape demands three digits, so the number is
  // milliseconds as it stands.
  const milliseconds fraction{with_milliseconds ? Number(text, 20, 3) : 0};
  return InstantAtOffset(*wall, seconds{0}) + fraction;
}

Result<year_month_day, TimeTextError> ParseLenientDate(std::string_view text) {
  const std::size_t first = text.find('-');
  // npos + 1 wraps round to 0, so the second search waits until the first has found a dash.
  const std::size_t second = first == std::string_view::npos ? first : text.find('-', first + 1);
  // A first dash at 4 means a year of exactly four characters, which also rules out a leading
  // minus.
  if (first != 4 || second == std::string_view::npos || !HasShape(text.substr(0, 4), "dddd")) {
    return Unexpected{TimeTextError::Malformed};
  }
  const std::optional<int> month_no = ShortNumber(text.substr(first + 1, second - first - 1));
  // A third dash ends up in this part and fails as no digit, so "2024-3-5-1" is Malformed.
  const std::optional<int> day_no = ShortNumber(text.substr(second + 1));
  if (!month_no || !day_no) return Unexpected{TimeTextError::Malformed};
  const std::optional<year_month_day> date = DateOf(Number(text, 0, 4), *month_no, *day_no);
  if (!date) return Unexpected{TimeTextError::OutOfRange};
  return *date;
}

Result<seconds, TimeTextError> ParseLenientTimeOfDay(std::string_view text) {
  const std::size_t first = text.find(':');
  if (first == std::string_view::npos) return Unexpected{TimeTextError::Malformed};
  const std::size_t second = text.find(':', first + 1);
  const std::optional<int> hour = ShortNumber(text.substr(0, first));
  // With no second colon the length comes out huge and substr cuts it at the end of the text:
  // "7:9" gives "9".
  const std::optional<int> minute = ShortNumber(text.substr(first + 1, second - first - 1));
  // Absent seconds count as 0, but "7:9:" leaves an empty part and is Malformed.
  const std::optional<int> secs =
      second == std::string_view::npos ? std::optional(0) : ShortNumber(text.substr(second + 1));
  if (!hour || !minute || !secs) return Unexpected{TimeTextError::Malformed};
  const std::optional<seconds> time = TimeOfDayOf(*hour, *minute, *secs);
  if (!time) return Unexpected{TimeTextError::OutOfRange};
  return *time;
}

}  // namespace qelvora
