#include "common/conversions.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace qelvora {
namespace {

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A Chinese input method in full-width mode types "２０２４": its digits and
// the signs and points around them stand for their ASCII forms.
constexpr char16_t AsciiForm(char16_t c) {
  if (c >= u'０' && c <= u'９') return static_cast<char16_t>(u'0' + (c - u'０'));
  switch (c) {
    case u'＋': return u'+';
    case u'－': return u'-';
    case u'．': return u'.';
    case u'，': return u',';
    default: return c;
  }
}

std::u16string AsciiForms(std::u16string_view text) {
  std::u16string ascii(text);
  for (char16_t& c : ascii) c = AsciiForm(c);
  return ascii;
}

// A number brought to the plain ASCII form std::from_chars reads, with enough
// of its shape kept to tell an overflow from an underflow.
struct AsciiNumber {
  std::string text;
  long long decimal_magnitude = 0;  // where the first significant digit stands, 0 = units
  bool all_zero = true;
};

// Shared tail of both readings: turns the ASCII form into a double.
Result<double> ParseAscii(const AsciiNumber& number) {
  double value = 0;
  const char* first = number.text.data();
  const char* last = first + number.text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (error == std::errc::result_out_of_range) {
    // from_chars reports both ends of the range; only an overflow fails.
    if (number.all_zero || number.decimal_magnitude < 0) return number.text[0] == '-' ? -0.0 : 0.0;
    return Unexpected{ConversionError::OutOfRange};
  }
  if (error != std::errc{} || end != last) return Unexpected{ConversionError::NotANumber};
  return value;
}

// Collects the ASCII form of a number, noting where its first significant digit stands.
class NumberBuilder {
 public:
  void Sign(char16_t c) {
    if (c == u'-') out_.text.push_back('-');  // from_chars takes no "+"
  }
  void IntegerDigit(char16_t c) {
    Append(c);
    if (!out_.all_zero) ++integer_significant_;
  }
  void FractionDigit(char16_t c) {
    if (out_.all_zero && c == u'0') ++fraction_leading_zeros_;
    Append(c);
  }
  void Point() { out_.text.push_back('.'); }
  void Exponent(bool negative, long long magnitude) {
    out_.text += negative ? "e-" : "e";
    out_.text += std::to_string(magnitude);
    exponent_ = negative ? -magnitude : magnitude;
  }
  AsciiNumber Finish() {
    out_.decimal_magnitude = (integer_significant_ > 0 ? integer_significant_ - 1 : -1 - fraction_leading_zeros_) + exponent_;
    return std::move(out_);
  }

 private:
  void Append(char16_t c) {
    out_.text.push_back(static_cast<char>(c));
    if (c != u'0') out_.all_zero = false;
  }
  AsciiNumber out_;
  long long integer_significant_ = 0;
  long long fraction_leading_zeros_ = 0;
  long long exponent_ = 0;
};

// An exponent's digits, saturated far beyond any double's reach.
long long ReadExponentDigits(std::u16string_view text, std::size_t& i) {
  long long magnitude = 0;
  while (i < text.size() && IsDigit(text[i])) {
    magnitude = std::min(magnitude * 10 + (text[i] - u'0'), 1'000'000LL);
    ++i;
  }
  return magnitude;
}

template <class Integer>
Result<Integer> RoundInto(double value) {
  const double rounded = RoundHalfToEven(value);
  if (!(rounded >= std::numeric_limits<Integer>::min() && rounded <= std::numeric_limits<Integer>::max())) {
    return Unexpected{ConversionError::OutOfRange};
  }
  return static_cast<Integer>(rounded);
}

// The texts the commands write themselves: digits, perhaps after a "-", few
// enough to stand exactly in a double, read without the way through
// from_chars. None for any other text.
std::optional<double> PlainWholeNumber(std::u16string_view text) {
  const bool negative = text.starts_with(u'-');
  const std::u16string_view digits = text.substr(negative ? 1 : 0);
  if (digits.empty() || digits.size() > 15) return std::nullopt;
  std::int64_t value = 0;
  for (const char16_t c : digits) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  const auto magnitude = static_cast<double>(value);
  return negative ? -magnitude : magnitude;  // "-0" is -0.0, as from_chars reads it
}

std::u16string Widen(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// TextToDouble for every text but a plain whole number.
Result<double> ReadAnyNumber(std::u16string_view text, Separators separators) {
  const auto first = text.find_first_not_of(u' ');
  if (first == std::u16string_view::npos) return Unexpected{ConversionError::NotANumber};
  text = text.substr(first, text.find_last_not_of(u' ') - first + 1);

  NumberBuilder number;
  std::size_t i = 0;
  if (text[i] == u'+' || text[i] == u'-') number.Sign(text[i++]);
  std::size_t digits = 0;
  // Group separators stand only between groups of three digits, after a
  // first group of one to three: "1,000", "12,345,678". Read anywhere else,
  // the German hour "1.5" would be 15.
  bool grouped = false;
  std::size_t group_digits = 0;
  while (i < text.size()) {
    if (IsDigit(text[i])) {
      number.IntegerDigit(text[i++]);
      ++digits;
      ++group_digits;
    } else if (text[i] == separators.group) {
      if (grouped ? group_digits != 3 : (group_digits == 0 || group_digits > 3)) {
        return Unexpected{ConversionError::NotANumber};
      }
      grouped = true;
      group_digits = 0;
      ++i;
    } else {
      break;
    }
  }
  if (grouped && group_digits != 3) return Unexpected{ConversionError::NotANumber};
  if (i < text.size() && text[i] == separators.decimal) {
    number.Point();
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      number.FractionDigit(text[i++]);
      ++digits;
    }
  }
  if (digits == 0) return Unexpected{ConversionError::NotANumber};
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    const std::size_t exponent_start = i;
    const long long magnitude = ReadExponentDigits(text, i);
    if (i == exponent_start) return Unexpected{ConversionError::NotANumber};
    number.Exponent(negative, magnitude);
  }
  if (i != text.size()) return Unexpected{ConversionError::NotANumber};
  return ParseAscii(number.Finish());
}

}  // namespace

