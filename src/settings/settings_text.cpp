#include "settings/settings_text.h"

#include <array>
#include <cstddef>

#include "common/utf8.h"

namespace qelvora {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The next line of rest, taken off it.
SettingsLine NextLine(std::string_view& rest) {
  SettingsLine line;
  const std::size_t feed = rest.find('\n');
  line.text = rest.substr(0, feed);
  if (line.text.ends_with('\r')) line.text.remove_suffix(1);
  const std::size_t taken = feed == std::string_view::npos ? rest.size() : feed + 1;
  line.end = rest.substr(line.text.size(), taken - line.text.size());
  rest.remove_prefix(taken);
  return line;
}

// Sets line's kind, key, value and rule from its text; false when it is no line of the file.
bool Classify(SettingsLine& line) {
  const std::string_view content = Trimmed(line.text);
  if (content.empty()) {
    line.kind = SettingsLine::Kind::Blank;
    return true;
  }
  if (content.starts_with('#')) {
    line.kind = SettingsLine::Kind::Comment;
    return true;
  }
  const std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return false;
  line.kind = SettingsLine::Kind::Entry;
  line.key = Trimmed(content.substr(0, equals));
  line.value = Trimmed(content.substr(equals + 1));
  line.rule = RuleKeyNamed(line.key);
  return !line.key.empty();
}

std::string EntryLine(std::string_view key, std::string_view value, std::string_view end) {
  std::string line(key);
  line += " = ";
  line += value;
  line += end;
  return line;
}

// Appends line as rules have it: as it was, unless it gives a rule another value.
void AppendLine(std::string& written, const SettingsLine& line, const Rules& rules) {
  if (!line.rule) {
    written += line.text;
    written += line.end;
    return;
  }
  const std::string value = RuleValue(rules, *line.rule);
  if (value.empty()) return;  // a longitude not given
  if (line.value == value) {
    written += line.text;
    written += line.end;
    return;
  }
  written += EntryLine(line.key, value, line.end);
}

}  // namespace

Result<SettingsText, SettingsTextProblem> ReadSettingsText(std::string_view bytes) {
  SettingsText text;
  text.byte_order_mark = bytes.starts_with(kByteOrderMark);
  if (text.byte_order_mark) bytes.remove_prefix(kByteOrderMark.size());
  std::array<int, kRuleCount> given_on{};  // the line of each rule, 0 while none gave it
  for (int number = 1; !bytes.empty(); ++number) {
    SettingsLine line = NextLine(bytes);
    const auto problem = [&](SettingsTextProblem::Kind kind, int first_line = 0) {
      return Unexpected{SettingsTextProblem{kind, number, line.text, first_line, line.key}};
    };
    if (!FromUtf8(line.text)) return problem(SettingsTextProblem::Kind::NotUtf8);
    if (!Classify(line)) return problem(SettingsTextProblem::Kind::NotAnEntry);
    if (line.rule) {
      int& first = given_on[static_cast<std::size_t>(*line.rule)];
      if (first != 0) return problem(SettingsTextProblem::Kind::RuleTwice, first);
      first = number;
    }
    text.lines.push_back(line);
  }
  return text;
}

std::string WithRules(const SettingsText& text, const Rules& rules) {
  std::string written(text.byte_order_mark ? kByteOrderMark : std::string_view());
  const std::size_t mark_size = written.size();
  std::array<bool, kRuleCount> in_place{};
  for (const SettingsLine& line : text.lines) {
    if (line.rule) in_place[static_cast<std::size_t>(*line.rule)] = true;
    AppendLine(written, line, rules);
  }
  const bool cr_lf = !text.lines.empty() && text.lines.front().end.starts_with('\r');
  const std::string_view end = cr_lf ? "\r\n" : "\n";
  // A last line without an end, as an editor may leave it, gets one before the rules after it.
  bool open_line = written.size() > mark_size && !written.ends_with('\n');
  for (const RuleWords& rule : AllRuleWords()) {
    const std::string value = RuleValue(rules, rule.key);
    if (in_place[static_cast<std::size_t>(rule.key)] || value.empty()) continue;
    if (open_line) written += written.ends_with('\r') ? std::string_view("\n") : end;
    open_line = false;
    written += EntryLine(rule.name, value, end);
  }
  return written;
}

}  // namespace qelvora
