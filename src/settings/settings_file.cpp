#include "settings/settings_file.h"

#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

#include "common/utf8.h"
#include "files/environment.h"
#include "files/safe_file.h"
#include "report/report_writer.h"
#include "settings/settings_messages.h"
#include "settings/settings_text.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;
using namespace settings_messages;

constexpr std::size_t kLargestFile = 64 * 1024;

std::u16string Reason(std::error_code error) { return FromUtf8Lenient(error.message()); }

std::u16string Number(int number) { return FromUtf8Lenient(std::to_string(number)); }

std::u16string AboutFile(const fs::path& file, std::u16string_view close) {
  std::u16string message(kFileOpen);
  message += DisplayPath(file);
  message += close;
  return message;
}

// The file's bytes, or why they cannot be had.
struct Loaded {
  bool missing = false;
  std::string bytes;
  std::optional<std::u16string> reason;  // none: the file is missing or its bytes are read
};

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
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  // One byte past the largest file tells a file that grew past it.
  loaded.bytes.resize(kLargestFile + 1);
  if (in) in.read(loaded.bytes.data(), static_cast<std::streamsize>(loaded.bytes.size()));
  loaded.bytes.resize(in ? loaded.bytes.size() : static_cast<std::size_t>(in.gcount()));
  if (!in && !in.eof()) {
    loaded.reason = Reason(std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
  } else if (loaded.bytes.size() > kLargestFile) {
    loaded.reason = std::u16string(kTooLarge);
  }
  return loaded;
}

// The start of a line, as much of it as a message shows.
std::u16string LineExcerpt(std::string_view line) {
  const std::u16string text = FromUtf8Lenient(line);
  if (text.size() <= kLineShown) return ShownFromUtf8(line);
  std::size_t cut = kLineShown;
  if (text[cut] >= 0xDC00 && text[cut] <= 0xDFFF) --cut;  // not between the halves of a pair
  return ShownFromUtf8(ToUtf8(std::u16string_view(text).substr(0, cut))) + std::u16string(kCut);
}

std::u16string TextProblemReason(const SettingsTextProblem& problem) {
  std::u16string reason(kLineOpen);
  reason += Number(problem.line);
  switch (problem.kind) {
    case SettingsTextProblem::Kind::NotUtf8:
      reason += kNotUtf8;
      break;
    case SettingsTextProblem::Kind::NotAnEntry:
      reason += kNotAnEntry;
      reason += LineExcerpt(problem.text);
      break;
    case SettingsTextProblem::Kind::RuleTwice:
      reason += kGivenAgain;
      reason += ShownFromUtf8(problem.key);
      reason += kGivenFirstOn;
      reason += Number(problem.first_line);
      reason += kGivenFirstClose;
      break;
  }
  return reason;
}

// The lines of the bytes loaded, as views of them, or why the file cannot be used.
// A missing file has no lines.
Result<SettingsText, std::u16string> TextOf(const Loaded& loaded) {
  if (loaded.reason) return Unexpected{*loaded.reason};
  Result<SettingsText, SettingsTextProblem> text = ReadSettingsText(loaded.bytes);
  if (!text) return Unexpected{TextProblemReason(text.error())};
  return std::move(text).value();
}

std::u16string ValueProblemMessage(const fs::path& file, const RuleValueProblem& problem) {
  std::u16string message = AboutFile(file, kValueProblem);
  message += ProblemMessage(problem);
  message += kDefaultKept;
  const std::string fallback = RuleValue(Rules{}, problem.key);
  message += fallback.empty() ? std::u16string(kNoDefault) : FromUtf8Lenient(fallback);
  return message;
}

// The comment a new file opens with: what it is, and each rule's choices.
std::string Header() {
  std::string header = "# Qelvora 的設定，視窗與 qelvora-cli 共用。每行「項目 = 值」，值不加引號；每條規則取其一，預設在前。\n";
  for (const RuleWords& rule : AllRuleWords()) {
    header += "# ";
    header += rule.name;
    header += "（";
    AppendUtf8(header, rule.label);
    header += "）: ";
    if (rule.choices.empty()) AppendUtf8(header, rule.value_words);
    for (std::size_t i = 0; i < rule.choices.size(); ++i) {
      if (i > 0) header += " | ";
      header += rule.choices[i].word;
    }
    header += '\n';
  }
  return header;
}

// The first rule whose value its rule would not read back; none when every rule's would.
std::optional<RuleValueProblem> UnwritableRule(const Rules& rules) {
  for (const RuleWords& rule : AllRuleWords()) {
    const std::string value = RuleValue(rules, rule.key);
    if (value.empty() && rule.key == RuleKey::Longitude) continue;
    Rules read_back;
    if (auto problem = SetRule(read_back, rule.key, value)) return problem;
    if (RuleValue(read_back, rule.key) != value) return RuleValueProblem{rule.key, value};
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> SettingsPath(const EnvironmentVariable& environment) {
  const auto set = [&](std::string_view name) -> std::optional<std::string> {
    std::optional<std::string> value = environment(name);
    if (value && value->empty()) return std::nullopt;
    return value;
  };
  const fs::path file_name = "settings.conf";
  if (auto named = set("QELVORA_SETTINGS")) return PathOfArgument(*named);
#ifdef _WIN32
  if (auto app_data = set("APPDATA")) return PathOfArgument(*app_data) / "qelvora" / file_name;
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
  return SettingsPath(EnvironmentValue);
}

SettingsRead ReadSettings(const fs::path& file) {
  SettingsRead read;
  const Loaded loaded = Load(file);
  const Result<SettingsText, std::u16string> text = TextOf(loaded);
  if (!text) {
    std::u16string message = AboutFile(file, kCannotRead);
    message += text.error();
    message += kDefaultsUsed;
    message += RulesLine(read.rules);
    read.problems.push_back(std::move(message));
    return read;
  }
  for (const SettingsLine& line : text->lines) {
    if (line.kind != SettingsLine::Kind::Entry) continue;
    if (!line.rule) {
      std::u16string message = AboutFile(file, kKeyOpen);
      message += ShownFromUtf8(line.key);
      message += kIsNoSetting;
      read.problems.push_back(std::move(message));
      continue;
    }
    if (const std::optional<RuleValueProblem> problem = SetRule(read.rules, *line.rule, line.value)) {
      read.problems.push_back(ValueProblemMessage(file, *problem));
    }
  }
  return read;
}

Outcome WriteSettings(const fs::path& file, const Rules& rules) {
  if (const std::optional<RuleValueProblem> problem = UnwritableRule(rules)) {
    return Stop(AboutFile(file, kRuleNotWritten) + ProblemMessage(*problem));
  }
  const Loaded loaded = Load(file);
  const Result<SettingsText, std::u16string> read = TextOf(loaded);
  if (!read) return Stop(AboutFile(file, kNotWritten) + read.error());
  const std::string text = (loaded.missing ? Header() : std::string()) + WithRules(*read, rules);

  std::error_code error;
  if (file.has_parent_path() && !fs::is_directory(file.parent_path(), error)) {
    fs::create_directories(file.parent_path(), error);
    if (error) return Stop(AboutFile(file, kCannotMakeFolder) + Reason(error));
  }
  return WriteReportFile(file, text);
}

}  // namespace qelvora