Result<double> TextToDouble(std::u16string_view text, Separators separators) {
  if (const std::optional<double> whole = PlainWholeNumber(text)) return *whole;
  return ReadAnyNumber(AsciiForms(text), separators);  // full-width digits and signs as ASCII
}

double TextValue(std::u16string_view text) {
  std::u16string packed;
  for (char16_t c : text) {
    if (c != u' ' && c != u'\t' && c != u'\n') packed.push_back(AsciiForm(c));
  }
  NumberBuilder number;
  std::size_t i = 0;
  if (i < packed.size() && (packed[i] == u'+' || packed[i] == u'-')) number.Sign(packed[i++]);
  std::size_t digits = 0;
  while (i < packed.size() && IsDigit(packed[i])) {
    number.IntegerDigit(packed[i++]);
    ++digits;
  }
  if (i < packed.size() && packed[i] == u'.') {
    number.Point();
    ++i;
    while (i < packed.size() && IsDigit(packed[i])) {
      number.FractionDigit(packed[i++]);
      ++digits;
    }
  }
  if (digits == 0) return 0;
  // An exponent counts only when digits follow it; otherwise the number ends before the "E".
  if (i < packed.size() && (packed[i] == u'e' || packed[i] == u'E')) {
    std::size_t j = i + 1;
    bool negative = false;
    if (j < packed.size() && (packed[j] == u'+' || packed[j] == u'-')) negative = packed[j++] == u'-';
    const std::size_t exponent_start = j;
    const long long magnitude = ReadExponentDigits(packed, j);
    if (j > exponent_start) number.Exponent(negative, magnitude);
  }
  const AsciiNumber ascii = number.Finish();
  const Result<double> value = ParseAscii(ascii);
  if (value) return *value;
  return ascii.text[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

double RoundHalfToEven(double value) {
  // A whole number, what the commands round nearly always, is its own rounding.
  if (std::fabs(value) < 0x1p52 && static_cast<double>(static_cast<std::int64_t>(value)) == value) return value;
  if (!std::isfinite(value)) return value;
  const double lower = std::floor(value);
  const double fraction = value - lower;  // exact: a double with a fraction is below 2^52
  if (fraction < 0.5) return lower;
  if (fraction > 0.5) return lower + 1;
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

Result<std::int16_t> TextToShort(std::u16string_view text, Separators separators) {
  const Result<double> value = TextToDouble(text, separators);
  if (!value) return Unexpected{value.error()};
  return RoundInto<std::int16_t>(*value);
}

Result<std::int32_t> TextToLong(std::u16string_view text, Separators separators) {
  const Result<double> value = TextToDouble(text, separators);
  if (!value) return Unexpected{value.error()};
  return RoundInto<std::int32_t>(*value);
}

Result<std::int16_t> RoundToShort(double value) { return RoundInto<std::int16_t>(value); }

std::u16string NumberToText(std::int64_t value) {
  char buffer[24];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return Widen({buffer, static_cast<std::size_t>(end - buffer)});
}

std::u16string NumberToText(double value, Separators separators) {
  if (std::isnan(value)) return u"NaN";
  if (std::isinf(value)) return value < 0 ? u"-Infinity" : u"Infinity";
  if (value == std::trunc(value) && std::fabs(value) < 1e15) return NumberToText(static_cast<std::int64_t>(value));
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::u16string text = Widen({buffer, static_cast<std::size_t>(end - buffer)});
  for (char16_t& c : text) {
    if (c == u'.') c = separators.decimal;
  }
  return text;
}

Result<std::int32_t> ModInt(double a, double b) {
  const Result<std::int32_t> dividend = RoundInto<std::int32_t>(a);
  const Result<std::int32_t> divisor = RoundInto<std::int32_t>(b);
  if (!dividend || !divisor) return Unexpected{ConversionError::OutOfRange};
  if (*divisor == 0) return Unexpected{ConversionError::DivisionByZero};
  // In 64 bits, so that -2147483648 ModInt -1 stays defined.
  return static_cast<std::int32_t>(std::int64_t{*dividend} % std::int64_t{*divisor});
}

Result<std::u16string_view> CharacterAt(std::u16string_view text, std::int64_t position) {
  if (position < 1) return Unexpected{ConversionError::InvalidPosition};
  if (static_cast<std::uint64_t>(position) > text.size()) return std::u16string_view{};
  return text.substr(static_cast<std::size_t>(position - 1), 1);
}

}  // namespace qelvora
