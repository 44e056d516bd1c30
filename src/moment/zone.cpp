/*
 * Answers what offset a zone keeps, which instants a wall time names and when the clocks change,
 * from Abseil's database or one fixed offset. A Zone points to a Rules record, which Named and
 * Fixed look up by name in a shared Registry or add to it. The queries then branch on whether the
 * record holds a database zone. Records do not change once made and stay while the program runs,
 * so the bare pointer is enough.
 */
#include "moment/zone.h"

#include <absl/time/civil_time.h>
#include <absl/time/time.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "moment/time_text.h"

#ifdef QELVORA_EMBEDDED_ZONEINFO
#include "moment/embedded_zoneinfo.h"
#endif

namespace qelvora {

using namespace std::chrono;

struct Zone::Rules {
  std::string name;
  std::optional<absl::TimeZone> database;  // none for a fixed offset
  seconds fixed_offset{};
};

namespace {

constexpr seconds kChinaOffset = hours{8};
constexpr seconds kLowestFixedOffset = -hours{12};
constexpr seconds kHighestFixedOffset = hours{14};
// Enough to walk back over the longest run of summer offsets in the database (Britain's war years).
constexpr int kMostTransitionsToStandardTime = 16;

// This record stands outside the Registry. Zone::Fixed sends +08:00 here, so that offset has one
// record.
const Zone::Rules& ChinaRules() {
  static const Zone::Rules rules{OffsetText(kChinaOffset), std::nullopt, kChinaOffset};
  return rules;
}

absl::Time AbslTime(Instant instant) { return absl::FromUnixSeconds(instant.time_since_epoch().count()); }
Instant InstantOf(absl::Time time) { return Instant{seconds{absl::ToUnixSeconds(time)}}; }

// Splits at the floor of the day, so a wall time before 1970 still has a time of day that is not
// negative.
absl::CivilSecond CivilOf(WallTime wall) {
  const local_days day = floor<days>(wall);
  const year_month_day date{day};
  const hh_mm_ss time{wall - day};
  return absl::CivilSecond(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                           static_cast<unsigned>(date.day()), time.hours().count(), time.minutes().count(),
                           time.seconds().count());
}

// A name of the database's form: parts of letters, digits, "_", "+" and "-"
// joined by single "/", none starting with "-". Such a name never leaves the
// database's folder: it has no "..", no leading "/" and no "file:".
bool IsDatabaseName(std::string_view name) {
  constexpr std::size_t kLongestName = 64;
  if (name.empty() || name.size() > kLongestName) return false;
  bool part_start = true;
  for (char c : name) {
    if (c == '/') {
      // Catches a leading "/" as well as "//".
      if (part_start) return false;
      part_start = true;
      continue;
    }
    const bool letter_or_digit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // "-" may stand inside a part but not open one: "Etc/GMT-8" passes and "Etc/-8" does not.
    if (!letter_or_digit && c != '_' && c != '+' && (c != '-' || part_start)) return false;
    part_start = false;
  }
  // Still at the start of a part means that the name ended in "/".
  return !part_start;
}

// The zones made so far by name; never freed, so a Zone stays valid for the program's life.
class Registry {
 public:
  const Zone::Rules* Find(const std::string& name) {
    std::lock_guard lock(mutex_);
    const auto found = rules_.find(name);
    return found == rules_.end() ? nullptr : found->second.get();
  }
  const Zone::Rules* Add(Zone::Rules rules) {
    std::lock_guard lock(mutex_);
    // Find and Add lock separately, so two threads may both miss a name and load it. The first to
    // add wins; the other gets that record and its own is dropped. The map copies the key before
    // rules is moved from.
    auto& slot = rules_[rules.name];
    if (!slot) slot = std::make_unique<const Zone::Rules>(std::move(rules));
    return slot.get();
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::unique_ptr<const Zone::Rules>> rules_;
};

Registry& Zones() {
  // Never deleted, so no destructor at exit can take the records from code that still holds a
  // Zone.
  static Registry* registry = new Registry;
  return *registry;
}

std::optional<absl::TimeZone> LoadFromDatabase(const std::string& name) {
#ifdef QELVORA_EMBEDDED_ZONEINFO
  // The static's initialiser runs once, even with several threads, and puts the copy in place
  // before the load below.
  static const bool installed = (embedded_zoneinfo::Install(), true);
  (void)installed;
#endif
  absl::TimeZone zone;
  if (!absl::LoadTimeZone(name, &zone)) return std::nullopt;
  return zone;
}

// The instant of the transition absl names by the civil times it jumps between.
absl::Time TransitionInstant(const absl::TimeZone& zone, const absl::TimeZone::CivilTransition& transition) {
  // Where clocks go from 02:00 to 03:00, `to` is 03:00, which occurs once, at the change itself.
  // Where they go back from 02:00 to 01:00, `to` occurs twice, and trans is the instant of the
  // change.
  return zone.At(transition.to).trans;
}

ZoneTransition TransitionAt(const absl::TimeZone& zone, absl::Time at) {
  // At the instant of the change the new offset already holds, so the old one is read a second
  // earlier.
  const absl::TimeZone::CivilInfo before = zone.At(at - absl::Seconds(1));
  const absl::TimeZone::CivilInfo after = zone.At(at);
  return {InstantOf(at), seconds{before.offset}, seconds{after.offset}, before.is_dst, after.is_dst};
}

// The standard offset of a zone on summer time at `at`: that of the nearest
// stretch of standard time before it, else after it; an hour less where the
// zone's record holds none.
seconds StandardOffsetInSummer(const absl::TimeZone& zone, absl::Time at, seconds summer_offset) {
  absl::TimeZone::CivilTransition transition;
  absl::Time from = at;
  for (int step = 0; step < kMostTransitionsToStandardTime && zone.PrevTransition(from, &transition); ++step) {
    const absl::Time changed = TransitionInstant(zone, transition);
    const absl::TimeZone::CivilInfo before = zone.At(changed - absl::Seconds(1));
    // A change between two summer offsets is passed over: from double summer time at +02:00, the
    // search goes on past +01:00 to the standard +00:00.
    if (!before.is_dst) return seconds{before.offset};
    from = changed;
  }
  // The first loop has moved `from` back, so the forward search starts again at `at`.
  from = at;
  for (int step = 0; step < kMostTransitionsToStandardTime && zone.NextTransition(from, &transition); ++step) {
    const absl::Time changed = TransitionInstant(zone, transition);
    // Going forward, the stretch before the change is the summer time already known, so the one
    // after it is tested.
    const absl::TimeZone::CivilInfo after = zone.At(changed);
    if (!after.is_dst) return seconds{after.offset};
    from = changed;
  }
  return summer_offset - hours{1};
}

}  // namespace

// A default zone is +08:00, so rules_ is not null here either.
Zone::Zone() : rules_(&ChinaRules()) {}

Result<Zone, ZoneError> Zone::Named(std::string_view name) {
  if (name.starts_with('+') || name.starts_with('-')) {
    const Result<seconds, TimeTextError> offset = ParseOffset(name);
    // Six characters shut out offsets with seconds, which ParseOffset accepts. "+14:00" passes;
    // "+14:30" is NotAZoneName, as is an offset that fails to parse.
    if (!offset || name.size() != 6 || *offset < kLowestFixedOffset || *offset > kHighestFixedOffset) {
      return Unexpected{ZoneError::NotAZoneName};
    }
    // The record is named from the value, not the text given: "-00:00" becomes "+00:00".
    return Fixed(*offset);
  }
  if (!IsDatabaseName(name)) return Unexpected{ZoneError::NotAZoneName};
  const std::string key(name);
  if (const Rules* known = Zones().Find(key)) return Zone(known);
  // Loading happens outside the Registry's lock. A failure is not stored, so an unknown name is
  // tried again at each call.
  std::optional<absl::TimeZone> database = LoadFromDatabase(key);
  if (!database) return Unexpected{ZoneError::UnknownZone};
  return Zone(Zones().Add({key, std::move(database), seconds{0}}));
}

// The limits of -12:00 and +14:00 belong to Named; an offset outside them, or one with seconds, is
// accepted here.
Zone Zone::Fixed(seconds offset) {
  if (offset == kChinaOffset) return Zone();
  std::string name = OffsetText(offset);
  if (const Rules* known = Zones().Find(name)) return Zone(known);
  return Zone(Zones().Add({std::move(name), std::nullopt, offset}));
}

const std::string& Zone::Name() const { return rules_->name; }

ZoneState Zone::StateAt(Instant instant) const {
  if (!rules_->database) return {rules_->fixed_offset, rules_->fixed_offset, false};
  const absl::Time at = AbslTime(instant);
  const absl::TimeZone::CivilInfo info = rules_->database->At(at);
  const seconds offset{info.offset};
  // Outside summer time the offset is itself the standard one, which spares the search through the
  // transitions.
  if (!info.is_dst) return {offset, offset, false};
  return {offset, StandardOffsetInSummer(*rules_->database, at, offset), true};
}

WallTimeLookup Zone::Lookup(WallTime wall) const {
  if (!rules_->database) {
    // A fixed offset neither skips nor repeats a wall time, so both readings are the same instant.
    const Instant instant = InstantAtOffset(wall, rules_->fixed_offset);
    return {WallTimeLookup::Kind::Unique, instant, instant};
  }
  const absl::TimeZone::TimeInfo info = rules_->database->At(CivilOf(wall));
  const WallTimeLookup::Kind kind = info.kind == absl::TimeZone::TimeInfo::SKIPPED    ? WallTimeLookup::Kind::Skipped
                                    : info.kind == absl::TimeZone::TimeInfo::REPEATED ? WallTimeLookup::Kind::Repeated
                                                                                      : WallTimeLookup::Kind::Unique;
  // pre reads the wall time with the offset before the change and post with the one after it; for
  // a unique time they are equal.
  return {kind, InstantOf(info.pre), InstantOf(info.post)};
}

std::vector<ZoneTransition> Zone::TransitionsBetween(Instant from, Instant to) const {
  std::vector<ZoneTransition> transitions;
  if (!rules_->database) return transitions;
  const absl::TimeZone& zone = *rules_->database;
  const absl::Time last = AbslTime(to);
  // NextTransition looks strictly after its argument, so a change exactly at `from` is left out,
  // while one exactly at `to` is kept.
  absl::Time after = AbslTime(from);
  absl::TimeZone::CivilTransition transition;
  while (zone.NextTransition(after, &transition)) {
    const absl::Time changed = TransitionInstant(zone, transition);
    if (changed > last) break;
    transitions.push_back(TransitionAt(zone, changed));
    // Moving on to this change makes the next search go past it; otherwise the loop would find it
    // again.
    after = changed;
  }
  return transitions;
}

}  // namespace qelvora
