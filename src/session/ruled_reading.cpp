#include "session/ruled_reading.h"

#include <chrono>
#include <utility>

#include "common/utf8.h"
#include "moment/solar_time.h"
#include "pillars/four_pillars.h"
#include "schools/number_order.h"
#include "schools/reading_under_rules.h"

namespace qelvora {
namespace {

using namespace std::chrono;

// A moment of the same instant read at another wall time, in the fixed
// offset that wall time keeps from it.
Moment AtWall(WallTime wall, Instant instant) {
  return {wall, Zone::Fixed(wall.time_since_epoch() - instant.time_since_epoch()), instant};
}

// The fields 轉換陰曆時間 and 轉換干支 write, which a day counted otherwise gives instead.
constexpr Field kDayResults[] = {Field::Text1, Field::Text2,  Field::Text3,  Field::Text4,  Field::Text5, Field::Text6,
                                 Field::Text10, Field::Text11, Field::Text12, Field::Text17, Field::Text19};

// From 23:00 the 子 hour under next-day counts the next date: its lunar date,
// its pillars and its void branches, and the cast from them; under split only
// the 子 stem is the next day's. The worksheet keeps the clock's date.
Outcome CountZiHour(MemoryWorksheet& sheet, ZiHour rule, const Moment& used) {
  const local_days day = floor<days>(used.wall);
  if (rule == ZiHour::SameDay || floor<hours>(used.wall - day) != hours{23}) return kCompleted;
  if (rule == ZiHour::NextDay) {
    MemoryWorksheet counted;
    if (const Outcome stop = TakeMomentOn(counted, AtWall(used.wall + days{1}, used.instant))) return stop;
    for (const Field field : kDayResults) sheet.SetText(field, counted.Text(field));
    sheet.Vars() = counted.Vars();
    return kCompleted;
  }
  const std::optional<std::u16string> next_day = DayPillar(year_month_day{day + days{1}});
  const std::optional<std::u16string> hour = next_day ? HourPillar((*next_day)[0], 23) : std::nullopt;
  if (!hour) return kCompleted;  // beyond the day count the worksheet has no hour pillar either
  sheet.Vars().HourStem = hour->substr(0, 1);
  sheet.SetText(Field::Text17, *hour);
  return kCompleted;
}

}  // namespace

Result<Zone, Stop> ZoneOf(const Rules& rules) {
  Result<Zone, ZoneError> zone = Zone::Named(rules.zone);
  if (!zone) return Unexpected{Stop(std::u16string(kUnknownZone) + FromUtf8Lenient(rules.zone))};
  return *zone;
}

Result<ReadingMoments, Stop> MomentsUnder(const Rules& rules, WallTime entered) {
  const Result<Zone, Stop> zone = ZoneOf(rules);
  if (!zone) return Unexpected{zone.error()};
  ReadingMoments moments{.entered = MomentFromWall(*zone, entered), .standard = {}, .solar = {}, .used = {}};
  const Instant instant = moments.entered.instant;
  moments.standard = zone->StandardTimeAt(instant);
  if (rules.longitude) {
    if (const Result<Longitude> longitude = Longitude::East(*rules.longitude)) {
      moments.solar = TrueSolarTime(instant, *longitude);
    }
  }
  switch (rules.time_basis) {
    case TimeBasis::Clock:
      moments.used = moments.entered;
      break;
    case TimeBasis::Standard:
      moments.used = AtWall(moments.standard, instant);
      break;
    case TimeBasis::Solar:
      if (!moments.solar) return Unexpected{Stop(kSolarTimeNeedsLongitude)};
      moments.used = AtWall(*moments.solar, instant);
      break;
  }
  return moments;
}

namespace {

// The reading of a cast under the rules at the moments it was cast for.
UnderRules UnderRulesAt(const ReadingMoments& moments, const Rules& rules, const CastInput& cast) {
  const RuledCast under = RuledCastOf(rules, cast, moments.used.instant);
  return UnderRules{moments, ReadingOf(under.cast, under.rules), under.cast.month};
}

}  // namespace

Result<UnderRules, Stop> ReadCastUnder(const Rules& rules, WallTime entered, const CastInput& cast) {
  Result<ReadingMoments, Stop> moments = MomentsUnder(rules, entered);
  if (!moments) return Unexpected{moments.error()};
  return UnderRulesAt(*moments, rules, cast);
}

Result<UnderRules, Stop> RunRuledReadingOn(MemoryWorksheet& sheet, const Rules& rules, const RuledRequest& request) {
  Result<ReadingMoments, Stop> moments = MomentsUnder(rules, request.entered);
  if (!moments) return Unexpected{moments.error()};
  const Moment& used = moments->used;
  if (const Outcome stop = TakeMomentOn(sheet, used)) return Unexpected{*stop};
  if (const Outcome stop = CountZiHour(sheet, rules.zi_hour, used)) return Unexpected{*stop};

  std::optional<std::array<std::u16string, 2>> boxes = request.numbers;
  if (request.numbers && !request.placed) {
    const auto placed = TrigramNumbersOf(rules.number_order, (*request.numbers)[0], (*request.numbers)[1]);
    boxes = std::array{placed.lower, placed.upper};
  }
  const Result<CastInput, Stop> cast = CastOn(sheet, boxes, request.method);
  if (!cast) return Unexpected{cast.error()};
  return UnderRulesAt(*moments, rules, *cast);
}

Result<RuledReading, Stop> RunRuledReading(const Rules& rules, const RuledRequest& request) {
  MemoryWorksheet sheet;
  Result<UnderRules, Stop> under = RunRuledReadingOn(sheet, rules, request);
  if (!under) return Unexpected{under.error()};
  return RuledReading{rules, request.numbers, std::move(sheet), std::move(under).value(), request.method, request.placed};
}

}  // namespace qelvora
