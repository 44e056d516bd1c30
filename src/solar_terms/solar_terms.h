#pragma once

// The 24 solar terms of 1900 to 2100 and the four pillars counted by them.
// A solar term begins when the sun's apparent ecliptic longitude reaches a
// multiple of 15°: 春分 at 0°, 夏至 at 90°, 秋分 at 180°, 冬至 at 270°. The
// instants come from a table built once from an ephemeris and kept in the
// source, so a lookup costs a few comparisons and needs no astronomy at run
// time. All times here are China's standard time (UTC+8), to the second.

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "moment/moment.h"

namespace qelvora {

// A wall time of China's standard time, UTC+8, to the second.
using ChinaTime = WallTime;
inline constexpr std::chrono::seconds kChinaOffset = std::chrono::hours{8};

// The terms in the order a Gregorian year meets them: every year from 1900
// to 2100 opens with 小寒 in early January and closes with 冬至 in late
// December, so a year's row of instants runs in time order. A term's index
// i lies at longitude (285 + 15 i) mod 360 degrees; the even indices are the
// 節 that open the months of the solar year, the odd ones the 中氣.
inline constexpr std::array<std::u16string_view, 24> kSolarTermNames{
    u"小寒", u"大寒", u"立春", u"雨水", u"驚蟄", u"春分", u"清明", u"穀雨", u"立夏", u"小滿", u"芒種", u"夏至",
    u"小暑", u"大暑", u"立秋", u"處暑", u"白露", u"秋分", u"寒露", u"霜降", u"立冬", u"小雪", u"大雪", u"冬至",
};
inline constexpr int kLesserColdIndex = 0;      // 小寒
inline constexpr int kBeginningOfSpringIndex = 2;  // 立春

// The years whose terms are known.
inline constexpr int kFirstSolarTermYear = 1900;
inline constexpr int kLastSolarTermYear = 2100;

// The sun's apparent ecliptic longitude at the start of term index 0 to 23, in degrees 0 to 345.
constexpr int SolarTermLongitude(int index) { return (285 + 15 * index) % 360; }

struct SolarTerm {
  int index = 0;  // 0 (小寒) to 23 (冬至)
  ChinaTime instant;
  std::u16string_view Name() const { return kSolarTermNames[static_cast<std::size_t>(index)]; }
  Instant Utc() const { return InstantAtOffset(instant, kChinaOffset); }
  friend bool operator==(const SolarTerm&, const SolarTerm&) = default;
};

struct TermsAround {
  SolarTerm previous;  // the last term that began at or before the moment
  SolarTerm next;      // the first term that begins after it
  friend bool operator==(const TermsAround&, const TermsAround&) = default;
};

// The terms on either side of an instant of 1900 to 2100 in China's time (1
// January 1900 00:00:00 to 31 December 2100 23:59:59 at +08:00), whatever
// the zone of the clock that told it, compared to the second; none for an
// instant outside those years. A term whose instant is the instant itself is
// the previous one: it has begun.
std::optional<TermsAround> SolarTermsAround(Instant instant);

// A term's instant as ISO 8601 with China's offset, to the nearest minute
// (half a minute rounds up):
// "2024-02-04T16:27+08:00" for 16:27:03.
std::string InstantText(ChinaTime instant);
// The same to the second: "2024-02-04T16:27:03+08:00".
std::string InstantSecondsText(ChinaTime instant);
// The same as the windows and the printed page show it beside
// kChinaTime (solar_term_texts.h): "2024-02-04 16:27".
std::string InstantMinuteText(ChinaTime instant);

// The four pillars by the solar terms. The year begins at the instant of
// 立春 and each month at the instant of its 節, the month's stem following
// from the year's stem as the worksheet's month pillars do. The day and hour
// pillars are the worksheet's: empty where the worksheet has none (the day
// count stops at 28 February 2100).
struct SolarPillarSet {
  std::u16string year;
  std::u16string month;
  std::u16string day;
  std::u16string hour;
  friend bool operator==(const SolarPillarSet&, const SolarPillarSet&) = default;
};

// The pillars by the solar terms at a moment of 1900 to 2100: the year and
// the month from its instant, the day and the hour from its wall time; none
// outside those years.
std::optional<SolarPillarSet> SolarPillars(const Moment& moment);
// The same for a moment whose terms around it are already found.
SolarPillarSet SolarPillars(const Moment& moment, const TermsAround& around);

}  // namespace qelvora
