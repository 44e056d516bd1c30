#include "cli/settings_command.h"

#include <ostream>

#include "cli/command_support.h"
#include "cli/rule_options.h"
#include "common/utf8.h"
#include "settings/settings_file.h"

namespace qelvora {
namespace {

inline constexpr std::u16string_view kNoSuchRuleOpen = u"「";
inline constexpr std::u16string_view kNoSuchRuleClose = u"」不是設定項目；可設：";
inline constexpr std::u16string_view kRuleSeparator = u"、";

// 「zi」不是設定項目；可設：month_command、earth、…
std::string NoSuchRule(const std::string& key) {
  std::string message = ToUtf8(kNoSuchRuleOpen) + EscapedForTerminal(FromUtf8Lenient(key)) + ToUtf8(kNoSuchRuleClose);
  for (const RuleWords& words : AllRuleWords()) {
    if (words.key != RuleKey::MonthCommand) message += ToUtf8(kRuleSeparator);
    message += words.name;
  }
  return message;
}

int PrintSettings(const std::filesystem::path& file, const CommandLineIo& io) {
  const SettingsRead read = ReadSettingsSaying(file, io);
  for (const RuleWords& words : AllRuleWords()) {
    const std::string value = RuleValue(read.rules, words.key);
    if (!value.empty()) io.out << words.name << " = " << value << '\n';
  }
  return kExitDone;
}

// "the rule: month_command, earth, … or strokes", every rule the file keeps.
std::string KeyHelp() {
  std::string help = "the rule: ";
  const auto& rules = AllRuleWords();
  for (std::size_t i = 0; i < rules.size(); ++i) {
    if (i > 0) help += i + 1 == rules.size() ? " or " : ", ";
    help += rules[i].name;
  }
  return help;
}

}  // namespace

SettingsCommand::SettingsCommand(CLI::App& app) {
  settings_ = app.add_subcommand("settings", "the rules of the settings file, one `key = value` a line");
  set_ = settings_->add_subcommand("set", "writes one rule into the settings file");
  set_->add_option("KEY", key_, KeyHelp())->required();
  set_->add_option("VALUE", value_, "its choice or value")->required();
}

int SettingsCommand::Run(const CommandLineIo& io) const {
  const Result<std::filesystem::path, std::u16string> file = SettingsFileFor(io);
  if (!file) {
    Say(io.err, file.error());
    return kExitRefused;
  }
  if (!set_->parsed()) return PrintSettings(*file, io);

  const std::optional<RuleKey> key = RuleKeyNamed(key_);
  if (!key) return UsageError(io.err, NoSuchRule(key_));
  SettingsRead read = ReadSettings(*file);
  if (const std::optional<RuleValueProblem> problem = SetRule(read.rules, *key, value_)) {
    return UsageError(io.err, ToUtf8(ProblemMessage(*problem)));
  }
  // A file that cannot be read is not written over: WriteSettings says why.
  if (const Outcome stop = WriteSettings(*file, read.rules)) {
    Say(io.err, stop->message);
    return kExitRefused;
  }
  return kExitDone;
}

}  // namespace qelvora
