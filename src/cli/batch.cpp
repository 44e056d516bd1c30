#include "cli/batch.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <vector>

#include "cli/arguments.h"
#include "cli/cast_options.h"
#include "session/comparison.h"
#include "session/headless_reading.h"
#include "session/ruled_reading.h"
#include "cli/reading_json.h"
#include "common/utf8.h"

namespace qelvora {
namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The words of a line, up to the most any form has and one more, each with
// where it starts, for a text that is the rest of the line.
struct Words {
  static constexpr std::size_t kMost = 7;  // three: DATE TIME A B C, and one too many
  std::array<std::string_view, kMost> words;
  std::array<std::size_t, kMost> starts{};
  std::size_t count = 0;
  std::string_view operator[](std::size_t i) const { return words[i]; }
};

Words WordsOf(std::string_view line) {
  Words words;
  std::size_t position = 0;
  while (words.count < Words::kMost) {
    while (position < line.size() && IsBlank(line[position])) ++position;
    if (position == line.size()) break;
    const std::size_t start = position;
    while (position < line.size() && !IsBlank(line[position])) ++position;
    words.starts[words.count] = start;
    words.words[words.count++] = line.substr(start, position - start);
  }
  return words;
}

std::string_view TrimmedBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The form a line of each method has, in the order of CastMethod: how many words after the moment.
constexpr std::array<std::string_view, 6> kLineForms{
    "YYYY-MM-DD HH:MM[:SS], then UPPER LOWER (LOWER UPPER when the number order is lower-first) or nothing",
    "time: YYYY-MM-DD HH:MM[:SS]",
    "three: YYYY-MM-DD HH:MM[:SS] A B C",
    "one: YYYY-MM-DD HH:MM[:SS] N",
    "text: YYYY-MM-DD HH:MM[:SS] TEXT",
    "trigrams: YYYY-MM-DD HH:MM[:SS] UPPER LOWER",
};
constexpr std::array<std::size_t, 6> kInputWords{2, 0, 3, 1, 0, 2};

// Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a literal + a temporary string.
std::string Give(CastMethod method) {
  std::string give("give ");
  give += kLineForms[static_cast<std::size_t>(method)];
  return give;
}

std::string NoMethod(std::string_view id) {
  std::string problem(1, '"');
  problem += id;
  problem += "\" is no method: give ";
  problem += MethodIds();
  return problem;
}

Result<ReadingRequest, std::string> RequestOf(std::string_view line, StrokeCount strokes) {
  const Words words = WordsOf(line);
  std::size_t first = 0;  // the date's word
  CastWords cast;
  if (words.count > 0 && words[0].ends_with(':')) {
    const std::string_view id = words[0].substr(0, words[0].size() - 1);
    cast.method = MethodNamed(id);
    if (!cast.method) return Unexpected{NoMethod(id)};
    first = 1;
  }
  const CastMethod method = cast.method.value_or(words.count == first + 2 ? CastMethod::Time : CastMethod::Numbers);
  const std::size_t inputs = words.count - std::min(words.count, first + 2);
  const bool shaped = method == CastMethod::Text ? inputs > 0 : inputs == kInputWords[static_cast<std::size_t>(method)];
  if (words.count < first + 2 || !shaped) return Unexpected{Give(method)};

  const Result<std::chrono::year_month_day, std::string> date = ReadDate(words[first]);
  if (!date) return Unexpected{date.error()};
  const Result<std::chrono::seconds, std::string> time = ReadTime(words[first + 1]);
  if (!time) return Unexpected{time.error()};
  const std::size_t input = first + 2;
  switch (method) {
    case CastMethod::Text: cast.text = std::string(TrimmedBlanks(line.substr(words.starts[input]))); break;
    case CastMethod::Trigrams:
      cast.upper = std::string(words[input]);
      cast.lower = std::string(words[input + 1]);
      break;
    default:
      for (std::size_t i = input; i < words.count; ++i) {
        const Result<std::u16string, std::string> number = ReadNumber(words[i]);
        if (!number) return Unexpected{number.error()};
        cast.numbers.emplace_back(words[i]);
      }
  }
  return WithCast(ReadingRequest{MomentFromWall(Zone(), WallOf(*date, *time))}, cast, strokes);
}

}  // namespace

