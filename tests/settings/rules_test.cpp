#include "settings/rules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::Utf8;

TEST(Rules, EveryChoiceIsNamedOnceAndReadsBackAsItself) {
  for (const RuleWords& rule : AllRuleWords()) {
    SCOPED_TRACE(std::string(rule.name));
    std::string flag = "--" + std::string(rule.name);
    for (char& c : flag) c = c == '_' ? '-' : c;
    EXPECT_EQ(rule.flag, flag);
    EXPECT_EQ(RuleKeyNamed(rule.name), rule.key);
    EXPECT_FALSE(rule.label.empty());
    EXPECT_FALSE(rule.changes.empty());
    EXPECT_NE(rule.choices.empty(), rule.value_words.empty()) << "choices or a value, never both";

    std::set<std::u16string_view> briefs;
    for (const ChoiceWords& choice : rule.choices) {
      SCOPED_TRACE(std::string(choice.word));
      Rules rules;
      EXPECT_EQ(SetRule(rules, rule.key, choice.word), std::nullopt);
      EXPECT_EQ(RuleValue(rules, rule.key), choice.word);
      EXPECT_EQ(ChosenWords(rules, rule.key), &choice);
      EXPECT_FALSE(choice.in_words.empty());
      EXPECT_TRUE(briefs.insert(choice.brief).second) << "two choices read alike";
    }
    if (!rule.choices.empty()) {
      EXPECT_EQ(RuleValue(Rules{}, rule.key), rule.choices.front().word) << "default first";
    }
  }
  EXPECT_EQ(RuleKeyNamed("month-command"), std::nullopt);  // the flag's spelling is no key
}

TEST(Rules, ZonesAndLongitudesAreReadStrictly) {
  struct Case {
    RuleKey key;
    std::string_view value;
    bool accepted;
  };
  const Case cases[] = {
      {RuleKey::Zone, "+08:00", true},
      {RuleKey::Zone, "-12:00", true},
      {RuleKey::Zone, "+14:00", true},
      {RuleKey::Zone, "+05:45", true},
      {RuleKey::Zone, "UTC", true},
      {RuleKey::Zone, "Asia/Taipei", true},
      {RuleKey::Zone, "America/Argentina/Buenos_Aires", true},
      {RuleKey::Zone, "America/Port-au-Prince", true},
      {RuleKey::Zone, "Etc/GMT+8", true},
      {RuleKey::Zone, "+14:01", false},
      {RuleKey::Zone, "-12:30", false},
      {RuleKey::Zone, "+08:60", false},
      {RuleKey::Zone, "+8:00", false},
      {RuleKey::Zone, "08:00", false},
      {RuleKey::Zone, "", false},
      {RuleKey::Zone, "../../etc/passwd", false},  // a zone name becomes a path in the zone folder
      {RuleKey::Zone, "Asia/../../etc", false},
      {RuleKey::Zone, "/etc/localtime", false},
      {RuleKey::Zone, "Asia//Taipei", false},
      {RuleKey::Zone, "Asia/Taipei/", false},
      {RuleKey::Zone, "Asia/Taipei ", false},
      {RuleKey::Zone, "亞洲/台北", false},
      {RuleKey::Zone, "Asia/Taipe", false},  // of the database's form, but not in it
      {RuleKey::Zone, "nan", false},
      {RuleKey::Zone, "inf", false},
      {RuleKey::Zone, "Asia/Taipei、", false},
      {RuleKey::Longitude, "121.5", true},
      {RuleKey::Longitude, "-0.13", true},
      {RuleKey::Longitude, "+87.6", true},
      {RuleKey::Longitude, "180", true},
      {RuleKey::Longitude, "-180", true},
      {RuleKey::Longitude, "180.01", false},
      {RuleKey::Longitude, "-181", false},
      {RuleKey::Longitude, "nan", false},
      {RuleKey::Longitude, "inf", false},
      {RuleKey::Longitude, "1e2", false},
      {RuleKey::Longitude, "121,5", false},
      {RuleKey::Longitude, " 121", false},
      {RuleKey::Longitude, "121E", false},
      {RuleKey::Longitude, "", false},
      {RuleKey::MonthCommand, "Solar", false},
      {RuleKey::Earth, "whole_month", false},
      {RuleKey::ZiHour, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(WordsOf(c.key).name) + " = \"" + std::string(c.value) + "\"");
    Rules rules;
    const std::optional<RuleValueProblem> problem = SetRule(rules, c.key, c.value);
    EXPECT_EQ(!problem, c.accepted);
    if (problem) {
      EXPECT_EQ(problem->key, c.key);
      EXPECT_EQ(problem->value, c.value);
      EXPECT_EQ(rules, Rules{}) << "a refused value changes nothing";
    }
  }
  Rules rules;
  ASSERT_EQ(SetRule(rules, RuleKey::Longitude, "+87.60"), std::nullopt);
  EXPECT_EQ(rules.longitude, 87.6);
  EXPECT_EQ(RuleValue(rules, RuleKey::Longitude), "87.6");
  EXPECT_EQ(RuleValue(Rules{}, RuleKey::Longitude), "");
}

