#pragma once

// The reading of one moment: --date and --time, or --now; --numbers for
// 心易加時辰, else 時間取卦; the reading as text or JSON, the Big5 report with
// --report, and the reading kept in the journal with --record (its id alone
// printed with --print-id), through journal_record.h.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "session/headless_reading.h"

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

  // Runs the reading; journal is --journal's file, empty when not given.
  int Run(const CommandLineIo& io, const std::string& journal) const;

 private:
  ReadingRequest Request(const CommandLineIo& io) const;
  // The report into its file, then what the reading prints (the id alone
  // with --print-id once recorded); false, the message said, when either failed.
  bool WriteOutput(const HeadlessReading& reading, const std::optional<std::string>& report,
                   std::optional<std::int64_t> id, const CommandLineIo& io) const;

  std::string date_text_;
  std::string time_text_;
  bool now_ = false;
  std::vector<std::string> numbers_;
  std::string format_name_ = "text";
  std::string report_;
  std::string question_;
  bool print_id_ = false;

  CLI::Option* date_;
  CLI::Option* time_;
  CLI::Option* now_option_;
  CLI::Option* numbers_option_;
  CLI::Option* format_;
  CLI::Option* report_option_;
  CLI::Option* record_;
  CLI::Option* print_id_option_;
};

}  // namespace qelvora
