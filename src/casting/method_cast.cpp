#include "casting/method_cast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "casting/casting_machinery.h"
#include "casting/casting_messages.h"
#include "casting/trigram_choice.h"

namespace qelvora {
namespace {

// What a method's inputs come to once read: the numbers of its rule and the
// inputs as they are kept. A refusal has its message instead.
struct ReadInputs {
  CastNumbers numbers;
  std::u16string kept_inputs;
  std::u16string kept_counts;
};
using Reading = Result<ReadInputs, Stop>;

std::u16string Trimmed(std::u16string_view text) { return std::u16string(TrimBlanks(text)); }

std::u16string Joined(std::initializer_list<std::u16string> parts) {
  std::u16string joined;
  for (const std::u16string& part : parts) joined.append(joined.empty() ? u"" : u" ").append(part);
  return joined;
}

std::optional<std::uint32_t> CastNumber(std::u16string_view text, Separators separators) {
  const Result<double> number = TextToDouble(text, separators);
  if (!number || *number < 0 || *number > 2147483647.0 || *number != std::floor(*number)) return std::nullopt;
  return static_cast<std::uint32_t>(*number);
}

// The hour the methods that take it add: none before the pillars.
std::optional<HourNumber> HourOf(WorksheetEdit& edit) {
  const int hour = edit.Vars().HourBranchNo;
  if (edit.Text(Field::Text17).empty() || hour < 1 || hour > 12) return std::nullopt;
  return HourNumber{hour};
}

Stop NoHour() { return Stop(kPleaseCheckInputTime); }

Reading Read(const ThreeNumbersInput& input, WorksheetEdit& edit) {
  std::uint32_t numbers[3];
  const std::u16string* texts[3] = {&input.first, &input.second, &input.third};
  for (int i = 0; i < 3; ++i) {
    const std::optional<std::uint32_t> number = CastNumber(*texts[i], edit.NumberSeparators());
    if (!number) return Unexpected{Stop(Refusal(Trimmed(*texts[i]), kNotACastNumber))};
    numbers[i] = *number;
  }
  return ReadInputs{ThreeRule(numbers[0], numbers[1], numbers[2]),
                    Joined({Trimmed(input.first), Trimmed(input.second), Trimmed(input.third)}), u""};
}

Reading Read(const OneNumberInput& input, WorksheetEdit& edit) {
  const std::optional<std::uint32_t> number = CastNumber(input.number, edit.NumberSeparators());
  if (!number) return Unexpected{Stop(Refusal(Trimmed(input.number), kNotACastNumber))};
  const std::optional<HourNumber> hour = HourOf(edit);
  if (!hour) return Unexpected{NoHour()};
  return ReadInputs{OneRule(*number, *hour), Trimmed(input.number), u""};
}

Reading Read(const TextInput& input, WorksheetEdit&) {
  std::vector<int> counts = input.counts;
  if (counts.empty()) {
    Result<std::vector<int>, std::u16string> table_counts = CountStrokes(input.text, input.counting);
    if (!table_counts) return Unexpected{Stop(Refusal(table_counts.error(), kNoStrokeData))};
    counts = std::move(*table_counts);
  } else if (counts.size() != CountedCharacters(input.text).size() ||
             std::ranges::any_of(counts, [](int count) { return count < 0; })) {
    return Unexpected{Stop(kCountsDoNotMatchCharacters)};
  }
  if (counts.size() < 2) return Unexpected{Stop(kTooFewCharacters)};
  std::u16string kept_counts;
  for (const int count : counts) kept_counts.append(kept_counts.empty() ? u"" : u" ").append(NumberToText(count));
  return ReadInputs{TextRule(counts), Trimmed(input.text), std::move(kept_counts)};
}

Reading Read(const TrigramsInput& input, WorksheetEdit& edit) {
  const std::optional<TrigramNumber> upper = TrigramByChoice(input.upper, edit.NumberSeparators());
  if (!upper) return Unexpected{Stop(Refusal(Trimmed(input.upper), kNotATrigram))};
  const std::optional<TrigramNumber> lower = TrigramByChoice(input.lower, edit.NumberSeparators());
  if (!lower) return Unexpected{Stop(Refusal(Trimmed(input.lower), kNotATrigram))};
  const std::optional<HourNumber> hour = HourOf(edit);
  if (!hour) return Unexpected{NoHour()};
  return ReadInputs{TrigramsRule(*upper, *lower, *hour), Joined({Trimmed(input.upper), Trimmed(input.lower)}), u""};
}

// The parts of kept inputs, a blank between two, as Joined writes them.
std::vector<std::u16string> Parts(std::u16string_view kept) {
  std::vector<std::u16string> parts;
  for (std::size_t start = 0; start <= kept.size();) {
    const std::size_t blank = std::min(kept.find(u' ', start), kept.size());
    parts.emplace_back(kept.substr(start, blank - start));
    start = blank + 1;
  }
  return parts;
}

bool FitsTheWorksheet(const CastNumbers& numbers) {
  constexpr std::int64_t kLargest = 32767;  // MovingLineNo and the worksheet's casts hold 16 bits
  return numbers.upper <= kLargest && numbers.lower <= kLargest && numbers.moving <= kLargest;
}

// The three and the text casts read nothing from the worksheet; the other two read the hour.
Computation ComputationOf(CastMethod method) {
  return method == CastMethod::One || method == CastMethod::Trigrams ? Computation::CastByMethodAndHour
                                                                     : Computation::CastByMethod;
}

}  // namespace

CastMethod MethodOf(const MethodInputs& inputs) {
  constexpr CastMethod kMethods[] = {CastMethod::Three, CastMethod::One, CastMethod::Text, CastMethod::Trigrams};
  static_assert(std::variant_size_v<MethodInputs> == std::size(kMethods));
  return kMethods[inputs.index()];
}

std::optional<MethodInputs> KeptMethodInputs(const Variables& vars) {
  const std::optional<CastMethod> method = LastCastMethod(vars);
  if (!method) return std::nullopt;
  const std::vector<std::u16string> parts = Parts(vars.CastInputs);
  switch (*method) {
    case CastMethod::Three:
      if (parts.size() != 3) return std::nullopt;
      return ThreeNumbersInput{parts[0], parts[1], parts[2]};
    case CastMethod::One:
      if (parts.size() != 1) return std::nullopt;
      return OneNumberInput{parts[0]};
    case CastMethod::Trigrams:
      if (parts.size() != 2) return std::nullopt;
      return TrigramsInput{parts[0], parts[1]};
    case CastMethod::Text: {
      TextInput text{vars.CastInputs};
      for (const std::u16string& count : Parts(vars.CastCounts)) {
        const std::optional<std::uint32_t> number = CastNumber(count, Separators{});
        if (!number) return std::nullopt;
        text.counts.push_back(static_cast<int>(*number));
      }
      return text;
    }
    case CastMethod::Numbers:
    case CastMethod::Time: break;
  }
  return std::nullopt;
}

void CastByMethod(Worksheet& sheet, const MethodInputs& inputs) {
  const CastMethod method = MethodOf(inputs);
  RunCommand(sheet, ComputationOf(method), [&](WorksheetEdit& edit) -> Outcome {
    Reading read = std::visit([&](const auto& input) { return Read(input, edit); }, inputs);
    if (!read) return read.error();
    if (!FitsTheWorksheet(read->numbers)) return Stop(kCheckTrigramNumbers);

    edit.SetText(Combo1(1), NumberToText(read->numbers.upper));
    edit.SetText(Combo1(0), NumberToText(read->numbers.lower));
    ShowPrimaryHexagram(edit);
    Variables& vars = edit.Vars();
    vars.MovingLineNo = static_cast<std::int16_t>(read->numbers.moving);
    ShowChangedHexagram(edit, vars.MovingLineNo);
    vars.NumberCastFlag = 0;
    vars.TimeCastFlag = 0;
    vars.CastMethod = InfoOf(method).id;
    vars.CastInputs = std::move(read->kept_inputs);
    vars.CastCounts = std::move(read->kept_counts);
    return kCompleted;
  });
}

}  // namespace qelvora
