/*
 * Fills a worksheet's solar date and time fields, runs ConvertToLunar and compares what the sheet
 * holds afterwards. The inputs go into Text13 to Text16 and Text18; the lunar year, month and day
 * come back in Text10 to Text12. A successful conversion writes those three, posts no message and
 * leaves the other texts alone. A refused one posts a single message and leaves texts and
 * variables as they were.
 */
#include "calendar/convert_to_lunar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "worksheet/memory_worksheet.h"
#include "worksheet/messages.h"
#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::Utf8;

struct DateFields {
  // The hour and the minute text have valid defaults, so a case can name just the three date
  // parts. The members are views: the case tables must fill them from literals, not from temporary
  // strings.
  std::u16string_view year, month, day, hour = u"12", minute_second = u"30:15";
};

MemoryWorksheet SheetWith(const DateFields& fields) {
  MemoryWorksheet sheet;
  sheet.SetText(Field::Text13, fields.year);
  sheet.SetText(Field::Text14, fields.month);
  sheet.SetText(Field::Text15, fields.day);
  sheet.SetText(Field::Text16, fields.hour);
  sheet.SetText(Field::Text18, fields.minute_second);
  return sheet;
}

std::string Trace(const DateFields& f) {
  return Utf8(f.year) + "|" + Utf8(f.month) + "|" + Utf8(f.day) + "|" + Utf8(f.hour) + "|" + Utf8(f.minute_second);
}

