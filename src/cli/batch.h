#pragma once

// Many readings at once: one a line, each answered by one line of JSON (JSON
// Lines) in the order they came. A line is the moment and the cast's inputs,
// after the method's id and a colon for a method the words do not tell:
//
//   YYYY-MM-DD HH:MM[:SS]                    時間取卦 (time: the same)
//   YYYY-MM-DD HH:MM[:SS] FIRST SECOND       心易加時辰 (numbers: the same)
//   three: YYYY-MM-DD HH:MM[:SS] A B C
//   one: YYYY-MM-DD HH:MM[:SS] N
//   text: YYYY-MM-DD HH:MM[:SS] TEXT         the rest of the line, its strokes
//                                            counted as the batch's --strokes says
//   trigrams: YYYY-MM-DD HH:MM[:SS] UPPER LOWER
//
// Every line is read under the same rules (rule_options.h); the two numbers
// of a numbers line are placed by the number order, the first the upper
// unless it is lower-first.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

#include "cli/reading_json.h"
#include "settings/rules.h"
#include "worksheet/memory_worksheet.h"

namespace qelvora {

// Answers lines one after another, keeping the worksheet, the JSON writer
// and its buffer from one line to the next.
class BatchAnswers {
 public:
  // Every line under the rules, a text line's strokes counted as they say;
  // with_texts: every reading with its "texts"; compare: with 流派對照 and 邊界.
  explicit BatchAnswers(Rules rules = {}, bool with_texts = false, bool compare = false)
      : rules_(std::move(rules)), compare_(compare), json_(with_texts) {}

  // The longest line a batch reads: a reading needs some thirty bytes, and a
  // longer line is refused by its number without being held whole.
  static constexpr std::size_t kLongestLine = 1 << 16;

  // Appends the answer to one line, its line feed included: the reading's
  // JSON object, or {"line": N, "error": "…"} when the line is no reading or
  // a command refused it. False for an error.
  bool Answer(std::string_view line, std::int64_t line_number, std::string& out);
  // Appends the answer to a line longer than kLongestLine; false.
  bool AnswerTooLong(std::int64_t line_number, std::string& out);

 private:
  void AppendError(std::int64_t line_number, std::string_view error, std::string& out);

  Rules rules_;
  bool compare_ = false;
  MemoryWorksheet sheet_;
  ReadingJsonWriter json_;
  JsonWriter errors_;
};

// Answers every line of in on out with answers; blank lines are passed over.
// Stops when out fails. False when any line failed, out failed or in could
// not be read.
bool RunBatch(std::istream& in, std::ostream& out, BatchAnswers& answers);

}  // namespace qelvora
