#pragma once

// The conversions between field texts and numbers that every command uses.
// Texts are UTF-16 as the window's fields hold them; a blank is U+0020.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace qelvora {

// The user's decimal and digit-group separators. Passed in, never global.
struct Separators {
  char16_t decimal = u'.';
  char16_t group = u',';
  friend constexpr bool operator==(const Separators&, const Separators&) = default;
};

// Both readings take the full-width digits ０ to ９ and the full-width
// ＋ － ． ， for their ASCII forms, as a Chinese input method types them.

// Strict reading. Blanks before and after are ignored; what remains must be
// exactly: an optional "+" or "-", digits with at most one decimal separator
// among them, and optionally "E" or "e", an optional sign and digits. At
// least one digit. Group separators may stand only in the digits before the
// decimal separator, each after a first group of one to three digits or
// after three more: "1,000" and "12,345,678", not "1,5" or "1,0000".
// Fails with NotANumber otherwise, with OutOfRange beyond the double range
// (a value too small to represent reads as zero).
Result<double> TextToDouble(std::u16string_view text, Separators separators = {});

// Lenient reading; never fails. Spaces, tabs and line feeds are dropped
// wherever they stand, then the longest start that reads as a number (sign,
// digits with at most one ".", exponent) is taken; "." is the decimal
// separator whatever the locale. No digit read gives 0; a value beyond the
// double range gives an infinity of its sign.
double TextValue(std::u16string_view text);

// TextToDouble, rounded half to even, then -32768 to 32767 or OutOfRange.
Result<std::int16_t> TextToShort(std::u16string_view text, Separators separators = {});

// TextToDouble, rounded half to even, then the signed 32-bit range or OutOfRange.
Result<std::int32_t> TextToLong(std::u16string_view text, Separators separators = {});

// Rounded half to even, then -32768 to 32767 or OutOfRange.
Result<std::int16_t> RoundToShort(double value);

// Rounds to the nearest whole number, a tie to the even one (2.5 -> 2, -2.5 -> -2).
double RoundHalfToEven(double value);

// Decimal digits, "-" before a negative value; no blanks or separators.
std::u16string NumberToText(std::int64_t value);
template <std::integral Integer>
std::u16string NumberToText(Integer value) {
  return NumberToText(static_cast<std::int64_t>(value));
}
// A whole double as NumberToText of the integer (below 1e15 in magnitude);
// otherwise 15 significant digits without trailing zeros, "0" before the
// decimal separator of a magnitude below 1, and an exponent where printf's
// %.15g would use one.
std::u16string NumberToText(double value, Separators separators = {});

// a ModInt b: both operands rounded half to even first, then a - b * q with q
// truncated toward zero, so the remainder takes the sign of a. Fails with
// OutOfRange when a rounded operand leaves the signed 32-bit range, then with
// DivisionByZero when b rounds to 0.
Result<std::int32_t> ModInt(double a, double b);

// The one character at position (counted from 1), or the empty text beyond
// the end. Fails with InvalidPosition below 1.
Result<std::u16string_view> CharacterAt(std::u16string_view text, std::int64_t position);

}  // namespace qelvora
