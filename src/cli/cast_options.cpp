#include "cli/cast_options.h"

#include <array>

#include "casting/trigram_choice.h"
#include "cli/arguments.h"
#include "common/conversions.h"
#include "common/utf8.h"

namespace qelvora {
namespace {

// What each method takes, in the order of CastMethod.
constexpr std::array<std::string_view, 6> kWhatItTakes{
    "--numbers UPPER LOWER (LOWER UPPER when the number order is lower-first), or --upper and --lower",
    "none of --numbers, --text, --upper and --lower",
    "--numbers A B C",
    "--numbers N",
    "--text TEXT",
    "--upper and --lower",
};

std::string Takes(CastMethod method) {
  std::string line = "--method ";
  line += ToUtf8(InfoOf(method).id);
  line += " takes ";
  line += kWhatItTakes[static_cast<std::size_t>(method)];
  return line;
}

// Which of the inputs are given.
struct Given {
  std::size_t numbers;
  bool text;
  bool trigrams;
  bool Exactly(std::size_t wanted_numbers, bool wanted_text, bool wanted_trigrams) const {
    return numbers == wanted_numbers && text == wanted_text && trigrams == wanted_trigrams;
  }
};

// A number of the two-number cast: as typed when it is one, which the report
// copies; else the 先天 number of the trigram a name or direction gives.
Result<std::u16string, std::string> NumberOrTrigram(const std::string& word) {
  if (Result<std::u16string, std::string> number = ReadNumber(word)) return number;
  const std::u16string text = FromUtf8Lenient(word);
  if (const std::optional<TrigramNumber> trigram = TrigramByChoice(text)) return NumberToText(trigram->Value());
  std::string problem = "\"";
  problem += word;
  problem += "\" is no number, trigram or direction";
  return Unexpected{std::move(problem)};
}

std::u16string Wide(const std::string& word) { return FromUtf8Lenient(word); }

}  // namespace

CastMethod MethodOf(const CastWords& words) {
  if (words.method) return *words.method;
  if (words.text) return CastMethod::Text;
  return !words.numbers.empty() || words.upper || words.lower ? CastMethod::Numbers : CastMethod::Time;
}

std::optional<CastMethod> MethodNamed(std::string_view id) {
  const std::optional<std::u16string> wide = FromUtf8(id);
  return wide ? MethodById(*wide) : std::nullopt;
}

std::string MethodIds() {
  std::string ids;
  for (std::size_t i = 0; i < kCastMethods.size(); ++i) {
    if (i > 0) ids += i + 1 == kCastMethods.size() ? " or " : ", ";
    ids += ToUtf8(kCastMethods[i].id);
  }
  return ids;
}

Result<ReadingRequest, std::string> WithCast(ReadingRequest request, const CastWords& words, StrokeCount strokes) {
  if (words.upper.has_value() != words.lower.has_value()) {
    return Unexpected{std::string("give --upper and --lower together")};
  }
  const Given given{words.numbers.size(), words.text.has_value(), words.upper.has_value()};
  const CastMethod method = MethodOf(words);
  const auto refused = [&] { return Unexpected{Takes(method)}; };
  switch (method) {
    case CastMethod::Numbers: {
      if (given.Exactly(2, false, false)) {
        std::array<std::u16string, 2> numbers;
        for (std::size_t i = 0; i < 2; ++i) {
          Result<std::u16string, std::string> number = ReadNumber(words.numbers[i]);
          if (!number) return Unexpected{number.error()};
          numbers[i] = std::move(*number);
        }
        request.numbers = std::move(numbers);
        return request;
      }
      if (!given.Exactly(0, false, true)) return refused();
      Result<std::u16string, std::string> lower = NumberOrTrigram(*words.lower);
      if (!lower) return Unexpected{lower.error()};
      Result<std::u16string, std::string> upper = NumberOrTrigram(*words.upper);
      if (!upper) return Unexpected{upper.error()};
      request.numbers = std::array{std::move(*lower), std::move(*upper)};
      return request;
    }
    case CastMethod::Time:
      if (!given.Exactly(0, false, false)) return refused();
      return request;
    case CastMethod::Three:
      if (!given.Exactly(3, false, false)) return refused();
      request.method = ThreeNumbersInput{Wide(words.numbers[0]), Wide(words.numbers[1]), Wide(words.numbers[2])};
      return request;
    case CastMethod::One:
      if (!given.Exactly(1, false, false)) return refused();
      request.method = OneNumberInput{Wide(words.numbers[0])};
      return request;
    case CastMethod::Text:
      if (!given.Exactly(0, true, false)) return refused();
      request.method = TextInput{Wide(*words.text), strokes};
      return request;
    case CastMethod::Trigrams:
      if (!given.Exactly(0, false, true)) return refused();
      request.method = TrigramsInput{Wide(*words.upper), Wide(*words.lower)};
      return request;
  }
  return refused();
}

}  // namespace qelvora
