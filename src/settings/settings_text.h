#pragma once

// The settings file's text: its lines read strictly, and the text written
// back with the rules' lines in place and every other line as it was.
//
// What is read, and nothing else: UTF-8 text, optionally after a byte-order
// mark, in lines that end in LF or CR LF (the last may end in neither, or in
// a CR whose LF is missing). Each line is blank (spaces and tabs only), a
// comment (`#` after any spaces and tabs) or an entry `key = value`: the key
// is what comes before the first `=`, the value what comes after it, each
// without the spaces and tabs around it. A value is taken as it stands,
// quotes and `#` included. The key may not be empty, and a rule's key is
// given once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "settings/rules.h"

namespace qelvora {

struct SettingsLine {
  enum class Kind : std::uint8_t { Blank, Comment, Entry };
  Kind kind = Kind::Blank;
  std::string_view text;        // the line without its end (and without the byte-order mark)
  std::string_view end;         // "\n" or "\r\n"; for the last line also "\r" or empty
  std::string_view key;         // an entry's
  std::string_view value;       // an entry's
  std::optional<RuleKey> rule;  // the rule an entry's key names
};

// The lines of a text, as views of its bytes.
struct SettingsText {
  bool byte_order_mark = false;
  std::vector<SettingsLine> lines;
};

// The first line, counted from 1, that stops a text from being read.
struct SettingsTextProblem {
  enum class Kind : std::uint8_t {
    NotUtf8,     // it holds a byte outside any UTF-8 character
    NotAnEntry,  // it is not blank, no comment and no `key = value`
    RuleTwice,   // it gives a rule that an earlier line gave
  };
  Kind kind = Kind::NotAnEntry;
  int line = 0;
  std::string_view text;  // the line without its end
  int first_line = 0;     // for RuleTwice: the line that gave the rule first
  std::string_view key;   // for RuleTwice: the rule's key
};

// The lines of bytes, or the first line that stops them from being read.
Result<SettingsText, SettingsTextProblem> ReadSettingsText(std::string_view bytes);

// The text of text's lines with rules: the byte-order mark and every line
// that gives no rule as they were, byte for byte; each rule's line in its
// place, as `key = value` with its own line end (left as it is when it
// already gives that value, and left out for a longitude not given); then
// the rules the text lacked, in their order, each ending in CR LF when the
// text's first line ends in CR, else in LF. Every value written must be one
// SetRule takes, which keeps each rule on one line of its own.
std::string WithRules(const SettingsText& text, const Rules& rules);

}  // namespace qelvora
