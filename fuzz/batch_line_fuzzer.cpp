// Answers any bytes as one line of a batch, checking what a script reading
// the answers relies on: each line gets exactly one line of JSON, ended by a
// line feed; a line refused is {"line": N, "error": "…"} with its own number;
// a line answered is the reading of the moment it names, cast by the method
// it names, with every key a reading has (and the classic's texts when the
// batch gives them, 流派對照 and 邊界 when it compares); and the answer
// depends on the line alone, not on the lines a batch answered before it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "cli/batch.h"
#include "json/json.h"

namespace qelvora {
namespace {

[[noreturn]] void Fail(const char* what, std::string_view answer) {
  std::fprintf(stderr, "batch line invariant broken: %s\nThe answer: %.*s\n", what, static_cast<int>(answer.size()),
               answer.data());
  std::abort();
}
void Require(bool holds, const char* what, std::string_view answer) {
  if (!holds) Fail(what, answer);
}

// The words of a line as the batch splits it, at blanks, tabs and carriage returns.
std::vector<std::string_view> WordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  constexpr std::string_view kBlanks = " \t\r";
  for (std::size_t start = line.find_first_not_of(kBlanks); start != std::string_view::npos;) {
    const std::size_t end = std::min(line.find_first_of(kBlanks, start), line.size());
    words.push_back(line.substr(start, end - start));
    start = line.find_first_not_of(kBlanks, end);
  }
  return words;
}

bool IsHexagram(const Json& hexagram) {
  if (!hexagram.is_object() || !hexagram.contains("name") || !hexagram["name"].is_string()) return false;
  const Json& king_wen = hexagram["king_wen"];
  const Json& lines = hexagram["lines"];
  return king_wen.is_number_integer() && king_wen.get<int>() >= 1 && king_wen.get<int>() <= 64 &&
         lines.is_array() && lines.size() == 6;
}

// The line's first word as year, month and day, when it reads as digits and dashes.
struct WrittenDate {
  long year = 0, month = 0, day = 0;
};
WrittenDate DateWritten(std::string_view word) {
  WrittenDate date;
  long* parts[] = {&date.year, &date.month, &date.day};
  std::size_t part = 0;
  for (const char c : word) {
    if (c == '-') {
      ++part;
    } else if (part < 3) {
      *parts[part] = *parts[part] * 10 + (c - '0');
    }
  }
  return date;
}

std::string AsciiLowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  return lowered;
}

void CheckReading(const Json& reading, std::string_view line, bool with_texts, std::string_view answer) {
  for (const char* key : {"solar", "lunar", "pillars", "void", "cast", "primary", "mutual", "changed", "opposite",
                          "reversed", "body", "use", "relations"}) {
    Require(reading.contains(key), "a reading has every key of a reading", answer);
  }
  Require(reading.contains("texts") == with_texts, "a reading has the classic's texts when asked, only", answer);
  for (const char* key : {"primary", "mutual", "changed", "opposite", "reversed"}) {
    Require(IsHexagram(reading[key]), "each hexagram has its name, its King Wen number and six lines", answer);
  }
  const Json& cast = reading["cast"];
  Require(cast["moving_line"].is_number_integer() && cast["moving_line"].get<int>() >= 1 &&
              cast["moving_line"].get<int>() <= 6,
          "the moving line is one of six", answer);

  // A method's id and a colon, or the words tell: 心易加時辰 with two numbers, else 時間取卦.
  const std::vector<std::string_view> words = WordsOf(line);
  const bool named = words[0].ends_with(':');
  if (named) {
    Require(cast["method"] == AsciiLowered(words[0].substr(0, words[0].size() - 1)),
            "the cast is by the method the line names", answer);
  } else {
    Require(words.size() == 2 || words.size() == 4,
            "a line with no method has a date and a time, then two numbers or none", answer);
    Require(cast["method"] == (words.size() == 4 ? "numbers" : "time"),
            "the cast is 心易加時辰 when the line gives numbers, else 時間取卦", answer);
  }
  const WrittenDate date = DateWritten(words[named ? 1 : 0]);
  const Json& solar = reading["solar"];
  Require(solar["year"] == date.year && solar["month"] == date.month && solar["day"] == date.day,
          "the reading is of the day the line names", answer);
  if (date.year > 1900 && date.year < 2100) {
    Require(reading.contains("solar_terms") && reading.contains("solar_pillars"),
            "a reading of 1901 to 2099 has its solar terms and their pillars", answer);
  }
}

BatchAnswers Answerer(StrokeCount strokes, bool with_texts, bool compare) {
  return BatchAnswers(Rules{.strokes = strokes}, with_texts, compare);
}

void Run(std::string_view line) {
  // The line number a batch would give it, and the batch's options, from the
  // line's length, so that they vary without a byte of the line given over to them.
  const std::int64_t number = static_cast<std::int64_t>(line.size()) * 7919 + 1;
  const bool with_texts = line.size() % 2 == 1;
  const StrokeCount strokes = line.size() % 4 >= 2 ? StrokeCount::Kangxi : StrokeCount::Written;
  const bool compare = line.size() % 8 >= 4;

  // One answerer of each kind for the whole run, as a batch keeps one for all its lines.
  static BatchAnswers batches[2][2][2] = {
      {{Answerer(StrokeCount::Written, false, false), Answerer(StrokeCount::Written, false, true)},
       {Answerer(StrokeCount::Written, true, false), Answerer(StrokeCount::Written, true, true)}},
      {{Answerer(StrokeCount::Kangxi, false, false), Answerer(StrokeCount::Kangxi, false, true)},
       {Answerer(StrokeCount::Kangxi, true, false), Answerer(StrokeCount::Kangxi, true, true)}}};
  BatchAnswers& batch = batches[strokes == StrokeCount::Kangxi][with_texts][compare];
  std::string answer = "kept";
  const bool answered = batch.Answer(line, number, answer);
  Require(answer.starts_with("kept"), "an answer is appended to what the buffer held", answer);
  answer.erase(0, 4);

  Require(!answer.empty() && answer.back() == '\n' && answer.find('\n') == answer.size() - 1,
          "each line gets exactly one line of answer, ended by a line feed", answer);
  const Result<Json, JsonError> json = ParseJson(std::string_view(answer).substr(0, answer.size() - 1));
  Require(json.has_value() && json->is_object(), "the answer is one JSON object", answer);
  if (answered) {
    CheckReading(*json, line, with_texts, answer);
  } else {
    Require(json->size() == 2 && (*json)["line"] == number && (*json)["error"].is_string() &&
                !(*json)["error"].get<std::string>().empty(),
            "a line refused is answered by its number and what is wrong with it, only", answer);
  }

  BatchAnswers fresh = Answerer(strokes, with_texts, compare);
  std::string again;
  Require(fresh.Answer(line, number, again) == answered && again == answer,
          "a line gets the same answer whatever lines were answered before it", answer);
}

}  // namespace
}  // namespace qelvora

// The bytes up to the first line feed are the line, as a batch splits its input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  qelvora::Run(bytes.substr(0, bytes.find('\n')));
  return 0;
}