TEST(Rules, ARefusedValueIsToldWithWhatWouldDo) {
  EXPECT_EQ(Utf8(ProblemMessage({RuleKey::ZiHour, "midnight"})),
            "「midnight」不是 zi_hour 的選項；可選：same-day、next-day、split");
  EXPECT_EQ(Utf8(ProblemMessage({RuleKey::Longitude, "east"})),
            "「east」不是 longitude 的值；須為東經度數，西經為負，如 121.5");
  // What the value holds cannot act on a terminal: ESC, a line feed, a byte outside UTF-8, a bidirectional override.
  EXPECT_EQ(Utf8(ProblemMessage({RuleKey::Earth, "\x1b[2J\nmonth\xff\xe2\x80\xae"})),
            "「\\x1B[2J\\nmonth\\xFF\\u{202E}」不是 earth 的選項；可選：whole-month、eighteen-days");
}

TEST(Rules, TheLineOfRulesSaysEachChoiceBriefly) {
  EXPECT_EQ(Utf8(RulesLine(Rules{})),
            "依：月令 節氣 · 子時 同日 · 土旺 四季月 · 乾坤互卦 依爻 · 時間 鐘錶 · 時區 +08:00 · 數序 先上");
  const Rules chosen{.month_command = MonthCommand::Lunar,
                     .earth = Earth::EighteenDays,
                     .zi_hour = ZiHour::Split,
                     .qian_kun = QianKun::Changed,
                     .time_basis = TimeBasis::Solar,
                     .zone = "Europe/London",
                     .longitude = -0.13,
                     .number_order = NumberOrder::LowerFirst};
  EXPECT_EQ(Utf8(RulesLine(chosen)),
            "依：月令 陰曆 · 子時 夜子 · 土旺 十八日 · 乾坤互卦 互其變卦 · 時間 真太陽時 · 時區 Europe/London · "
            "西經 0.13° · 數序 先下");
}

TEST(Rules, TheWorksheetsRulesDifferFromTheDefaultsInMonthAndNumberOrderAlone) {
  const Rules worksheet = WorksheetRules();
  for (const RuleWords& rule : AllRuleWords()) {
    SCOPED_TRACE(std::string(rule.name));
    const bool differs = RuleValue(worksheet, rule.key) != RuleValue(Rules{}, rule.key);
    EXPECT_EQ(differs, rule.key == RuleKey::MonthCommand || rule.key == RuleKey::NumberOrder);
  }
  EXPECT_EQ(worksheet.month_command, MonthCommand::Lunar);
  EXPECT_EQ(worksheet.number_order, NumberOrder::LowerFirst);
}

}  // namespace
}  // namespace qelvora
