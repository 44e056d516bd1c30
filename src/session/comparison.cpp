#include "session/comparison.h"

#include <algorithm>
#include <cstddef>

#include "common/stems_branches.h"
#include "schools/reading_under_rules.h"
#include "solar_terms/solar_terms.h"

namespace qelvora {
namespace {

using namespace std::chrono;

bool SameRole(const RoleTrigram& a, const RoleTrigram& b) {
  return a.place == b.place && a.trigram == b.trigram && a.strength == b.strength;
}

// The reading under other rules at the same entered moment and numbers.
Result<ReadingFacts, Stop> FactsUnder(const Rules& rules, const RuledView& reading, WallTime entered) {
  MemoryWorksheet sheet;
  const std::optional<MethodInputs> method = reading.method ? std::optional<MethodInputs>(*reading.method) : std::nullopt;
  const Result<UnderRules, Stop> under = RunRuledReadingOn(sheet, rules, {entered, reading.typed, method, reading.placed});
  if (!under) return Unexpected{under.error()};
  return FactsOf(sheet, under->reading);
}

// Whether the other choice leaves the worksheet's cast as it is, so that only
// the reading of that cast can change.
bool CastStays(const RuledView& reading, RuleKey rule, const Rules& other) {
  const ReadingMoments& moments = reading.under.moments;
  switch (rule) {
    case RuleKey::MonthCommand:
    case RuleKey::Earth:
    case RuleKey::QianKun:
      return true;
    case RuleKey::ZiHour:
      return floor<hours>(moments.used.wall - floor<days>(moments.used.wall)) != hours{23};
    case RuleKey::NumberOrder:
      return !reading.typed || reading.placed;
    case RuleKey::TimeBasis:
      // True solar time is recast always: its wall time comes from the longitude.
      if (other.time_basis == TimeBasis::Solar) return false;
      return (other.time_basis == TimeBasis::Clock ? moments.entered.wall : moments.standard) == moments.used.wall;
    default:
      return true;
  }
}

bool SetChoice(Rules& rules, RuleKey key, const ChoiceWords& choice) { return !SetRule(rules, key, choice.word); }

// The wall-time boundaries of the 時辰 around a wall time: the start of its
// 時辰 and of the next (each at an odd hour, 子 from 23:00), and the midnights
// before and after it.
struct WallBoundary {
  WallTime at;
  BoundaryKind kind;
  std::u16string name;
};
std::vector<WallBoundary> WallBoundariesAround(WallTime wall) {
  const local_days day = floor<days>(wall);
  const int hour = static_cast<int>(floor<hours>(wall - day).count());
  const WallTime start = day + hours{hour % 2 == 1 ? hour : hour - 1};  // 23:00 the day before for hour 0
  std::vector<WallBoundary> boundaries;
  for (const WallTime at : {start, start + hours{2}}) {
    const int at_hour = static_cast<int>(floor<hours>(at - floor<days>(at)).count());
    const std::size_t branch = static_cast<std::size_t>((at_hour + 1) / 2 % 12);
    boundaries.push_back({at, at_hour == 23 ? BoundaryKind::Zi : BoundaryKind::Hour,
                          std::u16string{kBranches[branch], u'時'}});
  }
  for (const WallTime at : {WallTime{day}, WallTime{day + days{1}}}) {
    boundaries.push_back({at, BoundaryKind::Zi, std::u16string(kMidnight)});
  }
  return boundaries;
}

bool WithinReach(seconds from_moment) { return from_moment >= -kBoundaryReach && from_moment <= kBoundaryReach; }

}  // namespace

ReadingFacts FactsOf(const MemoryWorksheet& sheet, const Reading& reading) {
  return {{sheet.Text(Field::Text1), sheet.Text(Field::Text2), sheet.Text(Field::Text3), sheet.Text(Field::Text17)},
          sheet.Vars().NumberCastFlag == 1,
          sheet.Text(Combo1(0)),
          sheet.Text(Combo1(1)),
          reading};
}

std::vector<ReadingPart> PartsThatDiffer(const ReadingFacts& a, const ReadingFacts& b) {
  const Reading& x = a.reading;
  const Reading& y = b.reading;
  std::vector<ReadingPart> parts;
  if (a.pillars != b.pillars) parts.push_back(ReadingPart::Pillars);
  if (x.primary != y.primary) parts.push_back(ReadingPart::Primary);
  if (x.moving_line != y.moving_line) parts.push_back(ReadingPart::MovingLine);
  if (x.mutual != y.mutual) parts.push_back(ReadingPart::Mutual);
  if (x.changed != y.changed) parts.push_back(ReadingPart::Changed);
  if (!SameRole(x.body, y.body)) parts.push_back(ReadingPart::Body);
  if (!SameRole(x.use, y.use)) parts.push_back(ReadingPart::Use);
  if (a.by_numbers != b.by_numbers || a.lower_number != b.lower_number || a.upper_number != b.upper_number) {
    parts.push_back(ReadingPart::Cast);
  }
  return parts;
}

std::vector<OtherSchool> CompareSchools(const RuledView& reading) {
  const ReadingFacts taken = FactsOf(reading.sheet, reading.under.reading);
  const Result<CastInput, NoCast> cast = LastCast(reading.sheet);
  std::vector<OtherSchool> schools;
  for (const RuleWords& words : AllRuleWords()) {
    // The strokes of a text were counted when its cast's inputs were made: no other count to compare.
    if (words.key == RuleKey::Strokes) continue;
    const ChoiceWords* chosen = ChosenWords(reading.rules, words.key);
    for (const ChoiceWords& choice : words.choices) {
      if (&choice == chosen) continue;
      Rules other = reading.rules;
      if (!SetChoice(other, words.key, choice)) continue;
      OtherSchool school{words.key, &choice, std::nullopt, {}, {}};
      if (CastStays(reading, words.key, other) && cast) {
        const RuledCast under = RuledCastOf(other, *cast, reading.under.moments.used.instant);
        school.facts = taken;
        school.facts->reading = ReadingOf(under.cast, under.rules);
      } else if (Result<ReadingFacts, Stop> facts = FactsUnder(other, reading, reading.under.moments.entered.wall)) {
        school.facts = std::move(facts).value();
      } else {
        school.refused = facts.error().message;
      }
      if (school.facts) school.changes = PartsThatDiffer(taken, *school.facts);
      schools.push_back(std::move(school));
    }
  }
  return schools;
}

std::vector<Boundary> BoundariesNear(const RuledView& reading) {
  const ReadingMoments& moments = reading.under.moments;
  const Instant instant = moments.used.instant;
  const Zone& zone = moments.entered.zone;
  struct Near {
    BoundaryKind kind;
    std::u16string name;
    Instant at;
  };
  std::vector<Near> near;
  for (WallBoundary& boundary : WallBoundariesAround(moments.used.wall)) {
    near.push_back({boundary.kind, std::move(boundary.name), instant + (boundary.at - moments.used.wall)});
  }
  if (const std::optional<TermsAround> terms = SolarTermsAround(instant)) {
    for (const SolarTerm& term : {terms->previous, terms->next}) {
      if (term.index % 2 != 0) continue;  // a 中氣 opens no month
      near.push_back({term.index == kBeginningOfSpringIndex ? BoundaryKind::Lichun : BoundaryKind::Jie,
                      std::u16string(term.Name()), term.Utc()});
    }
  }
  for (const ZoneTransition& change : zone.TransitionsBetween(instant - kBoundaryReach - seconds{1}, instant + kBoundaryReach)) {
    if (!change.ChangesDaylightSaving()) continue;
    near.push_back({BoundaryKind::DaylightSaving,
                    std::u16string(change.daylight_saving_after ? kSummerTimeBegins : kSummerTimeEnds), change.at});
  }
  std::ranges::sort(near, {}, &Near::at);

  const ReadingFacts taken = FactsOf(reading.sheet, reading.under.reading);
  std::vector<Boundary> boundaries;
  for (Near& boundary : near) {
    const seconds from_moment = boundary.at - instant;
    if (!WithinReach(from_moment)) continue;
    // A boundary ahead begins the other side; for one behind, the other side ends a second before it.
    const Instant across = from_moment > seconds{0} ? boundary.at : boundary.at - seconds{1};
    Result<ReadingFacts, Stop> other = FactsUnder(reading.rules, reading, MomentAt(zone, across).wall);
    if (!other) continue;  // beyond the calendar's years: no reading there to show
    std::vector<ReadingPart> changes = PartsThatDiffer(taken, *other);
    if (changes.empty()) continue;
    boundaries.push_back({boundary.kind, std::move(boundary.name), MomentAt(zone, boundary.at), from_moment,
                          std::move(other).value(), std::move(changes)});
  }
  return boundaries;
}

}  // namespace qelvora
