#include "session/comparison_text.h"

#include <chrono>
#include <cstddef>

#include "moment/time_text.h"
#include "reading/reading_texts.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kPartSeparator = u" · ";
constexpr std::u16string_view kColon = u"：";

template <class Enum>
constexpr std::size_t At(Enum value) {
  return static_cast<std::size_t>(value);
}

std::u16string Ascii(std::string_view text) { return {text.begin(), text.end()}; }

std::u16string RoleText(const RoleTrigram& role) {
  std::u16string text{role.trigram.name};
  text += kElementWords[At(role.trigram.element)];
  if (role.strength) text.append(u" ").append(kStrengthWords[At(*role.strength)]);
  return text;
}

std::u16string Joined(std::initializer_list<ReadingPart> parts, const ReadingFacts& facts) {
  std::u16string text;
  for (const ReadingPart part : parts) {
    if (!text.empty()) text += kPartSeparator;
    text += PartText(part, facts);
  }
  return text;
}

}  // namespace

std::u16string PartText(ReadingPart part, const ReadingFacts& facts) {
  std::u16string text(kReadingPartWords[At(part)].label);
  text += u' ';
  const Reading& reading = facts.reading;
  switch (part) {
    case ReadingPart::Pillars:
      for (std::size_t i = 0; i < facts.pillars.size(); ++i) text.append(i ? u" " : u"").append(facts.pillars[i]);
      break;
    case ReadingPart::Primary: text += reading.primary.name; break;
    case ReadingPart::MovingLine: text += kLineNames[static_cast<std::size_t>(reading.moving_line.Value() - 1)]; break;
    case ReadingPart::Mutual: text += reading.mutual.name; break;
    case ReadingPart::Changed: text += reading.changed.name; break;
    case ReadingPart::Body: text += RoleText(reading.body); break;
    case ReadingPart::Use: text += RoleText(reading.use); break;
    case ReadingPart::Cast:
      text.append(kLowerBox).append(facts.lower_number).append(u" ").append(kUpperBox).append(facts.upper_number);
      break;
  }
  return text;
}

std::u16string SchoolName(const OtherSchool& school) {
  return std::u16string(WordsOf(school.rule).label) + u' ' + std::u16string(school.choice->brief);
}

std::u16string SchoolChanges(const OtherSchool& school) {
  if (!school.facts) return school.refused;
  if (school.changes.empty()) return std::u16string(kNoEffect);
  std::u16string text;
  for (const ReadingPart part : school.changes) {
    if (!text.empty()) text += kPartSeparator;
    text += PartText(part, *school.facts);
  }
  return text;
}

std::u16string SchoolLine(const OtherSchool& school) {
  return SchoolName(school) + std::u16string(kColon) + SchoolChanges(school);
}

std::u16string BoundaryName(const Boundary& boundary) {
  return std::u16string(kNearOpen) + boundary.name + std::u16string(kNearClose);
}

std::u16string BoundaryWhen(const Boundary& boundary) {
  using namespace std::chrono;
  std::u16string text = Ascii(DateTimeText(boundary.at.wall)) + u' ' + Ascii(OffsetText(boundary.at.Offset())) + u'，';
  // To the nearest minute, half a minute away from the moment.
  const long long seconds_away = boundary.from_moment.count();
  const long long minutes_away = (seconds_away >= 0 ? seconds_away + 30 : -seconds_away + 30) / 60;
  if (minutes_away == 0) return text + std::u16string(kAtTheMoment);
  return text + Ascii(std::to_string(minutes_away)) +
         std::u16string(seconds_away > 0 ? kMinutesAfter : kMinutesBefore);
}

std::u16string OtherSideText(const Boundary& boundary) {
  using enum ReadingPart;
  return std::u16string(kOtherSide) + u' ' + Joined({Pillars, Primary, Changed, Cast}, boundary.other_side);
}

std::u16string BoundaryLine(const Boundary& boundary) {
  return BoundaryName(boundary) + std::u16string(kColon) + BoundaryWhen(boundary) + u'；' + OtherSideText(boundary);
}

std::u16string ComparisonLines(const Comparison& comparison) {
  std::u16string lines;
  const auto line = [&](std::u16string_view title, const std::u16string& content) {
    lines.append(title).append(u"：").append(content).append(u"\n");
  };
  for (const OtherSchool& school : comparison.schools) line(kSchoolsTitle, SchoolLine(school));
  for (const Boundary& boundary : comparison.boundaries) line(kBoundariesTitle, BoundaryLine(boundary));
  return lines;
}

}  // namespace qelvora
