// Reads any bytes as the settings file, and writes what it read back, checking
// what the file's reader and writer promise: reading never stops a program and
// always gives every rule, its default wherever the file gives nothing usable;
// each part of the file not used is one message, naming the file, with no
// character in it that acts on a terminal; a file with a line that is no
// `key = value` (or not UTF-8, or a rule given twice) is named by that line's
// number and never written over; a file the program wrote reads back to the
// same rules and messages, and written again with those rules stays as it is;
// and every line that gives no rule survives a write byte for byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf8.h"
#include "fuzz_folder.h"
#include "settings/rule_words.h"
#include "settings/rules.h"
#include "settings/settings_file.h"
#include "settings/settings_messages.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;
using namespace settings_messages;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "settings invariant broken: %s\n", what);
  std::abort();
}
void Require(bool holds, const char* what) {
  if (!holds) Fail(what);
}

const fs::path& SettingsFile() {
  // Chinese and a blank in the folder's name, as users' folders have, for the messages to name.
  static const FuzzFolder folder(u8"qelvora 設定 ");
  static const fs::path file = folder.Path() / "settings.conf";
  return file;
}


// The texts one after another, appended: GCC 12 warns falsely (-Wrestrict) on a sum of temporaries.
std::u16string Joined(std::initializer_list<std::u16string_view> parts) {
  std::u16string text;
  for (const std::u16string_view part : parts) text += part;
  return text;
}

std::u16string Words(std::string_view utf8) { return FromUtf8Lenient(utf8); }

// 設定檔「path」, as every message about the file begins.
std::u16string Opening(const fs::path& file) {
  const std::u8string path = file.u8string();
  return Joined({kFileOpen, Words(std::string_view(reinterpret_cast<const char*>(path.data()), path.size()))});
}

// A character that moves a terminal's cursor, changes the terminal or reorders the text around it.
bool Acts(char16_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}
bool ShowsPlainly(std::u16string_view text) {
  for (const char16_t c : text) {
    if (Acts(c)) return false;
  }
  return true;
}

// The file's form, told here on its own: a line of the file, and where it stops being read.
struct Line {
  std::string_view text;  // without its end
  std::string_view end;
  bool gives_rule = false;
  std::string_view key;  // an entry's
  std::string_view value;
};
struct Form {
  bool byte_order_mark = false;
  std::vector<Line> lines;
  int stopped_on = 0;  // the first line that stops the file from being read; 0 for none
};

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

Form FormOf(std::string_view bytes) {
  Form form;
  form.byte_order_mark = bytes.starts_with("\xEF\xBB\xBF");
  if (form.byte_order_mark) bytes.remove_prefix(3);
  std::vector<bool> rules_given(kRuleCount);
  for (int number = 1; !bytes.empty(); ++number) {
    Line line;
    const std::size_t feed = bytes.find('\n');
    const std::size_t taken = feed == std::string_view::npos ? bytes.size() : feed + 1;
    std::string_view whole = bytes.substr(0, taken);
    bytes.remove_prefix(taken);
    std::size_t end_size = whole.ends_with('\n') ? 1 : 0;
    if (whole.substr(0, whole.size() - end_size).ends_with('\r')) ++end_size;
    line.text = whole.substr(0, whole.size() - end_size);
    line.end = whole.substr(line.text.size());

    const std::string_view content = Trimmed(line.text);
    const std::size_t equals = content.find('=');
    const bool blank_or_comment = content.empty() || content.front() == '#';
    if (!blank_or_comment) {
      line.key = Trimmed(content.substr(0, std::min(equals, content.size())));
      line.value = equals == std::string_view::npos ? std::string_view() : Trimmed(content.substr(equals + 1));
    }
    const std::optional<RuleKey> rule = RuleKeyNamed(line.key);  // none for a blank line or a comment
    line.gives_rule = rule.has_value();
    const bool taken_before = rule && rules_given[static_cast<std::size_t>(*rule)];
    if (!FromUtf8(line.text) || (!blank_or_comment && (equals == std::string_view::npos || line.key.empty())) ||
        taken_before) {
      form.stopped_on = number;
      return form;
    }
    if (rule) rules_given[static_cast<std::size_t>(*rule)] = true;
    form.lines.push_back(line);
  }
  return form;
}