// The error echoes the line, which need not be UTF-8: the writer puts U+FFFD
// for a byte that is not.
void BatchAnswers::AppendError(std::int64_t line_number, std::string_view error, std::string& out) {
  errors_.Clear();
  errors_.StartObject();
  errors_.Key("line");
  errors_.Int(line_number);
  errors_.Key("error");
  errors_.String(error);
  errors_.EndObject();
  out += errors_.Text();
  out += '\n';
}

bool BatchAnswers::Answer(std::string_view line, std::int64_t line_number, std::string& out) {
  const Result<ReadingRequest, std::string> request = RequestOf(line, rules_.strokes);
  if (!request) {
    AppendError(line_number, request.error(), out);
    return false;
  }
  const RuledRequest ruled{request->moment.wall, request->numbers, request->method};
  const Result<UnderRules, Stop> under = RunRuledReadingOn(sheet_, rules_, ruled);
  if (!under) {
    AppendError(line_number, ToUtf8(under.error().message), out);
    return false;
  }
  const RuledView view{rules_, ruled.numbers, sheet_, *under, ruled.method ? &*ruled.method : nullptr};
  if (compare_) {
    const Comparison compared = CompareReading(view);
    out += json_.Write(view, &compared);
  } else {
    out += json_.Write(view);
  }
  out += '\n';
  return true;
}

bool BatchAnswers::AnswerTooLong(std::int64_t line_number, std::string& out) {
  AppendError(line_number, "the line is longer than " + std::to_string(kLongestLine) + " bytes", out);
  return false;
}

namespace {

// The next line of in, without its line feed, in buffer: kLongestLine + 2
// bytes, room for one byte more than a line may hold and getline's closing
// NUL. A longer line is read to its end without being kept, and told by
// too_long. False at the end of the input.
struct BatchLine {
  std::string_view text;
  bool too_long = false;
};
bool NextLine(std::istream& in, std::vector<char>& buffer, BatchLine& line) {
  in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  const std::streamsize count = in.gcount();
  if (count == 0 && in.fail()) return false;  // the end, or nothing more can be read
  line.too_long = in.fail() && !in.eof();     // the buffer filled before the line ended
  if (line.too_long) {
    in.clear();
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
  }
  // Unless the buffer filled or the input ended, the count includes the line feed.
  const auto stored = static_cast<std::size_t>(line.too_long || in.eof() ? count : count - 1);
  line.too_long = line.too_long || stored > BatchAnswers::kLongestLine;
  line.text = std::string_view(buffer.data(), stored);
  return true;
}

}  // namespace

bool RunBatch(std::istream& in, std::ostream& out, BatchAnswers& answerer) {
  constexpr std::size_t kFlushAt = 1 << 16;
  bool all_answered = true;
  std::string answers;
  std::vector<char> buffer(BatchAnswers::kLongestLine + 2);
  BatchLine line;
  for (std::int64_t number = 1; NextLine(in, buffer, line); ++number) {
    if (line.too_long) {
      all_answered &= answerer.AnswerTooLong(number, answers);
    } else if (std::ranges::all_of(line.text, IsBlank)) {
      continue;  // a blank line is skipped, and counted
    } else {
      all_answered &= answerer.Answer(line.text, number, answers);
    }
    // Answers go out in large pieces, and whenever the next line is not yet
    // there to be read, so that a reading typed at a terminal is answered at once.
    if (answers.size() >= kFlushAt || in.rdbuf()->in_avail() <= 0) {
      out << answers;
      out.flush();
      answers.clear();
      if (!out) return false;  // nothing more would reach the reader
    }
  }
  out << answers;
  out.flush();
  return all_answered && !in.bad();
}

}  // namespace qelvora
