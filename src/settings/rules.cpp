#include "settings/rules.h"

#include <charconv>
#include <cmath>
#include <cstddef>

#include "common/utf8.h"
#include "moment/zone.h"
#include "settings/rule_words.h"

namespace qelvora {
namespace {

using namespace rule_words;

constexpr bool RulesInKeyOrder() {
  for (std::size_t i = 0; i < kRules.size(); ++i) {
    if (static_cast<std::size_t>(kRules[i].key) != i) return false;
  }
  return true;
}
static_assert(RulesInKeyOrder(), "one row per rule, in the order of RuleKey");

template <class Choice, std::size_t N>
std::optional<Choice> ChoiceNamed(const std::array<ChoiceWords, N>& choices, std::string_view word) {
  for (std::size_t i = 0; i < N; ++i) {
    if (choices[i].word == word) return static_cast<Choice>(i);
  }
  return std::nullopt;
}

template <class Choice>
std::size_t Index(Choice choice) {
  return static_cast<std::size_t>(choice);
}

std::optional<double> LongitudeOf(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  double degrees = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), degrees, std::chars_format::fixed);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(degrees) || degrees < -180 || degrees > 180) return std::nullopt;
  return degrees;
}

template <class Choice, std::size_t N>
std::optional<RuleValueProblem> SetChoice(Choice& rule, const std::array<ChoiceWords, N>& choices, RuleKey key,
                                          std::string_view word) {
  const std::optional<Choice> choice = ChoiceNamed<Choice>(choices, word);
  if (!choice) return RuleValueProblem{key, std::string(word)};
  rule = *choice;
  return std::nullopt;
}

std::u16string Ascii(std::string_view text) { return FromUtf8Lenient(text); }

}  // namespace

std::string DegreesText(double degrees) {
  // Room for the digits of any double written out in full.
  char text[400];
  const auto [end, error] = std::to_chars(text, text + sizeof text, degrees, std::chars_format::fixed);
  return error == std::errc{} ? std::string(text, end) : std::string();
}

Rules WorksheetRules() {
  return {.month_command = MonthCommand::Lunar,
          .earth = Earth::WholeMonth,
          .zi_hour = ZiHour::SameDay,
          .qian_kun = QianKun::Lines,
          .time_basis = TimeBasis::Clock,
          .zone = std::string(kChinaStandardZone),
          .longitude = std::nullopt,
          .number_order = NumberOrder::LowerFirst,
          .strokes = StrokeCount::Written};
}

std::span<const RuleWords> AllRuleWords() { return kRules; }

const RuleWords& WordsOf(RuleKey key) { return kRules[static_cast<std::size_t>(key)]; }

std::optional<RuleKey> RuleKeyNamed(std::string_view name) {
  for (const RuleWords& rule : kRules) {
    if (rule.name == name) return rule.key;
  }
  return std::nullopt;
}

std::optional<RuleValueProblem> SetRule(Rules& rules, RuleKey key, std::string_view value) {
  switch (key) {
    case RuleKey::MonthCommand: return SetChoice(rules.month_command, kMonthCommand, key, value);
    case RuleKey::Earth: return SetChoice(rules.earth, kEarth, key, value);
    case RuleKey::ZiHour: return SetChoice(rules.zi_hour, kZiHour, key, value);
    case RuleKey::QianKun: return SetChoice(rules.qian_kun, kQianKun, key, value);
    case RuleKey::TimeBasis: return SetChoice(rules.time_basis, kTimeBasis, key, value);
    case RuleKey::NumberOrder: return SetChoice(rules.number_order, kNumberOrder, key, value);
    case RuleKey::Strokes: return SetChoice(rules.strokes, kStrokes, key, value);
    case RuleKey::Zone:
      // A name the database lacks is refused here, where the file names it, not
      // at the first reading it would stop.
      if (!Zone::Named(value)) return RuleValueProblem{key, std::string(value)};
      rules.zone = value;
      return std::nullopt;
    case RuleKey::Longitude: {
      const std::optional<double> degrees = LongitudeOf(value);
      if (!degrees) return RuleValueProblem{key, std::string(value)};
      rules.longitude = degrees;
      return std::nullopt;
    }
  }
  return RuleValueProblem{key, std::string(value)};
}

const ChoiceWords* ChosenWords(const Rules& rules, RuleKey key) {
  switch (key) {
    case RuleKey::MonthCommand: return &kMonthCommand[Index(rules.month_command)];
    case RuleKey::Earth: return &kEarth[Index(rules.earth)];
    case RuleKey::ZiHour: return &kZiHour[Index(rules.zi_hour)];
    case RuleKey::QianKun: return &kQianKun[Index(rules.qian_kun)];
    case RuleKey::TimeBasis: return &kTimeBasis[Index(rules.time_basis)];
    case RuleKey::NumberOrder: return &kNumberOrder[Index(rules.number_order)];
    case RuleKey::Strokes: return &kStrokes[Index(rules.strokes)];
    case RuleKey::Zone:
    case RuleKey::Longitude: return nullptr;
  }
  return nullptr;
}

std::string RuleValue(const Rules& rules, RuleKey key) {
  if (const ChoiceWords* chosen = ChosenWords(rules, key)) return std::string(chosen->word);
  if (key == RuleKey::Zone) return rules.zone;
  return rules.longitude ? DegreesText(*rules.longitude) : std::string();
}

std::u16string ProblemMessage(const RuleValueProblem& problem) {
  const RuleWords& rule = WordsOf(problem.key);
  std::u16string message(kValueOpen);
  message += ShownFromUtf8(problem.value);
  message += kIsNot;
  message += Ascii(rule.name);
  if (rule.choices.empty()) {
    message += kValueShouldBe;
    message += rule.value_words;
    return message;
  }
  message += kChoicesAre;
  for (std::size_t i = 0; i < rule.choices.size(); ++i) {
    if (i > 0) message += kChoiceSeparator;
    message += Ascii(rule.choices[i].word);
  }
  return message;
}

std::u16string RulesLine(const Rules& rules) {
  // 月令 and 子時 first: they are the rules a reader asks about first. 筆畫
  // bears on 字占 alone, whose reading shows its counts, so the line leaves it out.
  static constexpr RuleKey kLineOrder[] = {RuleKey::MonthCommand, RuleKey::ZiHour,    RuleKey::Earth,
                                           RuleKey::QianKun,      RuleKey::TimeBasis, RuleKey::Zone,
                                           RuleKey::Longitude,    RuleKey::NumberOrder};
  std::u16string line(kRulesLineOpen);
  bool first = true;
  for (RuleKey key : kLineOrder) {
    if (key == RuleKey::Longitude && !rules.longitude) continue;
    if (!first) line += kRulesLineSeparator;
    first = false;
    if (key == RuleKey::Longitude) {
      line += *rules.longitude < 0 ? kLongitudeWest : kLongitudeEast;
      line += Ascii(DegreesText(std::fabs(*rules.longitude)));
      line += kDegrees;
      continue;
    }
    line += WordsOf(key).label;
    line += u' ';
    if (const ChoiceWords* chosen = ChosenWords(rules, key)) {
      line += chosen->brief;
    } else {
      line += Ascii(rules.zone);
    }
  }
  return line;
}

}  // namespace qelvora
