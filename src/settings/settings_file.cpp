#include "settings/settings_file.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

// Failures come back as values, so that none leaves the core as an exception.
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include "common/utf8.h"
#include "report/report_writer.h"
#include "settings/settings_messages.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;
using namespace settings_messages;

constexpr std::uintmax_t kLargestFile = 64 * 1024;

std::u16string PathText(const fs::path& file) {
  const std::u8string utf8 = file.u8string();
  return FromUtf8Lenient(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

std::u16string Reason(std::error_code error) { return FromUtf8Lenient(error.message()); }

std::u16string AboutFile(const fs::path& file, std::u16string_view close) {
  std::u16string message(kFileOpen);
  message += PathText(file);
  message += close;
  return message;
}

// The file as TOML, or why it cannot be used.
struct Loaded {
  bool missing = false;
  toml::table table;
  std::optional<std::u16string> reason;  // none: the file is missing or its table is read
};

std::u16string ParseFailure(const toml::parse_error& error) {
  const toml::source_position& where = error.source().begin;
  std::u16string reason(kLineOpen);
  reason += FromUtf8Lenient(std::to_string(where.line));
  reason += kLineColumn;
  reason += FromUtf8Lenient(std::to_string(where.column));
  reason += kColumnClose;
  reason += FromUtf8Lenient(error.description());
  return reason;
}

Loaded Load(const fs::path& file) {
  Loaded loaded;
  std::error_code error;
  // Asked before opening, so that a FIFO or a device is never read from.
  const fs::file_status status = fs::status(file, error);
  if (status.type() == fs::file_type::not_found) {
    loaded.missing = true;
    return loaded;
  }
  if (error) {
    loaded.reason = Reason(error);
    return loaded;
  }
  if (status.type() != fs::file_type::regular) {
    loaded.reason = std::u16string(kNotARegularFile);
    return loaded;
  }
  if (fs::file_size(file, error) > kLargestFile && !error) {
    loaded.reason = std::u16string(kTooLarge);
    return loaded;
  }
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  std::string bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in && !in.eof()) {
    loaded.reason = Reason(std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
    return loaded;
  }
  toml::parse_result parsed = toml::parse(bytes);
  if (!parsed) {
    loaded.reason = ParseFailure(parsed.error());
    return loaded;
  }
  loaded.table = std::move(parsed).table();
  return loaded;
}

// The text a rule's value is read from: a string as it is, a number as its
// decimal digits, anything else as TOML writes it (which no rule accepts).
std::string ValueText(const toml::node& node) {
  if (const auto* text = node.as_string()) return text->get();
  if (const auto* whole = node.as_integer()) return std::to_string(whole->get());
  if (const auto* number = node.as_floating_point()) return DegreesText(number->get());
  std::ostringstream written;
  node.visit([&written](const auto& value) { written << value; });
  return std::move(written).str();
}

std::u16string ValueProblemMessage(const fs::path& file, const RuleValueProblem& problem) {
  std::u16string message = AboutFile(file, kValueProblem);
  message += ProblemMessage(problem);
  message += kDefaultKept;
  const std::string fallback = RuleValue(Rules{}, problem.key);
  message += fallback.empty() ? std::u16string(kNoDefault) : FromUtf8Lenient(fallback);
  return message;
}

// The comment the file opens with: what it is, and each rule's choices.
std::string Header() {
  std::string header = "# Qelvora 的設定，視窗與 qelvora-cli 共用。每條規則取其一，預設在前。\n";
  for (const RuleWords& rule : AllRuleWords()) {
    header += "# ";
    header += rule.name;
    header += "（";
    AppendUtf8(header, rule.label);
    header += "）: ";
    if (rule.choices.empty()) AppendUtf8(header, rule.value_words);
    for (std::size_t i = 0; i < rule.choices.size(); ++i) {
      if (i > 0) header += " | ";
      header += '"';
      header += rule.choices[i].word;
      header += '"';
    }
    header += '\n';
  }
  return header;
}

// Every value a rule can hold is plain ASCII without quotes or backslashes, so
// it is written between quotes as it is; a longitude as a TOML number.
std::string RuleLines(const Rules& rules) {
  std::string lines;
  for (const RuleWords& rule : AllRuleWords()) {
    const std::string value = RuleValue(rules, rule.key);
    if (value.empty()) continue;
    const bool number = rule.key == RuleKey::Longitude;
    lines += rule.name;
    lines += " = ";
    lines += number ? value : '"' + value + '"';
    lines += '\n';
  }
  return lines;
}

}  // namespace

std::optional<fs::path> SettingsPath(const EnvironmentVariable& environment) {
  const auto set = [&](std::string_view name) -> std::optional<std::string> {
    std::optional<std::string> value = environment(name);
    if (value && value->empty()) return std::nullopt;
    return value;
  };
  const fs::path file_name = "settings.toml";
  if (auto named = set("QELVORA_SETTINGS")) return fs::path(*named);
#ifdef _WIN32
  if (auto app_data = set("APPDATA")) return fs::path(*app_data) / "qelvora" / file_name;
#else
  // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
  if (auto config_home = set("XDG_CONFIG_HOME"); config_home && fs::path(*config_home).is_absolute()) {
    return fs::path(*config_home) / "qelvora" / file_name;
  }
  if (auto home = set("HOME")) return fs::path(*home) / ".config" / "qelvora" / file_name;
#endif
  return std::nullopt;
}

std::optional<fs::path> SettingsPath() {
  return SettingsPath([](std::string_view name) -> std::optional<std::string> {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  });
}

SettingsRead ReadSettings(const fs::path& file) {
  SettingsRead read;
  const Loaded loaded = Load(file);
  if (loaded.reason) {
    std::u16string message = AboutFile(file, kCannotRead);
    message += *loaded.reason;
    message += kDefaultsUsed;
    message += RulesLine(read.rules);
    read.problems.push_back(std::move(message));
    return read;
  }
  for (const auto& [key, node] : loaded.table) {
    const std::optional<RuleKey> rule = RuleKeyNamed(key.str());
    if (!rule) {
      std::u16string message = AboutFile(file, kKeyOpen);
      message += FromUtf8Lenient(key.str());
      message += kIsNoSetting;
      read.problems.push_back(std::move(message));
      continue;
    }
    if (const std::optional<RuleValueProblem> problem = SetRule(read.rules, *rule, ValueText(node))) {
      read.problems.push_back(ValueProblemMessage(file, *problem));
    }
  }
  return read;
}

Outcome WriteSettings(const fs::path& file, const Rules& rules) {
  Loaded loaded = Load(file);
  if (loaded.reason) return Stop(AboutFile(file, kNotWritten) + *loaded.reason);
  for (const RuleWords& rule : AllRuleWords()) loaded.table.erase(rule.name);

  std::string text = Header() + RuleLines(rules);
  if (!loaded.table.empty()) {
    std::ostringstream kept;
    kept << loaded.table;
    text += '\n';
    text += std::move(kept).str();
    text += '\n';
  }

  std::error_code error;
  if (file.has_parent_path() && !fs::is_directory(file.parent_path(), error)) {
    fs::create_directories(file.parent_path(), error);
    if (error) return Stop(AboutFile(file, kCannotMakeFolder) + Reason(error));
  }
  return WriteReportFile(PathText(file), text);
}

}  // namespace qelvora