// A value the reader refused: 設定檔「path」：「value」不是 name 的…。此項改用預設：default
bool NamesRefusal(const std::u16string& message, const std::u16string& opening, RuleKey key) {
  const RuleWords& rule = WordsOf(key);
  const std::string fallback = RuleValue(Rules{}, key);
  const std::u16string names = Joined({rule_words::kIsNot, Words(rule.name),
                                       rule.choices.empty() ? rule_words::kValueShouldBe : rule_words::kChoicesAre});
  return message.starts_with(Joined({opening, kValueProblem, rule_words::kValueOpen})) &&
         message.find(names) != std::u16string::npos &&
         message.ends_with(Joined({kDefaultKept, fallback.empty() ? std::u16string(kNoDefault) : Words(fallback)}));
}

// Every rule holds a value its own word reads back as.
void CheckWhole(const Rules& rules) {
  for (const RuleWords& rule : AllRuleWords()) {
    const std::string value = RuleValue(rules, rule.key);
    if (rule.key == RuleKey::Longitude && value.empty()) continue;  // none given
    Rules again;
    Require(!SetRule(again, rule.key, value), "every rule read holds a value of that rule");
  }
  Require(!RulesLine(rules).empty(), "the rules read have their line");
}

// Each choice rule on to its next choice, and the longitude given or taken away.
Rules Other(Rules rules) {
  for (const RuleWords& rule : AllRuleWords()) {
    if (rule.choices.empty()) continue;
    const std::string now = RuleValue(rules, rule.key);
    for (std::size_t i = 0; i < rule.choices.size(); ++i) {
      if (rule.choices[i].word == now) {
        Require(!SetRule(rules, rule.key, rule.choices[(i + 1) % rule.choices.size()].word), "a choice is taken");
        break;
      }
    }
  }
  rules.zone = rules.zone == kChinaStandardZone ? "Asia/Taipei" : std::string(kChinaStandardZone);
  rules.longitude = rules.longitude ? std::nullopt : std::optional<double>(121.5);
  return rules;
}

// A file the reader cannot use gives the defaults and one message, and no write goes over it.
void CheckUnusable(const fs::path& file, std::string_view bytes, const SettingsRead& read, int stopped_on) {
  std::u16string reason_begins(kCannotRead);
  if (stopped_on != 0) reason_begins += Joined({kLineOpen, Words(std::to_string(stopped_on)), u" "});
  Require(read.rules == Rules{}, "a file that cannot be used gives the defaults");
  Require(read.problems.size() == 1, "a file that cannot be used is one message");
  Require(read.problems[0].starts_with(Joined({Opening(file), reason_begins})),
          "the message names the file, and the line that stops it by its number");
  Require(read.problems[0].ends_with(Joined({kDefaultsUsed, RulesLine(Rules{})})),
          "the message ends with the defaults used");
  Require(WriteSettings(file, Other(Rules{})).has_value(), "no write goes over a file that cannot be used");
  Require(FileBytes(file) == bytes, "a file that cannot be used is left as it was");
}

// The lines that give no rule, in the order written.
std::vector<Line> Foreign(const Form& form) {
  std::vector<Line> lines;
  for (const Line& line : form.lines) {
    if (!line.gives_rule) lines.push_back(line);
  }
  return lines;
}

// A line as written is the line as read; only the file's last line may gain
// the end it lacked, when rules are added after it.
bool Survives(const Line& read, const Line& written, bool read_last) {
  if (read.text != written.text) return false;
  if (read.end == written.end) return true;
  return read_last && (read.end.empty() || read.end == "\r") && written.end.ends_with('\n') &&
         written.end.starts_with(read.end);
}