TEST(ConvertToLunar, WritesTheLunarDate) {
  struct Case {
    DateFields fields;
    std::u16string_view year, month, day;
  };
  // A leap month is written as four blanks before its number, which tells it from the plain month
  // of that number. 30 April 2001 is day 8 of month 4, 22 May is its day 30, and 23 May opens the
  // leap month "    4"; 21 June then opens month 5. The lunar year can lag behind the solar one: 1
  // January 1912 still belongs to 1911.
  const Case cases[] = {
      {{u"1912", u"1", u"1"}, u"1911", u"11", u"13"},
      {{u"2048", u"12", u"31"}, u"2048", u"11", u"27"},
      {{u"2000", u"2", u"29"}, u"2000", u"1", u"25"},
      {{u"2048", u"2", u"29"}, u"2048", u"1", u"16"},
      {{u"2000", u"2", u"4"}, u"1999", u"12", u"29"},  // the last day of the lunar year
      {{u"2001", u"4", u"30"}, u"2001", u"4", u"8"},
      {{u"2001", u"5", u"23"}, u"2001", u"    4", u"1"},  // leap month 4
      {{u"2001", u"6", u"21"}, u"2001", u"5", u"1"},
      {{u"2034", u"1", u"1"}, u"2033", u"    11", u"11"},  // leap month 11 over the new year
      {{u"2033", u"8", u"25"}, u"2033", u"8", u"1"},
      {{u"2001", u"5", u"23", u"24"}, u"2001", u"    4", u"1"},  // hour 24 is admitted
      {{u"2001", u"5", u"23", u"0.5"}, u"2001", u"    4", u"1"},
      {{u" 2001 ", u"05", u"2.3e1", u"-0"}, u"2001", u"    4", u"1"},  // any whole number reads
      {{u"２００１", u"５", u"２３", u"１２"}, u"2001", u"    4", u"1"},  // typed in full-width mode
      {{u"2,001", u"5", u"23"}, u"2001", u"    4", u"1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Trace(c.fields));
    MemoryWorksheet sheet = SheetWith(c.fields);
    sheet.SetText(Field::Text20, u"本卦:乾為天");
    // Copied after Text20 is filled, so the comparison below has a non-empty field outside the
    // date that the conversion could have disturbed.
    const auto before = sheet.Texts();
    ConvertToLunar(sheet);
    EXPECT_TRUE(sheet.Messages().empty());
    EXPECT_EQ(Utf8(sheet.Text(Field::Text10)), Utf8(c.year));
    EXPECT_EQ(Utf8(sheet.Text(Field::Text11)), Utf8(c.month));
    EXPECT_EQ(Utf8(sheet.Text(Field::Text12)), Utf8(c.day));
    // Going by index relies on the Field values running from 0 to kFieldCount - 1 in the order of
    // Texts().
    for (std::size_t i = 0; i < kFieldCount; ++i) {
      const Field field = static_cast<Field>(i);
      if (field == Field::Text10 || field == Field::Text11 || field == Field::Text12) continue;
      EXPECT_EQ(sheet.Texts()[i], before[i]) << Utf8(InfoOf(field).name);
    }
  }
}

// The field keeps its four blanks; a reader is shown 閏.
TEST(LunarDateShown, MarksALeapMonthAsAReaderWritesIt) {
  struct Case {
    DateFields fields;
    std::u16string_view shown;
  };
  const Case cases[] = {
      {{u"2001", u"5", u"23"}, u"2001年閏4月1日"},
      {{u"2034", u"1", u"1"}, u"2033年閏11月11日"},
      {{u"2001", u"6", u"21"}, u"2001年5月1日"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Trace(c.fields));
    MemoryWorksheet sheet = SheetWith(c.fields);
    ConvertToLunar(sheet);
    EXPECT_EQ(Utf8(LunarDateShown(sheet)), Utf8(c.shown));
  }
  EXPECT_EQ(LunarDateShown(MemoryWorksheet()), u"") << "nothing converted yet";
  // Two-digit months follow the same rule: the four blanks become 閏, and a plain 12 passes
  // through.
  EXPECT_EQ(LunarMonthShown(u"    12"), u"閏12");
  EXPECT_EQ(LunarMonthShown(u"12"), u"12");
}

TEST(ConvertToLunar, RefusesTheFirstFailingFieldAndChangesNothing) {
  struct Case {
    DateFields fields;
    std::u16string_view message;
  };
  // The checks run in a fixed order: empty fields, year, month, hour, day. Year 1900 with month 13
  // and an empty hour reports the empty field; with the hour filled it reports the year. Hour
  // "noon" with day 0 reports the time. The day's limit depends on year and month: 29 February is
  // refused in 1913 but accepted in 2000. Three blanks are not empty and fail as a year.
  const Case cases[] = {
      {{u"", u"5", u"23"}, kPleaseInputTimeData},
      {{u"2001", u"", u"23"}, kPleaseInputTimeData},
      {{u"2001", u"5", u""}, kPleaseInputTimeData},
      {{u"2001", u"5", u"23", u""}, kPleaseInputTimeData},
      {{u"2001", u"5", u"23", u"12", u""}, kPleaseInputTimeData},  // minute and second are not used, but needed
      {{u"1900", u"13", u"1", u""}, kPleaseInputTimeData},
      {{u"1911", u"12", u"31"}, kPleaseCheckYearData},
      {{u"2049", u"1", u"1"}, kPleaseCheckYearData},
      {{u"1900", u"13", u"1"}, kPleaseCheckYearData},  // only the first failing rule speaks
      {{u"abc", u"5", u"23"}, kPleaseCheckYearData},
      {{u"   ", u"5", u"23"}, kPleaseCheckYearData},
      {{u"2000.5", u"5", u"23"}, kPleaseCheckYearData},
      {{u"2001x", u"5", u"23"}, kPleaseCheckYearData},
      {{u"1e999", u"5", u"23"}, kPleaseCheckYearData},
      {{u"2001", u"0", u"1"}, kPleaseCheckMonthData},
      {{u"2001", u"-1", u"1"}, kPleaseCheckMonthData},
      {{u"2001", u"13", u"1"}, kPleaseCheckMonthData},
      {{u"2001", u"4.5", u"1"}, kPleaseCheckMonthData},
      {{u"2001", u"May", u"1"}, kPleaseCheckMonthData},
      {{u"2001", u"13", u"1", u"-1"}, kPleaseCheckMonthData},
      {{u"2001", u"5", u"23", u"24.5"}, kPleaseCheckTimeData},
      {{u"2001", u"5", u"23", u"-1"}, kPleaseCheckTimeData},
      {{u"2001", u"5", u"23", u"noon"}, kPleaseCheckTimeData},
      {{u"2001", u"5", u"0", u"noon"}, kPleaseCheckTimeData},
      {{u"1913", u"2", u"29"}, kPleaseCheckDayData},
      {{u"2001", u"4", u"31"}, kPleaseCheckDayData},
      {{u"2001", u"5", u"0"}, kPleaseCheckDayData},
      {{u"2001", u"5", u"-3"}, kPleaseCheckDayData},
      {{u"2001", u"5", u"4.5"}, kPleaseCheckDayData},
      {{u"2001", u"5", u"x"}, kPleaseCheckDayData},
      {{u"20,01", u"5", u"23"}, kPleaseCheckYearData},  // a group separator outside groups of three
      {{u"2001", u"5", u"23", u"1,5"}, kPleaseCheckTimeData},
      {{u"2001", u"1,2", u"23"}, kPleaseCheckMonthData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Trace(c.fields));
    MemoryWorksheet sheet = SheetWith(c.fields);
    // An earlier result stands in the output fields, so a refusal that cleared or half wrote them
    // would show up in the comparison.
    sheet.SetText(Field::Text10, u"1999");
    sheet.SetText(Field::Text11, u"    7");
    sheet.SetText(Field::Text12, u"15");
    const auto before = sheet.Texts();
    const Variables variables_before = sheet.Vars();
    ConvertToLunar(sheet);
    EXPECT_EQ(sheet.Messages(), std::vector<std::u16string>{std::u16string(c.message)});
    EXPECT_EQ(sheet.Texts(), before);
    EXPECT_EQ(sheet.Vars(), variables_before);
  }
}

TEST(ConvertToLunar, ReadsTheLocalesSeparatorsOnlyWhereTheyBelong) {
  // With these separators "1.5" has a group mark without three digits after it, so the hour is
  // refused, while "1,5" reads as one and a half and passes.
  MemoryWorksheet sheet = SheetWith({u"2001", u"5", u"23", u"1.5"});
  sheet.SetSeparators({u',', u'.'});  // a German locale: "." groups thousands, "," is the decimal point
  ConvertToLunar(sheet);
  EXPECT_EQ(sheet.Messages(), std::vector<std::u16string>{std::u16string(kPleaseCheckTimeData)});
  EXPECT_EQ(sheet.Text(Field::Text10), u"");

  // The first refusal's message would otherwise still be listed and fail the check for an empty
  // list.
  sheet.ClearMessages();
  sheet.SetText(Field::Text16, u"1,5");
  ConvertToLunar(sheet);
  EXPECT_TRUE(sheet.Messages().empty());
  EXPECT_EQ(sheet.Text(Field::Text11), u"    4");
}

}  // namespace
}  // namespace qelvora
