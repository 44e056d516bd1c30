#pragma once

// The reading of one moment: --date and --time, or --now, cast as
// cast_options.h reads --method and its inputs; or a worked example of the
// book with --case. The reading as text or JSON (with the classic's texts
// when --texts asks), the Big5 report with --report, the printed page with
// --pdf, and the reading kept in the journal with --record (its id alone
// printed with --print-id), through journal_record.h. A reading of a moment
// is read under the rules (rule_options.h; the two numbers of --numbers
// placed by the number order, --upper and --lower naming theirs), and
// --compare adds 流派對照 and 邊界; a worked example is the book's.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "common/result.h"
#include "cli/rule_options.h"
#include "session/ruled_reading.h"
#include "settings/rules.h"

namespace qelvora {

class ReadingCommand {
 public:
  // Adds the reading's options to the program's own.
  explicit ReadingCommand(CLI::App& app);

  // Whether any option of a reading was given.
  bool Given() const;
  // The options that belong to a reading alone, which --batch and the journal's commands refuse.
  std::vector<CLI::Option*> OwnOptions() const;
  // --format, which --batch takes too.
  CLI::Option* Format() const { return format_; }
  const std::string& FormatName() const { return format_name_; }

  // --texts, which --batch takes too.
  CLI::Option* Texts() const { return texts_option_; }
  bool WithTexts() const { return texts_; }
  // --compare, which --batch takes too.
  CLI::Option* Compare() const { return compare_option_; }
  CLI::Option* Case() const { return case_option_; }
  bool Comparing() const { return compare_; }
  // The rules of the settings file and the flags over them; the strokes
  // 字占 counts by --strokes when it is given.
  Rules RulesFor(const CommandLineIo& io, const RuleOptions& options) const;

  // Runs the reading under the rules; journal is --journal's file, empty when not given.
  int Run(const CommandLineIo& io, const std::string& journal, const Rules& rules) const;

 private:
  // A reading asked for: of a moment, under the rules; or the book's worked example, which has none.
  struct Asked {
    MemoryWorksheet sheet;
    Reading reading;
    std::optional<Rules> rules;
    std::optional<std::array<std::u16string, 2>> typed;
    std::optional<UnderRules> under;
    std::optional<MethodInputs> method;
    bool placed = false;  // typed names its trigrams, the lower first
    std::optional<RuledView> View() const {
      if (!rules || !under) return std::nullopt;
      return RuledView{*rules, typed, sheet, *under, method ? &*method : nullptr, placed};
    }
  };
  // The reading the options ask for, or the status of a usage error or a refusal, said on err.
  Result<Asked, int> ReadingAsked(const CommandLineIo& io, const Rules& rules) const;
  // The report into its file, then what the reading prints (the id alone
  // with --print-id once recorded); false, the message said, when either failed.
  bool WriteOutput(const Asked& reading, const std::optional<std::string>& report, std::optional<std::int64_t> id,
                   const CommandLineIo& io) const;

  std::string date_text_;
  std::string time_text_;
  bool now_ = false;
  std::string method_;
  std::vector<std::string> numbers_;
  std::string text_;
  std::string upper_;
  std::string lower_;
  std::string strokes_;
  std::string case_;
  bool texts_ = false;
  std::string pdf_;
  std::string format_name_ = "text";
  std::string report_;
  std::string question_;
  bool print_id_ = false;
  bool compare_ = false;

  CLI::Option* date_;
  CLI::Option* time_;
  CLI::Option* now_option_;
  CLI::Option* method_option_;
  CLI::Option* numbers_option_;
  CLI::Option* text_option_;
  CLI::Option* upper_option_;
  CLI::Option* lower_option_;
  CLI::Option* strokes_option_;
  CLI::Option* case_option_;
  CLI::Option* texts_option_;
  CLI::Option* pdf_option_;
  CLI::Option* format_;
  CLI::Option* report_option_;
  CLI::Option* record_;
  CLI::Option* print_id_option_;
  CLI::Option* compare_option_;
};

}  // namespace qelvora