// Writes rules over the file read as `read_from` and reads them back: the
// same rules, the same messages about the keys that are no rules, and every
// line that gives no rule as it was. A failure shows the file as it was written.
void CheckWritten(const fs::path& file, const Rules& rules, const Form& read_from,
                  const std::vector<std::u16string>& kept_messages) {
  Require(!WriteSettings(file, rules), "settings read from a file are written over it");
  const std::string written_bytes = FileBytes(file);
  const auto Require = [&written_bytes](bool holds, const char* what) {
    if (!holds) std::fprintf(stderr, "The file as written:\n%s\n", written_bytes.c_str());
    qelvora::Require(holds, what);
  };
  const SettingsRead again = ReadSettings(file);
  Require(again.rules == rules && RulesLine(again.rules) == RulesLine(rules),
          "what is written reads back as the same rules");
  Require(again.problems == kept_messages, "what is written reads back with the messages of the keys kept, only");

  const Form written = FormOf(written_bytes);
  Require(written.stopped_on == 0, "what is written is read whole");
  Require(written.byte_order_mark == read_from.byte_order_mark, "the byte-order mark stays as it was");
  const std::vector<Line> before = Foreign(read_from);
  const std::vector<Line> after = Foreign(written);
  Require(before.size() == after.size(), "every line that gives no rule is kept, and no other is added");
  const bool last_foreign = !read_from.lines.empty() && !read_from.lines.back().gives_rule;
  for (std::size_t i = 0; i < before.size(); ++i) {
    Require(Survives(before[i], after[i], last_foreign && i + 1 == before.size()),
            "every line that gives no rule survives byte for byte");
  }
}

// The rules the file holds, written over it again, leave it as it is.
void CheckWrittenAgain(const fs::path& file, const Rules& rules) {
  const std::string written = FileBytes(file);
  Require(!WriteSettings(file, rules), "settings are written over a file the program wrote");
  Require(FileBytes(file) == written, "the rules a file holds, written over it, leave it byte for byte");
}

void Run(std::string_view bytes) {
  const fs::path& file = SettingsFile();
  Require(WriteBytes(file, bytes), "the fuzzer writes its input to the file");
  const SettingsRead read = ReadSettings(file);
  CheckWhole(read.rules);
  const std::u16string opening = Opening(file);
  for (const std::u16string& message : read.problems) {
    Require(message.starts_with(opening), "every message names the file");
    Require(ShowsPlainly(message), "no message holds a character that acts on a terminal");
  }
  if (bytes.size() > 64 * 1024) return CheckUnusable(file, bytes, read, 0);
  const Form form = FormOf(bytes);
  if (form.stopped_on != 0) return CheckUnusable(file, bytes, read, form.stopped_on);

  // In the file's order, each entry either sets its rule or is named in one message.
  Rules expected;
  std::vector<std::u16string> kept_messages;
  std::size_t next = 0;
  for (const Line& line : form.lines) {
    if (line.key.empty()) continue;  // blank or a comment
    const std::optional<RuleKey> rule = RuleKeyNamed(line.key);
    if (rule && !SetRule(expected, *rule, line.value)) continue;
    Require(next < read.problems.size(), "each part of the file not used is named");
    const std::u16string& message = read.problems[next++];
    if (rule) {
      Require(NamesRefusal(message, opening, *rule), "a refused value is named with its rule and default");
      continue;
    }
    const std::u16string key = Words(line.key);
    Require(message.starts_with(Joined({opening, kKeyOpen})) && message.ends_with(kIsNoSetting),
            "a key that is no rule is named");
    Require(!ShowsPlainly(key) || message == Joined({opening, kKeyOpen, key, kIsNoSetting}),
            "a key that shows plainly is named as it is");
    kept_messages.push_back(message);
  }
  Require(next == read.problems.size(), "only what is not used is named");
  Require(read.rules == expected, "each rule is the file's value, or its default where the file gives none usable");

  CheckWritten(file, read.rules, form, kept_messages);
  CheckWrittenAgain(file, read.rules);
  CheckWritten(file, Other(read.rules), form, kept_messages);
  CheckWritten(file, read.rules, form, kept_messages);
  CheckWrittenAgain(file, read.rules);
}

}  // namespace
}  // namespace qelvora

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qelvora::Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
