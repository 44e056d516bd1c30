#pragma once

// The rules that schools of the method read differently, each a choice, and
// the one place where a choice is named, parsed and said in words. A rule's
// first choice is its default. The settings file, the command line's flags
// and a settings dialog all go through these names.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "strokes/strokes.h"

namespace qelvora {

// 月令: which month rules the strength of 體 and 用.
enum class MonthCommand : std::uint8_t {
  Solar,  // the 節 month (月建): 寅 from 立春, 卯 from 驚蟄 … 丑 from 小寒
  Lunar,  // the worksheet's month pillar, by the lunar month
};

// When 土 rules.
enum class Earth : std::uint8_t {
  WholeMonth,    // the 辰戌丑未 months are 土 as a whole
  EighteenDays,  // 土旺用事: the 18 days before 立春, 立夏, 立秋 and 立冬; the rest of a season its own element
};

// The day of the 子 hour's first half, 23:00 to 23:59.
enum class ZiHour : std::uint8_t {
  SameDay,  // the day stays, and the 子 stem follows it
  NextDay,  // 23:00 begins the next day: its day pillar, its lunar day and its 子 stem
  Split,    // 夜子時: the day stays, the 子 stem is the next day's
};

// 乾坤互卦: the mutual hexagram of 乾為天 and 坤為地, which the line rule maps onto themselves.
enum class QianKun : std::uint8_t {
  Lines,    // the line rule all the same
  Changed,  // 乾坤無互，互其變卦: the mutual of the changed hexagram
};

// The moment every result is computed from.
enum class TimeBasis : std::uint8_t {
  Clock,     // the date and time as entered
  Standard,  // the zone's standard time, daylight saving taken out
  Solar,     // true solar time at the longitude
};

// Which of two typed numbers is the upper trigram's.
enum class NumberOrder : std::uint8_t {
  UpperFirst,  // 先得為上卦: the first number is the upper trigram's
  LowerFirst,  // the worksheet's boxes, left to right: the first is the lower trigram's
};

// China's standard time, the zone a reading is in unless one is chosen.
inline constexpr std::string_view kChinaStandardZone = "+08:00";

// One choice of each rule. The zone is "+HH:MM" or a name of the time-zone
// database (Asia/Taipei), as the time library's Zone::Named takes it.
struct Rules {
  MonthCommand month_command = MonthCommand::Solar;
  Earth earth = Earth::WholeMonth;
  ZiHour zi_hour = ZiHour::SameDay;
  QianKun qian_kun = QianKun::Lines;
  TimeBasis time_basis = TimeBasis::Clock;
  std::string zone{kChinaStandardZone};
  std::optional<double> longitude = std::nullopt;  // degrees east, -180 to 180; none until one is given
  NumberOrder number_order = NumberOrder::UpperFirst;
  StrokeCount strokes = StrokeCount::Written;  // how 字占 counts a character's strokes
  friend bool operator==(const Rules&, const Rules&) = default;
};

// The rules the worksheet has always followed: the lunar month pillar, whole
// 土 months, the 子 hour on its own day, the line rule, the clock's time, and
// the boxes' order; strokes as they are written today.
Rules WorksheetRules();

// The rules, in the order of Rules.
enum class RuleKey : std::uint8_t {
  MonthCommand,
  Earth,
  ZiHour,
  QianKun,
  TimeBasis,
  Zone,
  Longitude,
  NumberOrder,
  Strokes,
};
inline constexpr int kRuleCount = 9;

// A choice in words: its settings and flag word, its two or three characters
// for the line of rules, and a phrase for a settings dialog.
struct ChoiceWords {
  std::string_view word;         // "solar"
  std::u16string_view brief;     // 節氣
  std::u16string_view in_words;  // 節氣月（月建）：寅月自立春起 …
};

// A rule in words. A rule with choices lists them in the order of its enum,
// the default first; zone and longitude take a value instead, described by
// value_words.
struct RuleWords {
  RuleKey key;
  std::string_view name;        // the settings key: month_command
  std::string_view flag;        // the command line's flag: --month-command
  std::u16string_view label;    // 月令
  std::u16string_view changes;  // a sentence on what the choice changes
  std::span<const ChoiceWords> choices;
  std::u16string_view value_words;  // for a rule without choices: what its value is
};

// Every rule in words, in the order of RuleKey.
std::span<const RuleWords> AllRuleWords();
const RuleWords& WordsOf(RuleKey key);

// The key of a settings name such as "zi_hour"; none for any other text.
std::optional<RuleKey> RuleKeyNamed(std::string_view name);

// Why a value was refused.
struct RuleValueProblem {
  RuleKey key;
  std::string value;
};

// rules with the rule of key set from its settings word: a choice's word,
// a zone (an offset from "-12:00" to "+14:00", or a zone the time-zone
// database holds: "UTC", "Asia/Taipei"), or a longitude in decimal degrees
// east from -180 to 180 ("121.5", "-0.13", "+121"; no exponent, no nan or
// inf). Refuses any other text, naming it.
std::optional<RuleValueProblem> SetRule(Rules& rules, RuleKey key, std::string_view value);

// The settings word of the rule of key in rules; the empty text for a longitude not given.
std::string RuleValue(const Rules& rules, RuleKey key);

// What a refused value should have been, in one line, its control characters
// escaped: 「sola」不是 month_command 的選項；可選：solar、lunar
std::u16string ProblemMessage(const RuleValueProblem& problem);

// The shortest decimal text, without an exponent, that reads back as degrees: "121.5", "-0.13", "120".
std::string DegreesText(double degrees);

// The words of the choice rules has for key; none for zone and longitude.
const ChoiceWords* ChosenWords(const Rules& rules, RuleKey key);

// The line that says which rules a reading follows:
// 依：月令 節氣 · 子時 同日 · 土旺 四季月 · 乾坤互卦 依爻 · 時間 鐘錶 · 時區 +08:00 · 數序 先上
// with 經度 after 時區 when a longitude is given; 筆畫 is not in it.
std::u16string RulesLine(const Rules& rules);

}  // namespace qelvora
