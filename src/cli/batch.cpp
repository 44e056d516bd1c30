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
#include "session/headless_reading.h"
#include "cli/reading_json.h"
#include "common/utf8.h"

namespace qelvora {
namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Up to five words of the line; a fifth means one too many.
struct Words {
  std::array<std::string_view, 5> words;
  std::size_t count = 0;
  std::string_view operator[](std::size_t i) const { return words[i]; }
};

Words WordsOf(std::string_view line) {
  Words words;
  std::size_t position = 0;
  while (words.count < words.words.size()) {
    while (position < line.size() && IsBlank(line[position])) ++position;
    if (position == line.size()) break;
    const std::size_t start = position;
    while (position < line.size() && !IsBlank(line[position])) ++position;
    words.words[words.count++] = line.substr(start, position - start);
  }
  return words;
}

Result<ReadingRequest, std::string> RequestOf(std::string_view line) {
  const Words words = WordsOf(line);
  if (words.count != 2 && words.count != 4) {
    return Unexpected{std::string("give YYYY-MM-DD HH:MM[:SS], then the lower and the upper number or nothing")};
  }
  const Result<std::chrono::year_month_day, std::string> date = ReadDate(words[0]);
  if (!date) return Unexpected{date.error()};
  const Result<TimeOfDay, std::string> time = ReadTime(words[1]);
  if (!time) return Unexpected{time.error()};
  ReadingRequest request{ClockAt(*date, *time), std::nullopt};
  if (words.count == 4) {
    Result<std::u16string, std::string> lower = ReadNumber(words[2]);
    if (!lower) return Unexpected{lower.error()};
    Result<std::u16string, std::string> upper = ReadNumber(words[3]);
    if (!upper) return Unexpected{upper.error()};
    request.numbers = std::array{std::move(*lower), std::move(*upper)};
  }
  return request;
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
  const Result<ReadingRequest, std::string> request = RequestOf(line);
  if (!request) {
    AppendError(line_number, request.error(), out);
    return false;
  }
  const Result<Reading, Stop> reading = RunReadingOn(sheet_, *request);
  if (!reading) {
    AppendError(line_number, ToUtf8(reading.error().message), out);
    return false;
  }
  out += json_.Write(sheet_, *reading);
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

bool RunBatch(std::istream& in, std::ostream& out) {
  constexpr std::size_t kFlushAt = 1 << 16;
  bool all_answered = true;
  BatchAnswers answerer;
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
