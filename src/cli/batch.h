#pragma once

// Many readings at once: one a line, "YYYY-MM-DD HH:MM[:SS] [LOWER UPPER]",
// each answered by one line of JSON (JSON Lines) in the order they came.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace qelvora {

// Appends the answer to one line, its line feed included: the reading's JSON
// object, or {"line": N, "error": "…"} when the line is no reading or a
// command refused it. False for an error.
bool AnswerBatchLine(std::string_view line, std::int64_t line_number, std::string& out);

// Answers every line of in on out; blank lines are passed over. False when
// any line failed.
bool RunBatch(std::istream& in, std::ostream& out);

}  // namespace qelvora
