#include "schools/reading_under_rules.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/stems_branches.h"
#include "reading/reading_texts.h"
#include "schools/number_order.h"
#include "support/text.h"

namespace qelvora {
namespace {

using namespace std::chrono;
using testing_support::Utf8;

sys_seconds ChinaNoon(year_month_day date) { return sys_seconds{sys_days{date}} + hours{12} - hours{8}; }

// The worksheet's own rules give today's reading for every cast, in every
// month, inside and outside the eighteen days and on either side of a 節.
TEST(ReadingUnder, TheWorksheetsRulesGiveTodaysReading) {
  const Rules worksheet = WorksheetRules();
  const year_month_day days[] = {2024y / January / 20, 2024y / February / 5, 2024y / April / 10, 2024y / April / 20};
  for (const Hexagram& hexagram : kHexagramTable) {
    for (int line = 1; line <= 6; ++line) {
      for (char16_t branch : kBranches) {
        const CastInput cast{*TrigramFromNumber(hexagram.upper), *TrigramFromNumber(hexagram.lower),
                             *LineNumberOf(line), BranchOf(branch)};
        for (const year_month_day& day : days) {
          ASSERT_EQ(ReadingUnder(worksheet, cast, ChinaNoon(day)), ReadingOf(cast))
              << Utf8(hexagram.name) << " line " << line << " month " << Utf8(std::u16string_view(&branch, 1));
        }
      }
    }
  }
}

// 天澤履, line 2 moving: body 乾 and use 兌, both 金, at noon on days around
// 立春 (2024-02-04 16:27) and 立夏 (2024-05-05 08:10), with the branch of
// the lunar month the worksheet shows (month 12 of 2023 from 2024-01-11, month
// 3 of 2024 from 04-09).
TEST(ReadingUnder, MonthAndEarthRulesPickTheRulerOfTheDay) {
  struct Case {
    year_month_day day;
    char16_t lunar_month;
    MonthCommand month_command;
    Earth earth;
    char16_t month;
    Element ruler;
    std::u16string_view why;
  };
  const Case cases[] = {
      {2024y / February / 5, u'丑', MonthCommand::Lunar, Earth::WholeMonth, u'丑', Element::Earth, u"辰未戌丑月土當令"},
      {2024y / February / 5, u'丑', MonthCommand::Solar, Earth::WholeMonth, u'寅', Element::Wood, u"寅卯月木當令"},
      {2024y / February / 5, u'丑', MonthCommand::Solar, Earth::EighteenDays, u'寅', Element::Wood,
       u"寅卯辰月木當令（土旺用事之日除外）"},
      {2024y / January / 10, u'子', MonthCommand::Solar, Earth::WholeMonth, u'丑', Element::Earth, u"辰未戌丑月土當令"},
      {2024y / January / 10, u'子', MonthCommand::Solar, Earth::EighteenDays, u'丑', Element::Water,
       u"亥子丑月水當令（土旺用事之日除外）"},
      {2024y / January / 20, u'丑', MonthCommand::Solar, Earth::EighteenDays, u'丑', Element::Earth,
       u"立春前十八日土旺用事"},
      // Under lunar the 18 days still come from the solar terms, the season from the lunar month.
      {2024y / January / 10, u'子', MonthCommand::Lunar, Earth::EighteenDays, u'子', Element::Water,
       u"亥子丑月水當令（土旺用事之日除外）"},
      {2024y / January / 20, u'丑', MonthCommand::Lunar, Earth::EighteenDays, u'丑', Element::Earth,
       u"立春前十八日土旺用事"},
      {2024y / February / 5, u'丑', MonthCommand::Lunar, Earth::EighteenDays, u'丑', Element::Water,
       u"亥子丑月水當令（土旺用事之日除外）"},
      {2024y / April / 10, u'辰', MonthCommand::Solar, Earth::EighteenDays, u'辰', Element::Wood,
       u"寅卯辰月木當令（土旺用事之日除外）"},
      {2024y / April / 20, u'辰', MonthCommand::Solar, Earth::EighteenDays, u'辰', Element::Earth,
       u"立夏前十八日土旺用事"},
      {2024y / April / 20, u'辰', MonthCommand::Solar, Earth::WholeMonth, u'辰', Element::Earth, u"辰未戌丑月土當令"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(int{c.day.year()}) + "-" + std::to_string(unsigned{c.day.month()}) + "-" +
                 std::to_string(unsigned{c.day.day()}) + " " + std::to_string(int(c.month_command)) + "/" +
                 std::to_string(int(c.earth)));
    const Rules rules{.month_command = c.month_command, .earth = c.earth};
    const CastInput cast{TrigramNumber(1), TrigramNumber(2), LineNumber(2), BranchOf(c.lunar_month)};
    const Reading r = ReadingUnder(rules, cast, ChinaNoon(c.day));
    EXPECT_EQ(r.month, BranchOf(c.month));
    EXPECT_EQ(r.month_ruler, c.ruler);
    EXPECT_EQ(r.body.strength, StrengthIn(Element::Metal, c.ruler));
    EXPECT_EQ(Utf8(r.why.month), Utf8(c.why));
  }
}

TEST(ReadingUnder, SolarMonthsOutsideTheTermsYearsGiveNoStrength) {
  const CastInput cast{TrigramNumber(1), TrigramNumber(2), LineNumber(2), Branch(u'未')};
  const Reading r = ReadingUnder(Rules{}, cast, ChinaNoon(2101y / June / 1));
  EXPECT_EQ(r.month, std::nullopt);
  EXPECT_EQ(r.body.strength, std::nullopt);
  EXPECT_EQ(r.why.month, kWhyMonthUnknown);
}

TEST(ReadingUnder, QianKunFollowsItsRule) {
  const CastInput qian{TrigramNumber(1), TrigramNumber(1), LineNumber(3), Branch(u'午')};
  const sys_seconds noon = ChinaNoon(2024y / June / 20);
  EXPECT_EQ(ReadingUnder(Rules{}, qian, noon).mutual.name, u"乾為天");
  EXPECT_EQ(ReadingUnder(Rules{.qian_kun = QianKun::Changed}, qian, noon).mutual.name, u"風火家人");
}

TEST(NumberOrder, TheFirstNumberIsUpperUnlessTheBoxesOrderIsChosen) {
  struct Case {
    NumberOrder order;
    TrigramNumbers<std::u16string_view> numbers;
  };
  const Case cases[] = {
      {NumberOrder::UpperFirst, {.lower = u"3", .upper = u"2.5"}},
      {NumberOrder::LowerFirst, {.lower = u"2.5", .upper = u"3"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrigramNumbersOf<std::u16string_view>(c.order, u"2.5", u"3"), c.numbers) << int(c.order);
  }
  static_assert(TrigramNumbersOf(NumberOrder::UpperFirst, 5, 3) == TrigramNumbers<int>{.lower = 3, .upper = 5});
}

}  // namespace
}  // namespace qelvora
