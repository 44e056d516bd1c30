#include "common/conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "support/text.h"

namespace qelvora {
namespace {

using testing_support::Utf8;
using E = ConversionError;

// A failure kind, or the expected value.
template <class T>
struct Expect {
  Expect(T v) : value(v) {}
  Expect(E e) : error(e) {}
  std::optional<T> value;
  std::optional<E> error;
};

template <class T>
void Check(const Result<T>& got, const Expect<T>& want) {
  if (want.value) {
    ASSERT_TRUE(got.has_value()) << "failed with " << static_cast<int>(got.error());
    EXPECT_EQ(*got, *want.value);
  } else {
    ASSERT_FALSE(got.has_value()) << "gave " << ::testing::PrintToString(*got);
    EXPECT_EQ(got.error(), *want.error);
  }
}

TEST(TextToDouble, ReadsExactlyOneNumber) {
  struct Case {
    std::u16string_view text;
    Expect<double> want;
  };
  const Case cases[] = {
      {u"    4", 4.0},  // the leap-month form of the lunar month
      {u" 12 ", 12.0},
      {u"2.5", 2.5},
      {u"-3", -3.0},
      {u"+7", 7.0},
      {u".5", 0.5},
      {u"5.", 5.0},
      {u"1e3", 1000.0},
      {u"1E+3", 1000.0},
      {u"2.5e-1", 0.25},
      {u"1,234.5", 1234.5},
      {u"1,000", 1000.0},
      {u"12,345,678", 12345678.0},
      {u"-1,000e3", -1000000.0},
      {u"２０２４", 2024.0},  // full-width, as a Chinese input method types it
      {u"－３．５", -3.5},
      {u"＋７", 7.0},
      {u"１，２３４．５", 1234.5},
      {u"1．5", 1.5},
      {u"１e３", 1000.0},
      {u"1e-400", 0.0},  // too small to represent: zero, not a failure
      {u"0e999999999999", 0.0},
      {u"1e400", E::OutOfRange},
      {u"-1e400", E::OutOfRange},
      {u"1e99999999999999999999", E::OutOfRange},
      {u"", E::NotANumber},
      {u"   ", E::NotANumber},
      {u"abc", E::NotANumber},
      {u"12a", E::NotANumber},
      {u"1 2", E::NotANumber},
      {u"nan", E::NotANumber},
      {u"inf", E::NotANumber},
      {u"0x10", E::NotANumber},
      {u"1e", E::NotANumber},
      {u"1e+", E::NotANumber},
      {u"+", E::NotANumber},
      {u"-", E::NotANumber},
      {u".", E::NotANumber},
      {u"e5", E::NotANumber},
      {u"1.2.3", E::NotANumber},
      {u",5", E::NotANumber},
      {u"5,", E::NotANumber},
      {u"1,,2", E::NotANumber},
      {u"1,5", E::NotANumber},  // a group separator only between groups of three
      {u"1,2,3", E::NotANumber},
      {u"1,0000", E::NotANumber},
      {u"1234,567", E::NotANumber},
      {u"1,000,00", E::NotANumber},
      {u"12,34,567", E::NotANumber},
      {u"-,100", E::NotANumber},
      {u"1，5", E::NotANumber},
      {u"１Ｅ３", E::NotANumber},  // only the digits, signs and points have full-width forms
      {u"\u3000５", E::NotANumber},  // nor is the full-width space a blank
      {u"1.5,0", E::NotANumber},  // groups only before the decimal separator
      {u"\t5", E::NotANumber},    // only the space is a blank here
      {u"+-1", E::NotANumber},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    Check(TextToDouble(c.text), c.want);
  }
}

TEST(TextToDouble, UsesTheGivenSeparators) {
  const Separators german{u',', u'.'};
  Check(TextToDouble(u"1.234,5", german), Expect<double>(1234.5));
  Check(TextToDouble(u"2,5", german), Expect<double>(2.5));
  Check(TextToDouble(u"1.234.567,5", german), Expect<double>(1234567.5));
  Check(TextToDouble(u"２，５", german), Expect<double>(2.5));
  Check(TextToDouble(u"1.5", german), Expect<double>(E::NotANumber));  // "." groups only thousands there
  Check(TextToDouble(u"2.5.", german), Expect<double>(E::NotANumber));
}

TEST(TextValue, TakesTheLongestNumberAtTheStart) {
  struct Case {
    std::u16string_view text;
    double want;
  };
  const Case cases[] = {
      {u"    4", 4},   {u"", 0},       {u"abc", 0},      {u"12abc", 12},  {u"1 2", 12},
      {u"2.5x", 2.5},  {u"-7", -7},    {u"1\t2\n3", 123}, {u"1e2", 100},  {u"1e", 1},
      {u"1e+", 1},     {u"1,234", 1},  {u"1.2.3", 1.2},  {u"-", 0},       {u".5", 0.5},
      {u"+ 3", 3},     {u"0x10", 0},   {u"1E-2z", 0.01},
      {u"２０２４", 2024}, {u"－７", -7}, {u"２．５ｘ", 2.5}, {u"１，５", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    EXPECT_EQ(TextValue(c.text), c.want);
  }
  EXPECT_EQ(TextValue(u"1e400"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(TextValue(u"-1e400"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(TextValue(u"1,5"), 1.0);  // never the locale's separator
}

TEST(RoundingConversions, RoundHalfToEvenAndCheckTheRange) {
  struct ShortCase {
    std::u16string_view text;
    Expect<std::int16_t> want;
  };
  const ShortCase shorts[] = {
      {u"2007", std::int16_t{2007}}, {u"2.5", std::int16_t{2}},    {u"3.5", std::int16_t{4}},
      {u"-2.5", std::int16_t{-2}},   {u"-3.5", std::int16_t{-4}},  {u"32767", std::int16_t{32767}},
      {u"32767.5", E::OutOfRange},   {u"-32768.5", std::int16_t{-32768}},
      {u"-32769", E::OutOfRange},    {u"32768", E::OutOfRange},    {u"", E::NotANumber},
      {u"1e400", E::OutOfRange},
  };
  for (const ShortCase& c : shorts) {
    SCOPED_TRACE(Utf8(c.text));
    Check(TextToShort(c.text), c.want);
  }
  struct LongCase {
    std::u16string_view text;
    Expect<std::int32_t> want;
  };
  const LongCase longs[] = {
      {u"99", 99},
      {u"2147483647", 2147483647},
      {u"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {u"2147483648", E::OutOfRange},
      {u"-2147483649", E::OutOfRange},
      {u"0.5", 0},
      {u"x", E::NotANumber},
  };
  for (const LongCase& c : longs) {
    SCOPED_TRACE(Utf8(c.text));
    Check(TextToLong(c.text), c.want);
  }
  struct RoundCase {
    double value;
    Expect<std::int16_t> want;
  };
  const RoundCase rounds[] = {
      {0.5, std::int16_t{0}},     {1.5, std::int16_t{2}},   {2.5, std::int16_t{2}},
      {-0.5, std::int16_t{0}},    {-1.5, std::int16_t{-2}}, {2.4999, std::int16_t{2}},
      {40000, E::OutOfRange},     {std::nan(""), E::OutOfRange},
      {std::numeric_limits<double>::infinity(), E::OutOfRange},
  };
  for (const RoundCase& c : rounds) {
    SCOPED_TRACE(c.value);
    Check(RoundToShort(c.value), c.want);
  }
}

TEST(NumberToText, WritesPlainDecimalForms) {
  EXPECT_EQ(NumberToText(2007), u"2007");
  EXPECT_EQ(NumberToText(-5), u"-5");
  EXPECT_EQ(NumberToText(0), u"0");
  EXPECT_EQ(NumberToText(std::int16_t{-32768}), u"-32768");
  struct Case {
    double value;
    std::u16string_view want;
  };
  const Case cases[] = {
      {23.0, u"23"},          {0.0, u"0"},         {-0.0, u"0"},
      {2.5, u"2.5"},          {0.5, u"0.5"},       {-0.25, u"-0.25"},
      {1.0 / 3, u"0.333333333333333"},
      {100.1, u"100.1"},      {0.1 + 0.2, u"0.3"},  // 15 digits hide the binary tail
      {-1234567.125, u"-1234567.125"},
      {1e20, u"1e+20"},       {1e-7, u"1e-07"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(NumberToText(c.value), c.want);
  }
  EXPECT_EQ(NumberToText(2.5, Separators{u',', u'.'}), u"2,5");
}

TEST(ModInt, TakesTheSignOfTheDividend) {
  struct Case {
    double a, b;
    Expect<std::int32_t> want;
  };
  const Case cases[] = {
      {7, 3, 1},     {-7, 3, -1},  {7, -3, 1},   {-7, -3, -1},
      {7.5, 2, 0},   // 7.5 becomes 8
      {6.5, 4, 2},   // 6.5 becomes 6
      {7, 2.5, 1},   // 2.5 becomes 2
      {-1, 60, -1},  {0, 5, 0},
      {-2147483648.0, -1, 0},
      {5, 0, E::DivisionByZero},
      {5, 0.4, E::DivisionByZero},
      {2147483648.0, 3, E::OutOfRange},
      {3, -2147483649.0, E::OutOfRange},
      {2147483648.0, 0, E::OutOfRange},  // the range is checked before the divisor
      {std::nan(""), 3, E::OutOfRange},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " ModInt " << c.b);
    Check(ModInt(c.a, c.b), c.want);
  }
}

TEST(CharacterAt, CountsFromOne) {
  const std::u16string_view ten = u"0123456789";
  Check(CharacterAt(ten, 1), Expect<std::u16string_view>(u"0"));
  Check(CharacterAt(ten, 10), Expect<std::u16string_view>(u"9"));
  Check(CharacterAt(ten, 11), Expect<std::u16string_view>(u""));
  Check(CharacterAt(ten, 0), Expect<std::u16string_view>(E::InvalidPosition));
  Check(CharacterAt(ten, -1), Expect<std::u16string_view>(E::InvalidPosition));
  Check(CharacterAt(u"", 1), Expect<std::u16string_view>(u""));
}

}  // namespace
}  // namespace qelvora
