#include "cli/rule_options.h"

#include <cstddef>

#include "cli/command_support.h"
#include "common/utf8.h"
#include "settings/settings_file.h"

namespace qelvora {
namespace {

inline constexpr std::u16string_view kNoSettingsPath =
    u"找不到設定檔的位置：請設定 QELVORA_SETTINGS、XDG_CONFIG_HOME 或 HOME";

// "solar|lunar", or what a rule without choices takes.
std::string TypeName(const RuleWords& words) {
  if (words.key == RuleKey::Zone) return "ZONE";
  if (words.key == RuleKey::Longitude) return "DEG";
  std::string name;
  for (const ChoiceWords& choice : words.choices) {
    if (!name.empty()) name += '|';
    name += choice.word;
  }
  return name;
}

std::string Description(const RuleWords& words) {
  std::string text = ToUtf8(words.label) + ": " + ToUtf8(words.changes);
  if (!words.choices.empty()) return text + "; default " + std::string(words.choices.front().word);
  return text + "; " + ToUtf8(words.value_words);
}

}  // namespace

RuleOptions::RuleOptions(CLI::App& app) {
  for (const RuleWords& words : AllRuleWords()) {
    if (words.key == RuleKey::Strokes) continue;  // --strokes is the reading's, beside --text
    const auto i = static_cast<std::size_t>(words.key);
    const RuleKey key = words.key;
    options_[i] = app.add_option(std::string(words.flag), values_[i], Description(words))
                      ->type_name(TypeName(words))
                      ->check(CLI::Validator(
                          [key](std::string& text) -> std::string {
                            Rules scratch;
                            const std::optional<RuleValueProblem> problem = SetRule(scratch, key, text);
                            return problem ? ToUtf8(ProblemMessage(*problem)) : std::string();
                          },
                          "", std::string(words.name)))
                      ->group("Rules of the schools (each overrides the settings file)");
  }
}

std::vector<CLI::Option*> RuleOptions::Options() const {
  std::vector<CLI::Option*> given;
  for (CLI::Option* option : options_) {
    if (option != nullptr) given.push_back(option);
  }
  return given;
}

Rules RuleOptions::RulesFor(const CommandLineIo& io) const {
  Rules rules;
  if (const Result<std::filesystem::path, std::u16string> file = SettingsFileFor(io)) {
    rules = ReadSettingsSaying(*file, io).rules;
  }
  for (const RuleWords& words : AllRuleWords()) {
    const auto i = static_cast<std::size_t>(words.key);
    if (options_[i] != nullptr && options_[i]->count() > 0) (void)SetRule(rules, words.key, values_[i]);  // checked while parsing
  }
  return rules;
}

Result<std::filesystem::path, std::u16string> SettingsFileFor(const CommandLineIo& io) {
  std::optional<std::filesystem::path> path = SettingsPath(io.environment);
  if (!path) return Unexpected{std::u16string(kNoSettingsPath)};
  return *std::move(path);
}

}  // namespace qelvora
