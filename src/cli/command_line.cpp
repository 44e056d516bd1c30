#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <ostream>

#include "cli/batch_command.h"
#include "cli/case_commands.h"
#include "cli/command_support.h"
#include "cli/journal_commands.h"
#include "cli/reading_command.h"
#include "cli/rule_options.h"
#include "cli/settings_command.h"

namespace qelvora {
namespace {

// The command the arguments choose, run; or the exit status of a usage
// error or of --help and --version, which CLI11 answers itself.
int ParseAndRun(const std::vector<std::string>& arguments, const CommandLineIo& io) {
  CLI::App app{"Casts an I Ching reading for a moment, as the Qelvora worksheet does, without a window.",
               std::string(kProgram)};
  app.set_version_flag("--version", std::string(kProgram) + " " + QELVORA_VERSION);
  app.footer(
      "Exit status: 0 done; 1 a command or the journal refused (its message on standard error); 2 a usage error.");

  std::string journal_file;
  ReadingCommand reading(app);
  BatchCommand batch(app);
  app.add_option("--journal", journal_file,
                 "the journal file; else QELVORA_JOURNAL, else $XDG_DATA_HOME/qelvora/journal.sqlite3")
      ->type_name("FILE");
  const JournalCommands journal(app);
  const CasesCommand cases(app);
  const SettingsCommand settings(app);
  const RuleOptions rule_options(app);
  for (CLI::Option* reading_only : reading.OwnOptions()) batch.Option()->excludes(reading_only);
  // A worked example is read as the book reads it: its moment is no instant a rule could move.
  for (CLI::Option* rule : rule_options.Options()) reading.Case()->excludes(rule);

  try {
    std::vector<std::string> reversed(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
    std::reverse(reversed.begin(), reversed.end());  // CLI11 takes the arguments last first
    app.parse(reversed);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e, io.out, io.err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, io.out, io.err);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e, io.out, io.err);
  } catch (const CLI::ParseError& e) {
    return UsageError(io.err, e.what());
  }

  std::vector<CLI::Option*> reading_only = reading.OwnOptions();
  reading_only.insert(reading_only.end(), {reading.Format(), reading.Texts(), reading.Compare(), batch.Option()});
  for (CLI::Option* rule : rule_options.Options()) reading_only.push_back(rule);
  if (journal.Parsed() || cases.Parsed() || settings.Parsed()) {
    for (const CLI::Option* option : reading_only) {
      if (option->count() > 0) {
        return UsageError(io.err, option->get_name() + " is for a reading, not for " +
                                      (cases.Parsed() ? "cases" : settings.Parsed() ? "settings" : "a journal command"));
      }
    }
    if (settings.Parsed()) return settings.Run(io);
    if (cases.Parsed()) return cases.Run(io);
    if (const std::optional<std::string> problem = journal.UsageProblem()) return UsageError(io.err, *problem);
    return journal.Run(ChoiceOf(journal_file, io), io);
  }
  if (batch.Given()) {
    if (reading.FormatName() != "json" && reading.Format()->count() > 0) {
      return UsageError(io.err, "--batch answers in JSON Lines only");
    }
    BatchAnswers answers(reading.RulesFor(io, rule_options), reading.WithTexts(), reading.Comparing());
    return batch.Run(io, answers);
  }
  if (!reading.Given()) {
    return UsageError(io.err, "give --date and --time, --now, --case, --batch, cases, settings or a journal command (see --help)");
  }
  return reading.Run(io, journal_file, reading.RulesFor(io, rule_options));
}

}  // namespace

// Whatever a command did, standard output must have taken all it was given.
int RunCommandLine(const std::vector<std::string>& arguments, const CommandLineIo& io) {
  const int status = ParseAndRun(arguments, io);
  return OutputDelivered(io) ? status : kExitRefused;
}

}  // namespace qelvora
