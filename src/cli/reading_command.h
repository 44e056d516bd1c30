#pragma once

// The reading of one moment: --date and --time, or --now, cast as
// cast_options.h reads --method and its inputs; or a worked example of the
// book with --case. The reading as text or JSON (with the classic's texts
// when --texts asks), the Big5 report with --report, the printed page with
// --pdf, and the reading kept in the journal with --record (its id alone
// printed with --print-id), through journal_record.h.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "common/result.h"
#include "session/headless_reading.h"
#include "strokes/strokes.h"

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
  // The strokes 字占 counts: --strokes, else the settings file's, else as written today.
  StrokeCount Strokes(const CommandLineIo& io) const;

  // Runs the reading; journal is --journal's file, empty when not given.
  int Run(const CommandLineIo& io, const std::string& journal) const;

 private:
  // The reading the options ask for, or the status of a usage error or a refusal, said on err.
  Result<HeadlessReading, int> ReadingAsked(const CommandLineIo& io) const;
  // The report into its file, then what the reading prints (the id alone
  // with --print-id once recorded); false, the message said, when either failed.
  bool WriteOutput(const HeadlessReading& reading, const std::optional<std::string>& report,
                   std::optional<std::int64_t> id, const CommandLineIo& io) const;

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
};

}  // namespace qelvora
