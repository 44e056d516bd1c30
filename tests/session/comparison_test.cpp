// 流派對照 and 邊界: each other choice and each other side is the reading
// cast afresh there, and only what changes is told.

#include "session/comparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "moment/time_text.h"
#include "support/text.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using testing_support::Utf8;
using Numbers = std::optional<std::array<std::u16string, 2>>;

WallTime Wall(year_month_day date, int hour, int minute, int second = 0) {
  return local_days{date} + hours{hour} + minutes{minute} + seconds{second};
}

RuledReading Ruled(const Rules& rules, WallTime entered, Numbers numbers = std::nullopt) {
  Result<RuledReading, Stop> ruled = RunRuledReading(rules, {entered, std::move(numbers)});
  if (!ruled) throw std::runtime_error(Utf8(ruled.error().message));
  return std::move(ruled).value();
}

ReadingFacts Facts(const RuledReading& ruled) { return FactsOf(ruled.sheet, ruled.under.reading); }

struct Case {
  const char* what;
  Rules rules;
  WallTime entered;
  Numbers numbers;
};

Rules WithZone(std::string zone, std::optional<double> longitude = std::nullopt) {
  Rules rules;
  rules.zone = std::move(zone);
  rules.longitude = longitude;
  return rules;
}

// Each other choice is the reading cast afresh under it, however it was found.
TEST(CompareSchools, EachOtherChoiceIsTheReadingUnderItAlone) {
  const Case cases[] = {
      {"a date cast by the defaults", Rules{}, Wall(2024y / March / 5, 14, 7), std::nullopt},
      {"the worksheet's rules, typed numbers", WorksheetRules(), Wall(2024y / March / 5, 14, 7),
       std::array<std::u16string, 2>{u"5", u"3"}},
      {"the 子 hour", Rules{}, Wall(2024y / March / 5, 23, 30), std::nullopt},
      {"乾為天", Rules{}, Wall(2024y / March / 5, 12, 0), std::array<std::u16string, 2>{u"1", u"1"}},
      {"China's summer time with a longitude", WithZone("Asia/Shanghai", 116.4), Wall(1988y / June / 1, 13, 30),
       std::array<std::u16string, 2>{u"2.5", u"7"}},
      {"the eighteen earth days", WorksheetRules(), Wall(2024y / January / 20, 9, 0), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RuledReading reading = Ruled(c.rules, c.entered, c.numbers);
    const ReadingFacts taken = Facts(reading);
    const std::vector<OtherSchool> schools = CompareSchools(ViewOf(reading));
    ASSERT_EQ(schools.size(), 8u) << "one of two choices of five rules, two of three of two";
    for (const OtherSchool& school : schools) {
      SCOPED_TRACE(std::string(WordsOf(school.rule).name) + " " + std::string(school.choice->word));
      Rules alone = c.rules;
      ASSERT_FALSE(SetRule(alone, school.rule, school.choice->word));
      EXPECT_NE(alone, c.rules);
      const Result<RuledReading, Stop> afresh = RunRuledReading(alone, {c.entered, c.numbers});
      if (!afresh) {
        EXPECT_FALSE(school.facts);
        EXPECT_EQ(school.refused, afresh.error().message);
        continue;
      }
      ASSERT_TRUE(school.facts);
      EXPECT_EQ(school.facts->pillars, Facts(*afresh).pillars);
      EXPECT_EQ(school.facts->reading, afresh->under.reading);
      EXPECT_EQ(school.changes, PartsThatDiffer(taken, Facts(*afresh)));
    }
  }
}

TEST(CompareSchools, SaysWhatEachChoiceChangesOrThatItChangesNothing) {
  // At 23:30 by the defaults: next-day counts the 6th (its day pillar and
  // lunar day, so the date cast); split changes the 子 stem alone; the number
  // order and standard time cannot touch a date cast in China's time; true
  // solar time has no longitude.
  const RuledReading reading = Ruled(Rules{}, Wall(2024y / March / 5, 23, 30));
  const std::vector<OtherSchool> schools = CompareSchools(ViewOf(reading));
  const auto find = [&](RuleKey rule, std::string_view word) -> const OtherSchool& {
    for (const OtherSchool& school : schools) {
      if (school.rule == rule && school.choice->word == word) return school;
    }
    throw std::runtime_error("no such school");
  };
  using enum ReadingPart;
  const OtherSchool& next_day = find(RuleKey::ZiHour, "next-day");
  ASSERT_FALSE(next_day.changes.empty());
  EXPECT_EQ(next_day.changes.front(), Pillars);
  EXPECT_NE(std::ranges::find(next_day.changes, Primary), next_day.changes.end());
  EXPECT_EQ(find(RuleKey::ZiHour, "split").changes, std::vector<ReadingPart>{Pillars});
  EXPECT_TRUE(find(RuleKey::NumberOrder, "lower-first").changes.empty());
  EXPECT_TRUE(find(RuleKey::TimeBasis, "standard").changes.empty());
  EXPECT_FALSE(find(RuleKey::TimeBasis, "solar").facts);
  EXPECT_EQ(find(RuleKey::TimeBasis, "solar").refused, kSolarTimeNeedsLongitude);
  EXPECT_TRUE(find(RuleKey::QianKun, "changed").changes.empty()) << "the cast is no 乾為天 or 坤為地";
}

// Each boundary found is within reach, in time order, and its other side is
// the reading cast a second across it.
void ExpectOtherSides(const Rules& rules, const RuledReading& reading, const std::vector<Boundary>& boundaries) {
  for (std::size_t i = 0; i < boundaries.size(); ++i) {
    const Boundary& boundary = boundaries[i];
    SCOPED_TRACE(Utf8(boundary.name));
    if (i > 0) {
      EXPECT_LE(boundaries[i - 1].at.instant, boundary.at.instant);
    }
    EXPECT_LE(abs(boundary.from_moment), kBoundaryReach);
    EXPECT_EQ(boundary.at.instant - reading.under.moments.used.instant, boundary.from_moment);
    const Instant across = boundary.from_moment > seconds{0} ? boundary.at.instant : boundary.at.instant - seconds{1};
    const RuledReading other = Ruled(rules, MomentAt(reading.under.moments.entered.zone, across).wall, reading.typed);
    EXPECT_EQ(boundary.other_side.pillars, Facts(other).pillars);
    EXPECT_EQ(boundary.other_side.reading, other.under.reading);
    EXPECT_EQ(boundary.changes, PartsThatDiffer(Facts(reading), Facts(other)));
    EXPECT_FALSE(boundary.changes.empty());
  }
}

TEST(BoundariesNear, TellsEachBoundaryWithinFifteenMinutesThatChangesTheReading) {
  struct Expected {
    const char* what;
    Rules rules;
    WallTime entered;
    std::vector<BoundaryKind> kinds;
    std::vector<std::u16string> names;
    std::vector<seconds> from_moment;
  };
  Rules shanghai = WithZone("Asia/Shanghai");
  // Asia/Shanghai's clocks went from 02:00 to 03:00 on 1988-04-17.
  const Expected cases[] = {
      {"14:50 before 申", Rules{}, Wall(2024y / March / 5, 14, 50), {BoundaryKind::Hour}, {u"申時"}, {minutes{10}}},
      {"23:05 after 23:00", Rules{}, Wall(2024y / March / 5, 23, 5), {BoundaryKind::Zi}, {u"子時"}, {minutes{-5}}},
      {"23:50 before midnight", Rules{}, Wall(2024y / March / 5, 23, 50), {BoundaryKind::Zi}, {u"午夜"}, {minutes{10}}},
      {"00:00 at midnight", Rules{}, Wall(2024y / March / 6, 0, 0), {BoundaryKind::Zi}, {u"午夜"}, {seconds{0}}},
      {"16:35 after 立春 at 16:27:xx", Rules{}, Wall(2024y / February / 4, 16, 35), {BoundaryKind::Lichun}, {u"立春"}, {}},
      {"summer time begins", shanghai, Wall(1988y / April / 17, 1, 50), {BoundaryKind::DaylightSaving},
       {u"夏令時間開始"}, {minutes{10}}},
      {"nothing near", Rules{}, Wall(2024y / March / 5, 14, 7), {}, {}, {}},
  };
  for (const Expected& c : cases) {
    SCOPED_TRACE(c.what);
    const RuledReading reading = Ruled(c.rules, c.entered);
    const std::vector<Boundary> boundaries = BoundariesNear(ViewOf(reading));
    std::vector<BoundaryKind> kinds;
    std::vector<std::u16string> names;
    std::vector<seconds> from;
    for (const Boundary& boundary : boundaries) {
      kinds.push_back(boundary.kind);
      names.push_back(boundary.name);
      from.push_back(boundary.from_moment);
    }
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(names, c.names);
    if (!c.from_moment.empty()) {
      EXPECT_EQ(from, c.from_moment);
    }
    ExpectOtherSides(c.rules, reading, boundaries);
  }
}

// A 節 that changes nothing under the rules is no boundary: under the lunar
// month the strength does not follow the 節, and the pillars are the lunar
// month's.
TEST(BoundariesNear, AJieThatChangesNothingIsNotTold) {
  const RuledReading reading = Ruled(WorksheetRules(), Wall(2024y / February / 4, 16, 35));
  EXPECT_TRUE(BoundariesNear(ViewOf(reading)).empty());
}

}  // namespace
}  // namespace qelvora
