#include "moment/zone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "moment/moment.h"
#include "moment/time_text.h"

namespace qelvora {
namespace {

using namespace std::chrono;

constexpr WallTime At(year_month_day date, int hour, int minute, int second = 0) {
  return local_days{date} + hours{hour} + minutes{minute} + seconds{second};
}

Zone Named(std::string_view name) {
  const Result<Zone, ZoneError> zone = Zone::Named(name);
  if (!zone) ADD_FAILURE() << name << " does not load";
  return zone.value_or(Zone());
}

TEST(Zone, TheDefaultIsChinasStandardTimeWithNoDatabase) {
  const Zone china;
  EXPECT_EQ(china.Name(), "+08:00");
  EXPECT_EQ(Named("+08:00"), china);
  // 1986-07-01 was a summer-time day in Asia/Shanghai; the fixed zone knows none.
  const Instant summer = sys_days{1986y / 7 / 1} + hours{4};
  EXPECT_EQ(china.StateAt(summer), (ZoneState{hours{8}, hours{8}, false}));
  EXPECT_EQ(china.WallAt(summer), At(1986y / 7 / 1, 12, 0));
  EXPECT_EQ(china.Lookup(At(1986y / 5 / 4, 2, 30)),
            (WallTimeLookup{WallTimeLookup::Kind::Unique, sys_days{1986y / 5 / 3} + hours{18} + minutes{30},
                            sys_days{1986y / 5 / 3} + hours{18} + minutes{30}}));
  EXPECT_TRUE(china.TransitionsBetween(sys_days{1900y / 1 / 1}, sys_days{2100y / 1 / 1}).empty());

  // A clock's own offset, seconds and all, is a fixed zone by the offset's text.
  EXPECT_EQ(Zone::Fixed(hours{8}), china);
  EXPECT_EQ(Zone::Fixed(seconds{29143}).Name(), "+08:05:43");
  EXPECT_EQ(Zone::Fixed(-hours{5}), Named("-05:00"));
  EXPECT_EQ(Zone::Fixed(seconds{29143}).StateAt(summer), (ZoneState{seconds{29143}, seconds{29143}, false}));
}

TEST(Zone, NamesAreOffsetsOrTheDatabasesAndNothingElse) {
  struct Case {
    const char* name;
    Result<std::string, ZoneError> loaded;  // its name once loaded
  };
  using enum ZoneError;
  const Case cases[] = {
      {"Asia/Shanghai", std::string("Asia/Shanghai")},
      {"Asia/Taipei", std::string("Asia/Taipei")},
      {"America/Argentina/Buenos_Aires", std::string("America/Argentina/Buenos_Aires")},
      {"Etc/GMT-8", std::string("Etc/GMT-8")},
      {"UTC", std::string("UTC")},
      {"-05:30", std::string("-05:30")},
      {"+14:00", std::string("+14:00")},
      {"-12:00", std::string("-12:00")},
      {"-00:00", std::string("+00:00")},
      {"Asia/Nowhere", Unexpected{UnknownZone}},
      {"asia/shanghai", Unexpected{UnknownZone}},
      {"+14:30", Unexpected{NotAZoneName}},
      {"-12:30", Unexpected{NotAZoneName}},
      {"+8:00", Unexpected{NotAZoneName}},
      {"+08:05:43", Unexpected{NotAZoneName}},
      {"UTC+8", Unexpected{UnknownZone}},
      {"", Unexpected{NotAZoneName}},
      {"/etc/localtime", Unexpected{NotAZoneName}},
      {"../../../etc/passwd", Unexpected{NotAZoneName}},
      {"Asia/../Asia/Shanghai", Unexpected{NotAZoneName}},
      {"Asia//Shanghai", Unexpected{NotAZoneName}},
      {"Asia/Shanghai/", Unexpected{NotAZoneName}},
      {"file:Asia/Shanghai", Unexpected{NotAZoneName}},
      {"Asia/Shang hai", Unexpected{NotAZoneName}},
      {"-Asia/Shanghai", Unexpected{NotAZoneName}},
      {"Fixed/UTC+08:00:00", Unexpected{NotAZoneName}},
      {"亞洲/上海", Unexpected{NotAZoneName}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.name + "\"");
    const Result<Zone, ZoneError> zone = Zone::Named(c.name);
    if (c.loaded) {
      ASSERT_TRUE(zone.has_value());
      EXPECT_EQ(zone->Name(), *c.loaded);
      EXPECT_EQ(Zone::Named(c.name)->Name(), zone->Name());  // loaded again, the same zone
      EXPECT_EQ(Zone::Named(c.name).value(), *zone);
    } else {
      ASSERT_FALSE(zone.has_value());
      EXPECT_EQ(zone.error(), c.loaded.error());
    }
  }
}

// China's summer time of 1986 to 1991: from 02:00 standard time on a Sunday
// of April (May in 1986) to 02:00 summer time on a Sunday of September.
struct Summer {
  year_month_day starts, ends;
};
constexpr Summer kChinasSummers[] = {
    {1986y / 5 / 4, 1986y / 9 / 14},  {1987y / 4 / 12, 1987y / 9 / 13}, {1988y / 4 / 17, 1988y / 9 / 11},
    {1989y / 4 / 16, 1989y / 9 / 17}, {1990y / 4 / 15, 1990y / 9 / 16}, {1991y / 4 / 14, 1991y / 9 / 15},
};

TEST(Zone, ChinasSummersOf1986To1991TurnAtTwoOClock) {
  const Zone shanghai = Named("Asia/Shanghai");
  const std::vector<ZoneTransition> transitions =
      shanghai.TransitionsBetween(sys_days{1986y / 1 / 1}, sys_days{1992y / 1 / 1});
  ASSERT_EQ(transitions.size(), 12u);
  for (std::size_t i = 0; i < 6; ++i) {
    const Summer& summer = kChinasSummers[i];
    SCOPED_TRACE(DateText(summer.starts));
    const ZoneTransition& on = transitions[2 * i];
    const ZoneTransition& off = transitions[2 * i + 1];
    EXPECT_EQ(on, (ZoneTransition{sys_days{summer.starts} - hours{6}, hours{8}, hours{9}, false, true}));
    EXPECT_EQ(on.WallBefore(), At(summer.starts, 2, 0));
    EXPECT_EQ(on.WallAfter(), At(summer.starts, 3, 0));
    EXPECT_EQ(off, (ZoneTransition{sys_days{summer.ends} - hours{7}, hours{9}, hours{8}, true, false}));
    EXPECT_EQ(off.WallBefore(), At(summer.ends, 2, 0));
    EXPECT_EQ(off.WallAfter(), At(summer.ends, 1, 0));
    EXPECT_TRUE(on.ChangesDaylightSaving() && off.ChangesDaylightSaving());

    // Within fifteen minutes of each change, and no other.
    const Instant near = on.at + minutes{10};
    EXPECT_EQ(shanghai.TransitionsBetween(near - minutes{15}, near + minutes{15}), std::vector{on});
    EXPECT_TRUE(shanghai.TransitionsBetween(near + minutes{1}, near + minutes{31}).empty());
    EXPECT_EQ(shanghai.TransitionsBetween(off.at - seconds{1}, off.at), std::vector{off});
    EXPECT_TRUE(shanghai.TransitionsBetween(off.at, off.at + hours{1}).empty());

    // 02:30 of the spring night never showed on a clock; 01:30 of the autumn night showed twice.
    const WallTimeLookup skipped = shanghai.Lookup(At(summer.starts, 2, 30));
    EXPECT_EQ(skipped.kind, WallTimeLookup::Kind::Skipped);
    EXPECT_EQ(skipped.with_offset_before, on.at + minutes{30});
    EXPECT_EQ(skipped.with_offset_after, on.at - minutes{30});
    const WallTimeLookup repeated = shanghai.Lookup(At(summer.ends, 1, 30));
    EXPECT_EQ(repeated.kind, WallTimeLookup::Kind::Repeated);
    EXPECT_EQ(repeated.with_offset_before, off.at - minutes{30});
    EXPECT_EQ(repeated.with_offset_after, off.at + minutes{30});

    // A moment of a clock that showed such a time is read with the offset before the change.
    const Moment spring = MomentFromWall(shanghai, At(summer.starts, 2, 30));
    EXPECT_EQ(spring.wall, At(summer.starts, 2, 30));
    EXPECT_EQ(spring.instant, skipped.with_offset_before);
    EXPECT_EQ(spring.Offset(), hours{8});
    EXPECT_EQ(MomentFromWall(shanghai, At(summer.ends, 1, 30)).instant, repeated.with_offset_before);
    EXPECT_EQ(MomentAt(shanghai, repeated.with_offset_after).wall, At(summer.ends, 1, 30));
  }
}

// Every day of 1900 to 2030 at noon, and around two in the morning, when the
// clocks turned: the standard time of China and of Taiwan is UTC+8 from 1901
// (Taiwan's +9 of 1937 to 1945 was its standard time, not summer time), so
// taking daylight saving out leaves exactly that, and the clock's time is an
// hour ahead of it on the days the database keeps summer time. The counts of
// such days were measured with another reader of the database (Python's
// zoneinfo over Debian's tzdata).
TEST(Zone, StandardTimeTakesEverySummerOfChinaAndTaiwanOut) {
  struct Case {
    const char* zone;
    int summer_days_1900_to_2030;
    int summer_days_1986_to_1991;
  };
  const Case cases[] = {{"Asia/Shanghai", 3262, 896}, {"Asia/Taipei", 3241, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    const Zone zone = Named(c.zone);
    int summer_days = 0, late_summer_days = 0;
    for (local_days day{1900y / 1 / 1}; day < local_days{2031y / 1 / 1}; day += days{1}) {
      const year_month_day date{day};
      for (const seconds time_of_day : {seconds{hours{1} + minutes{30}}, seconds{hours{2} + minutes{30}}, seconds{hours{12}}}) {
        const Instant instant = InstantAtOffset(day + time_of_day, hours{8});
        const ZoneState state = zone.StateAt(instant);
        const bool japanese_standard_time = std::string(c.zone) == "Asia/Taipei" && instant >= sys_days{1937y / 9 / 30} + hours{16} &&
                                            instant < sys_days{1945y / 9 / 20} + hours{16};
        if (date.year() < 1901y) continue;  // local mean time
        ASSERT_EQ(state.standard_offset, japanese_standard_time ? hours{9} : hours{8}) << DateTimeText(day + time_of_day);
        ASSERT_EQ(zone.StandardTimeAt(instant), WallAtOffset(instant, state.standard_offset));
        ASSERT_EQ(state.offset - state.standard_offset, state.daylight_saving ? hours{1} : hours{0});
        if (time_of_day == hours{12} && state.daylight_saving) {
          ++summer_days;
          if (date.year() >= 1986y && date.year() <= 1991y) ++late_summer_days;
        }
      }
    }
    EXPECT_EQ(summer_days, c.summer_days_1900_to_2030);
    EXPECT_EQ(late_summer_days, c.summer_days_1986_to_1991);
  }
}

// Zones far from China: each with its own standard time and its own summers.
TEST(Zone, StandardTimeOfOtherZones) {
  struct Case {
    const char* zone;
    Instant instant;
    ZoneState state;
  };
  const Case cases[] = {
      {"Europe/London", sys_days{2024y / 7 / 1}, {hours{1}, hours{0}, true}},
      {"Europe/London", sys_days{2024y / 1 / 1}, {hours{0}, hours{0}, false}},
      // Britain's double summer time of the war: two hours over a standard time kept all year.
      {"Europe/London", sys_days{1944y / 6 / 1}, {hours{2}, hours{0}, true}},
      {"America/New_York", sys_days{2024y / 7 / 1}, {-hours{4}, -hours{5}, true}},
      {"Australia/Sydney", sys_days{2024y / 1 / 1}, {hours{11}, hours{10}, true}},
      {"Asia/Kolkata", sys_days{2024y / 7 / 1}, {hours{5} + minutes{30}, hours{5} + minutes{30}, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + " " + IsoWallText(WallAtOffset(c.instant, seconds{0})));
    EXPECT_EQ(Named(c.zone).StateAt(c.instant), c.state);
  }
}

}  // namespace
}  // namespace qelvora
