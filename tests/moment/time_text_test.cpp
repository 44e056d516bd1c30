/*
 * Checks the conversions between time values and their text in both directions. Fixed examples pin
 * the exact characters, a walk over two centuries feeds what each writer produces to the matching
 * reader, and tables of bad texts pin which error comes back. Parsers return a Result, so
 * comparing against a whole Result checks value and error in one step. The tests share no state
 * and can run in any order; what they share are the result aliases and the helper that builds wall
 * times.
 */
#include "moment/time_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace qelvora {
namespace {

using namespace std::chrono;
using DateResult = Result<year_month_day, TimeTextError>;
using WallResult = Result<WallTime, TimeTextError>;
using OffsetResult = Result<seconds, TimeTextError>;
using OffsetWallResult = Result<OffsetWallTime, TimeTextError>;
using UtcResult = Result<sys_time<milliseconds>, TimeTextError>;

// The parts are added as durations and not checked, so an hour of 24 would give midnight of the
// next day instead of an error.
constexpr WallTime At(year_month_day date, int hour, int minute, int second) {
  return local_days{date} + hours{hour} + minutes{minute} + seconds{second};
}

TEST(TimeText, EachFormWritesItsDigitsInPlace) {
  // Month, day, minute and second are single digits, so a form that forgot its leading zeros would
  // fail here.
  const WallTime wall = At(2024y / 3 / 5, 14, 7, 9);
  EXPECT_EQ(DateText(2024y / 3 / 5), "2024-03-05");
  EXPECT_EQ(DateTimeText(wall), "2024-03-05 14:07:09");
  EXPECT_EQ(DateMinuteText(wall), "2024-03-05 14:07");
  EXPECT_EQ(IsoWallText(wall), "2024-03-05T14:07:09");
  // The offset is appended and does not shift the clock: 14:07:09 stays 14:07:09 in front of
  // +08:00.
  EXPECT_EQ(IsoText(wall, hours{8}), "2024-03-05T14:07:09+08:00");
  EXPECT_EQ(IsoMinuteText(wall, hours{8}), "2024-03-05T14:07+08:00");
  // This form starts from an instant, not a wall time. The 45 milliseconds must come out as .045,
  // since .45 would mean 450.
  EXPECT_EQ(UtcText(sys_days{2024y / 3 / 5} + hours{6} + minutes{7} + seconds{9} + milliseconds{45}),
            "2024-03-05T06:07:09.045Z");
  // The minute forms drop the seconds: 14:07:59 is still the minute 14:07.
  EXPECT_EQ(DateMinuteText(At(2024y / 3 / 5, 14, 7, 59)), "2024-03-05 14:07");
  // Rounding instead of dropping the seconds would carry this time into the year 2000.
  EXPECT_EQ(IsoMinuteText(At(1999y / 12 / 31, 23, 59, 59), -hours{5}), "1999-12-31T23:59-05:00");
}

TEST(TimeText, OffsetsAndTheMoment) {
  struct Case {
    seconds offset;
    const char* text;
  };
  // Seconds appear in the text when they are not zero: 29143 is 8 × 3600 + 5 × 60 + 43, hence
  // +08:05:43. The sign covers the whole offset, so -05:30 is minus 19800 seconds, not minus five
  // hours plus thirty minutes.
  const Case cases[] = {
      {hours{8}, "+08:00"},      {seconds{0}, "+00:00"},   {-(hours{5} + minutes{30}), "-05:30"},
      {hours{14}, "+14:00"},     {-hours{12}, "-12:00"},   {hours{5} + minutes{45}, "+05:45"},
      {seconds{29143}, "+08:05:43"},  // Shanghai's local mean time until 1901
      {-seconds{17762}, "-04:56:02"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(OffsetText(c.offset), c.text);
    EXPECT_EQ(ParseOffset(c.text), OffsetResult(c.offset));
  }
  // Kept out of the table because it does not go both ways: zero is written as +00:00, yet -00:00
  // also reads as zero.
  EXPECT_EQ(ParseOffset("-00:00"), OffsetResult(seconds{0}));

  const Zone taipei = *Zone::Named("Asia/Taipei");
  // 04:00 UTC shows as 13:00 because Taipei kept summer time that day, nine hours ahead instead of
  // the standard eight.
  const Moment summer = MomentAt(taipei, sys_days{1974y / 7 / 1} + hours{4});
  EXPECT_EQ(IsoText(summer), "1974-07-01T13:00:00+09:00");
  // A default Zone is the fixed +08:00, so 06:00 UTC becomes 14:00.
  EXPECT_EQ(IsoText(MomentAt(Zone(), sys_days{2024y / 3 / 5} + hours{6})), "2024-03-05T14:00:00+08:00");
}

// Years 0 to 9999 are four digits, each form a fixed width; beyond them the year keeps its sign.
TEST(TimeText, YearsAtTheEdges) {
  EXPECT_EQ(DateText(0y / 1 / 1), "0000-01-01");
  EXPECT_EQ(DateText(9y / 1 / 1), "0009-01-01");
  EXPECT_EQ(DateText(9999y / 12 / 31), "9999-12-31");
  // The sign comes in front of the four padded digits and does not take the place of one.
  EXPECT_EQ(DateTimeText(At(-1y / 6 / 1, 12, 0, 0)), "-0001-06-01 12:00:00");
  EXPECT_EQ(IsoMinuteText(At(10000y / 1 / 1, 0, 5, 0), hours{8}), "10000-01-01T00:05+08:00");
  EXPECT_EQ(ParseDate("0000-01-01"), DateResult(0y / 1 / 1));
  // The writer accepts a negative year but the strict reader refuses it, so this text cannot make
  // the round trip.
  EXPECT_FALSE(ParseDateTime("-0001-06-01 12:00:00").has_value());
}

// Every day of 1900 to 2100 at a second that moves through the day: each
// form reads back what it wrote (the minute forms the minute).
TEST(TimeText, EveryFormReadsBackWhatItWrote) {
  const local_days first{1900y / 1 / 1};
  const local_days last{2100y / 12 / 31};
  int day_no = 0;
  for (local_days day = first; day <= last; day += days{1}, ++day_no) {
    // 7919 shares no factor with 86400, so the roughly 73,000 days of the walk each get a
    // different second of the day. Day 11, for example, gives 87109 − 86400 = 709, which is
    // 00:11:49.
    const WallTime wall = day + seconds{(day_no * 7919) % 86400};
    // The minute forms lose the seconds, so their readers are compared with the wall time cut down
    // to its minute.
    const WallTime minute = floor<minutes>(wall);
    const seconds offset = minutes{(day_no % 53) * 30 - 720};  // −12:00 to +14:00 by half hours
    SCOPED_TRACE(DateTimeText(wall) + " " + OffsetText(offset));
    // The checks in this loop are ASSERTs, so a broken form stops at its first bad day instead of
    // reporting tens of thousands.
    ASSERT_EQ(ParseDate(DateText(year_month_day{day})), DateResult(year_month_day{day}));
    ASSERT_EQ(ParseDateTime(DateTimeText(wall)), WallResult(wall));
    ASSERT_EQ(ParseDateMinute(DateMinuteText(wall)), WallResult(minute));
    ASSERT_EQ(ParseIsoWall(IsoWallText(wall)), WallResult(wall));
    ASSERT_EQ(ParseIso(IsoText(wall, offset)), (OffsetWallResult(OffsetWallTime{wall, offset})));
    ASSERT_EQ(ParseIsoMinute(IsoMinuteText(wall, offset)),
              (OffsetWallResult(OffsetWallTime{minute, offset})));
    // The local day's count is reused as a UTC day, with no zone involved. The time moves on by
    // 7.919 seconds a day, which exercises the milliseconds too.
    const sys_time<milliseconds> instant = sys_days{day.time_since_epoch()} + milliseconds{day_no * 7919LL % 86'400'000};
    ASSERT_EQ(ParseUtc(UtcText(instant)), (UtcResult(instant)));
  }
}

TEST(TimeText, AnOffsetTimeNamesItsInstant) {
  const Result<OffsetWallTime, TimeTextError> china = ParseIso("2024-03-05T14:07:09+08:00");
  const Result<OffsetWallTime, TimeTextError> london = ParseIso("2024-03-05T06:07:09+00:00");
  const Result<OffsetWallTime, TimeTextError> new_york = ParseIsoMinute("2024-03-05T01:07-05:00");
  ASSERT_TRUE(china && london && new_york);
  // The instant is the wall time minus the offset: 14:07:09 less eight hours is 06:07:09.
  EXPECT_EQ(china->instant(), london->instant());
  // 01:07 at -05:00 is 06:07:00 UTC. The minute form carries no seconds, which accounts for the
  // nine.
  EXPECT_EQ(new_york->instant(), london->instant() - seconds{9});
  // The fraction may be left out when reading UTC, although UtcText writes three digits of it.
  EXPECT_EQ(ParseUtc("2024-03-05T06:07:09Z"),
            (UtcResult(london->instant())));
}

// The parsers return different Result types, so a table could not hold them directly. Each
// instance of this template has the same signature and fits one function pointer type. An empty
// optional means the text was accepted.
template <auto Parse>
std::optional<TimeTextError> ErrorOf(std::string_view text) {
  const auto result = Parse(text);
  if (result) return std::nullopt;
  return result.error();
}

// Malformed means the characters do not fit the form; OutOfRange means they fit but name no real
// value. So 2024-3-5 is Malformed, while 2024-02-30 has the right shape and is OutOfRange. Several
// rows hand a parser the text of a neighbouring form, which it must refuse.
TEST(TimeText, StrictParsersTakeTheirFormAlone) {
  using enum TimeTextError;
  struct Case {
    const char* parser;
    std::optional<TimeTextError> (*error_of)(std::string_view);
    const char* text;
    TimeTextError error;
  };
  const Case cases[] = {
      {"date", ErrorOf<ParseDate>, "2024-3-5", Malformed},
      {"date", ErrorOf<ParseDate>, "2024/03/05", Malformed},
      {"date", ErrorOf<ParseDate>, " 2024-03-05", Malformed},
      {"date", ErrorOf<ParseDate>, "２０２４-03-05", Malformed},
      {"date", ErrorOf<ParseDate>, "2024-02-30", OutOfRange},
      {"date", ErrorOf<ParseDate>, "2023-02-29", OutOfRange},
      {"date", ErrorOf<ParseDate>, "2024-13-01", OutOfRange},
      {"date", ErrorOf<ParseDate>, "2024-00-10", OutOfRange},
      {"date and time", ErrorOf<ParseDateTime>, "2024-03-05 14:07", Malformed},
      {"date and time", ErrorOf<ParseDateTime>, "2024-03-05T14:07:09", Malformed},
      {"date and time", ErrorOf<ParseDateTime>, "2024-03-05 14:07:09 ", Malformed},
      {"date and time", ErrorOf<ParseDateTime>, "2024-03-05  14:07:09", Malformed},
      {"date and time", ErrorOf<ParseDateTime>, "2024-03-05 7:09:00", Malformed},
      {"date and time", ErrorOf<ParseDateTime>, "2024-03-05 24:00:00", OutOfRange},
      {"date and time", ErrorOf<ParseDateTime>, "2024-03-05 14:60:00", OutOfRange},
      {"date and time", ErrorOf<ParseDateTime>, "2024-03-05 14:07:60", OutOfRange},
      {"minutes", ErrorOf<ParseDateMinute>, "2024-03-05 14:07:09", Malformed},
      {"ISO wall", ErrorOf<ParseIsoWall>, "2024-03-05T14:07:09+08:00", Malformed},
      {"ISO wall", ErrorOf<ParseIsoWall>, "2024-03-05t14:07:09", Malformed},
      {"ISO", ErrorOf<ParseIso>, "2024-03-05T14:07:09", Malformed},
      {"ISO", ErrorOf<ParseIso>, "2024-03-05T14:07:09Z", Malformed},
      {"ISO", ErrorOf<ParseIso>, "2024-03-05T14:07:09+8:00", Malformed},
      {"ISO", ErrorOf<ParseIso>, "2024-03-05T14:07:09+0800", Malformed},
      {"ISO", ErrorOf<ParseIso>, "2024-03-05T14:07+08:00", Malformed},
      {"ISO", ErrorOf<ParseIso>, "2024-03-05T14:07:09+24:00", OutOfRange},
      {"ISO", ErrorOf<ParseIso>, "2024-02-30T14:07:09+08:00", OutOfRange},
      {"ISO minutes", ErrorOf<ParseIsoMinute>, "2024-03-05T14:07:09+08:00", Malformed},
      {"offset", ErrorOf<ParseOffset>, "08:00", Malformed},
      {"offset", ErrorOf<ParseOffset>, "+08:00:", Malformed},
      {"offset", ErrorOf<ParseOffset>, "+08:60", OutOfRange},
      {"UTC", ErrorOf<ParseUtc>, "2024-03-05T06:07:09", Malformed},
      {"UTC", ErrorOf<ParseUtc>, "2024-03-05T06:07:09.12Z", Malformed},
      {"UTC", ErrorOf<ParseUtc>, "2024-03-05T06:07:09+00:00", Malformed},
      {"UTC", ErrorOf<ParseUtc>, "2024-03-05T24:07:09Z", OutOfRange},
      {"every form", ErrorOf<ParseDateTime>, "", Malformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parser) + ": \"" + c.text + "\"");
    // A text that was wrongly accepted yields an empty optional, which equals no error and so
    // fails here.
    EXPECT_EQ(c.error_of(c.text), c.error);
  }
}

TEST(TimeText, LenientReadingsTakeOneOrTwoDigitsAPart) {
  using enum TimeTextError;
  struct Case {
    const char* text;
    OffsetResult time;
  };
  const auto at = [](int h, int m, int s) { return OffsetResult(hours{h} + minutes{m} + seconds{s}); };
  // Seconds may be absent and then count as zero. A part has one or two digits, so 007:9 is
  // Malformed although its value would be in range.
  const Case times[] = {
      {"7:9", at(7, 9, 0)},       {"07:09", at(7, 9, 0)},       {"7:09", at(7, 9, 0)},
      {"14:7:9", at(14, 7, 9)},   {"14:07:09", at(14, 7, 9)},   {"0:0", at(0, 0, 0)},
      {"23:59:59", at(23, 59, 59)},
      {"24:00", Unexpected{OutOfRange}},   {"7:60", Unexpected{OutOfRange}},  {"7:9:60", Unexpected{OutOfRange}},
      {"7", Unexpected{Malformed}},        {"7:", Unexpected{Malformed}},     {":9", Unexpected{Malformed}},
      {"7:9:", Unexpected{Malformed}},     {"007:9", Unexpected{Malformed}},  {"7:9:5:1", Unexpected{Malformed}},
      {" 7:9", Unexpected{Malformed}},     {"7:9 ", Unexpected{Malformed}},   {"+7:9", Unexpected{Malformed}},
      {"-1:00", Unexpected{Malformed}},    {"7.9", Unexpected{Malformed}},    {"７:９", Unexpected{Malformed}},
      {"", Unexpected{Malformed}},
  };
  for (const Case& c : times) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    // The result is a duration since midnight: 7:9 is 25740 seconds.
    EXPECT_EQ(ParseLenientTimeOfDay(c.text), c.time);
  }

  struct DateCase {
    const char* text;
    DateResult date;
  };
  // Leniency covers the month and day; the year 24 is refused, not expanded.
  const DateCase dates[] = {
      {"2024-3-5", 2024y / 3 / 5},  {"2024-03-05", 2024y / 3 / 5}, {"2024-12-31", 2024y / 12 / 31},
      {"2024-2-29", 2024y / 2 / 29},
      {"2023-2-29", Unexpected{OutOfRange}}, {"2024-13-1", Unexpected{OutOfRange}}, {"2024-0-1", Unexpected{OutOfRange}},
      {"24-3-5", Unexpected{Malformed}},     {"2024-003-5", Unexpected{Malformed}}, {"2024-3-", Unexpected{Malformed}},
      {"2024/3/5", Unexpected{Malformed}},   {"2024-3-5 ", Unexpected{Malformed}},  {"2024-3", Unexpected{Malformed}},
  };
  for (const DateCase& c : dates) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    EXPECT_EQ(ParseLenientDate(c.text), c.date);
  }
}

}  // namespace
}  // namespace qelvora
