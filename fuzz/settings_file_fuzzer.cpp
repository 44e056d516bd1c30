// Reads any bytes as the settings file, and writes what it read back, checking
// what the file's reader and writer promise: reading never stops a program and
// always gives every rule, its default wherever the file gives nothing usable;
// each part of the file not used is one message, naming the file; a file that
// is no TOML is never written over; and what is read, written and read again
// is the same rules, with every key that is no rule kept as it was.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "common/utf8.h"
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

// A folder of the fuzzer's own in the temporary folder, removed at exit. Its
// name has Chinese and a blank, as users' folders do, for the messages to name.
class Folder {
 public:
  Folder() {
    std::u8string name = u8"qelvora 設定 ";
    for (const char digit : std::to_string(std::random_device{}())) name += static_cast<char8_t>(digit);
    path_ = fs::temp_directory_path() / fs::path(name);
    fs::create_directories(path_);
  }
  ~Folder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

const fs::path& SettingsFile() {
  static const Folder folder;
  static const fs::path file = folder.Path() / "settings.toml";
  return file;
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Require(static_cast<bool>(out.flush()), "the fuzzer writes its input to the file");
}

// The texts one after another, appended: GCC 12 warns falsely (-Wrestrict) on a sum of temporaries.
std::u16string Joined(std::initializer_list<std::u16string_view> parts) {
  std::u16string text;
  for (const std::u16string_view part : parts) text += part;
  return text;
}

// 設定檔「path」, as every message about the file begins.
std::u16string Opening(const fs::path& file) {
  const std::u8string path = file.u8string();
  return Joined(
      {kFileOpen, FromUtf8Lenient(std::string_view(reinterpret_cast<const char*>(path.data()), path.size()))});
}

bool IsRule(std::string_view key) { return RuleKeyNamed(key).has_value(); }

// The same TOML value: the same type and value, a NaN the same as a NaN.
bool Same(const toml::node& a, const toml::node& b);
// The same keys with the same values; the rules' keys left out unless rules_too.
bool SameTable(const toml::table& a, const toml::table& b, bool rules_too) {
  const auto counted = [rules_too](const toml::table& table) {
    std::size_t count = 0;
    for (const auto& entry : table) count += rules_too || !IsRule(entry.first.str());
    return count;
  };
  if (counted(a) != counted(b)) return false;
  for (const auto& [key, node] : a) {
    if (!rules_too && IsRule(key.str())) continue;
    const toml::node* other = b.get(key.str());
    if (other == nullptr || !Same(node, *other)) return false;
  }
  return true;
}
bool Same(const toml::node& a, const toml::node& b) {
  if (a.type() != b.type()) return false;
  if (const toml::table* table = a.as_table()) return SameTable(*table, *b.as_table(), true);
  if (const toml::array* array = a.as_array()) {
    const toml::array& other = *b.as_array();
    if (array->size() != other.size()) return false;
    for (std::size_t i = 0; i < array->size(); ++i) {
      if (!Same(*array->get(i), *other.get(i))) return false;
    }
    return true;
  }
  if (const auto* number = a.as_floating_point()) {
    const double x = number->get();
    const double y = b.as_floating_point()->get();
    return (std::isnan(x) && std::isnan(y)) || (x == y && std::signbit(x) == std::signbit(y));
  }
  if (const auto* text = a.as_string()) return text->get() == b.as_string()->get();
  if (const auto* whole = a.as_integer()) return whole->get() == b.as_integer()->get();
  if (const auto* truth = a.as_boolean()) return truth->get() == b.as_boolean()->get();
  if (const auto* date = a.as_date()) return date->get() == b.as_date()->get();
  if (const auto* time = a.as_time()) return time->get() == b.as_time()->get();
  return a.as_date_time()->get() == b.as_date_time()->get();
}

// What the reader must make of one rule's value: a string is the rule's
// word; a number is a longitude, in range; nothing else is any rule's value.
// Sets it in rules and says whether it was used.
bool Used(Rules& rules, RuleKey key, const toml::node& node) {
  if (const auto* text = node.as_string()) return !SetRule(rules, key, text->get());
  if (key != RuleKey::Longitude || !node.is_number()) return false;
  const double degrees = node.value<double>().value_or(NAN);
  if (!std::isfinite(degrees) || degrees < -180 || degrees > 180) return false;
  rules.longitude = degrees;
  return true;
}

std::u16string Words(std::string_view ascii) { return FromUtf8Lenient(ascii); }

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
  rules.longitude = rules.longitude ? std::nullopt : std::optional<double>(121.5);
  return rules;
}

// A file the reader cannot use gives the defaults and one message, and no write goes over it.
void CheckUnusable(const fs::path& file, std::string_view bytes, const SettingsRead& read) {
  const std::u16string opening = Opening(file);
  Require(read.rules == Rules{}, "a file that cannot be used gives the defaults");
  Require(read.problems.size() == 1, "a file that cannot be used is one message");
  Require(read.problems[0].starts_with(Joined({opening, kCannotRead})), "the message names the file");
  Require(read.problems[0].ends_with(Joined({kDefaultsUsed, RulesLine(Rules{})})),
          "the message ends with the defaults used");
  Require(WriteSettings(file, Other(Rules{})).has_value(), "no write goes over a file that cannot be used");
  Require(FileBytes(file) == bytes, "a file that cannot be used is left as it was");
}

// Writes rules and reads them back: the same rules, and the same messages
// about the keys that are no rules, which keep their values. A failure shows
// the file as it was written.
void CheckWritten(const fs::path& file, const Rules& rules, const toml::table& read_from,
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
  Require(again.problems == kept_messages, "the keys that are no rules are kept, and only they are named");
  toml::parse_result written = toml::parse(written_bytes);
  Require(static_cast<bool>(written), "what is written is TOML");
  Require(SameTable(read_from, written.table(), false), "every key that is no rule keeps its value");
}

void Run(std::string_view bytes) {
  const fs::path& file = SettingsFile();
  WriteBytes(file, bytes);
  const SettingsRead read = ReadSettings(file);
  CheckWhole(read.rules);
  toml::parse_result parsed = toml::parse(bytes);
  if (!parsed || bytes.size() > 64 * 1024) return CheckUnusable(file, bytes, read);

  // In the file's order, each key either sets its rule or is named in one message.
  const std::u16string opening = Opening(file);
  Rules expected;
  std::vector<std::u16string> kept_messages;
  std::size_t next = 0;
  for (const auto& [key, node] : parsed.table()) {
    const std::optional<RuleKey> rule = RuleKeyNamed(key.str());
    if (rule && Used(expected, *rule, node)) continue;
    Require(next < read.problems.size(), "each part of the file not used is named");
    const std::u16string& message = read.problems[next++];
    if (rule) {
      Require(NamesRefusal(message, opening, *rule), "a refused value is named with its rule and default");
    } else {
      Require(message == Joined({opening, kKeyOpen, FromUtf8Lenient(key.str()), kIsNoSetting}),
              "a key that is no rule is named");
      kept_messages.push_back(message);
    }
  }
  Require(next == read.problems.size(), "only what is not used is named");
  Require(read.rules == expected, "each rule is the file's value, or its default where the file gives none usable");

  CheckWritten(file, read.rules, parsed.table(), kept_messages);
  const std::string first_written = FileBytes(file);
  CheckWritten(file, Other(read.rules), parsed.table(), kept_messages);
  CheckWritten(file, read.rules, parsed.table(), kept_messages);
  Require(FileBytes(file) == first_written, "the same rules over the same keys are written as the same bytes");
}

}  // namespace
}  // namespace qelvora

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qelvora::Run(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
