#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <array>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>

#include "cli/arguments.h"
#include "cli/batch.h"
#include "session/headless_reading.h"
#include "cli/journal_commands.h"
#include "cli/journal_record.h"
#include "cli/reading_json.h"
#include "common/utf8.h"
#include "report/report_writer.h"

namespace qelvora {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kProgram = "qelvora-cli";
constexpr std::string_view kStandardStream = "-";

// What the user asked for, as parsed.
struct Arguments {
  std::string date;
  std::string time;
  bool now = false;
  std::vector<std::string> numbers;
  std::string format = "text";
  std::string report;
  std::string batch;
  std::string question;
  bool print_id = false;
  std::string journal;
};

// A path from the command line, which is UTF-8 on every system.
fs::path PathOf(const std::string& argument) { return fs::path(FromUtf8Lenient(argument)); }

void Say(std::ostream& stream, std::u16string_view message) { stream << ToUtf8(message) << '\n'; }

int UsageError(std::ostream& err, std::string_view message) {
  err << kProgram << ": " << message << '\n';
  return kExitUsage;
}

// A CLI11 check from one of the readers: the empty text when the argument reads.
template <class Reader>
CLI::Validator CheckWith(Reader reader, std::string name) {
  return CLI::Validator(
      [reader](std::string& text) -> std::string {
        const auto read = reader(text);
        return read ? std::string() : read.error();
      },
      "", std::move(name));
}

// A file to read, or "-" for standard input.
const CLI::Validator kReadableFile = CLI::Validator(
    [](std::string& text) -> std::string {
      if (text == kStandardStream) return {};
      std::error_code error;
      if (fs::is_regular_file(PathOf(text), error)) return {};
      return "\"" + text + "\" is no file";
    },
    "", "FILE");

// The input stream an argument names: standard input, or the file opened.
class Input {
 public:
  Input(const std::string& argument, std::istream& standard) : stream_(&standard) {
    if (argument != kStandardStream) {
      file_.open(PathOf(argument), std::ios::binary);
      stream_ = &file_;
    }
  }
  bool Good() const { return static_cast<bool>(*stream_); }
  std::istream& Stream() { return *stream_; }

 private:
  std::ifstream file_;
  std::istream* stream_;
};

std::string CannotRead(const std::string& argument) { return "cannot read \"" + argument + "\""; }

JournalChoice ChoiceOf(const Arguments& args, const CommandLineIo& io) {
  JournalChoice choice{std::nullopt, io.environment};
  if (!args.journal.empty()) choice.file = PathOf(args.journal);
  return choice;
}

// Standard output that took nothing more: "無法寫出: " and the system's reason.
std::u16string CannotWriteOutput() {
  const std::error_code error(errno != 0 ? errno : EIO, std::generic_category());
  return u"無法寫出: " + FromUtf8Lenient(error.message());
}

int RunOneReading(const Arguments& args, const CLI::App& app, const CommandLineIo& io) {
  ReadingRequest request;
  if (args.now) {
    request.moment = io.clock();
  } else {
    request.moment = ClockAt(*ReadDate(args.date), *ReadTime(args.time));  // checked while parsing
  }
  if (!args.numbers.empty()) request.numbers = std::array{*ReadNumber(args.numbers[0]), *ReadNumber(args.numbers[1])};

  Result<HeadlessReading, Stop> reading = RunReading(request);
  if (!reading) {
    Say(io.err, reading.error().message);
    return kExitRefused;
  }
  // The question recorded with the reading is its report's first row too, as in the window.
  const bool recording = app.count("--record") > 0;
  if (recording) reading->sheet.SetQuestion(FromUtf8Lenient(args.question));

  const bool report_to_output = args.report == kStandardStream;
  std::optional<std::string> report;
  if (!args.report.empty()) {
    Result<std::string, Stop> encoded = EncodeReport(reading->sheet);
    if (!encoded) {
      Say(io.err, encoded.error().message);
      return kExitRefused;
    }
    report = std::move(encoded).value();
  }

  // Everything the reading writes; with --record, inside the recording, so
  // that a journal that refuses leaves no report and output that fails
  // leaves no recording.
  const ReadingOutput output = [&](std::optional<std::int64_t> id) {
    if (report && !report_to_output) {
      if (const Outcome stop = WriteReportFile(PathOf(args.report), *report)) {
        Say(io.err, stop->message);
        return false;
      }
    }
    errno = 0;
    if (id && args.print_id) {
      io.out << *id << '\n';
    } else if (report_to_output) {
      io.out.write(report->data(), static_cast<std::streamsize>(report->size()));
    } else if (args.format == "json") {
      io.out << ReadingToJson(*reading) << '\n';
    } else {
      io.out << ReadingToText(*reading);
    }
    io.out.flush();
    if (!io.out) Say(io.err, CannotWriteOutput());
    return static_cast<bool>(io.out);
  };
  if (recording) return RecordInJournal(ChoiceOf(args, io), reading->sheet, output, io.err);
  return output(std::nullopt) ? kExitDone : kExitRefused;
}

int RunBatchFile(const Arguments& args, const CommandLineIo& io) {
  Input input(args.batch, io.in);
  if (!input.Good()) {
    io.err << kProgram << ": " << CannotRead(args.batch) << '\n';
    return kExitRefused;
  }
  return RunBatch(input.Stream(), io.out) ? kExitDone : kExitRefused;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& arguments, const CommandLineIo& io) {
  Arguments args;
  CLI::App app{"Casts an I Ching reading for a moment, as the Qelvora worksheet does, without a window.",
               std::string(kProgram)};
  app.set_version_flag("--version", std::string(kProgram) + " " + QELVORA_VERSION);
  app.footer(
      "Exit status: 0 done; 1 a command or the journal refused (its message on standard error); 2 a usage error.");

  CLI::Option* date = app.add_option("--date", args.date, "Gregorian date of the reading")
                          ->type_name("YYYY-MM-DD")
                          ->check(CheckWith(ReadDate, "DATE"));
  CLI::Option* time = app.add_option("--time", args.time, "local time of the reading")
                          ->type_name("HH:MM[:SS]")
                          ->check(CheckWith(ReadTime, "TIME"));
  CLI::Option* now = app.add_flag("--now", args.now, "the reading for this moment, by the computer's clock");
  CLI::Option* numbers =
      app.add_option("--numbers", args.numbers, "cast 心易加時辰 from the lower and the upper number; else 時間取卦")
          ->expected(2)
          ->type_name("LOWER UPPER")
          ->check(CheckWith(ReadNumber, "NUMBER"));
  CLI::Option* format =
      app.add_option("--format", args.format, "text (the default) or json")->check(CLI::IsMember({"text", "json"}));
  CLI::Option* report =
      app.add_option("--report", args.report, "write the Big5 report, as the window saves it; - for standard output")
          ->type_name("FILE");
  CLI::Option* batch =
      app.add_option("--batch", args.batch,
                     "one reading a line, YYYY-MM-DD HH:MM[:SS] [LOWER UPPER], answered in JSON Lines; "
                     "- for standard input")
          ->type_name("FILE")
          ->check(kReadableFile);
  CLI::Option* record = app.add_option("--record", args.question, "record the reading in the journal with its question")
                            ->type_name("QUESTION");
  CLI::Option* print_id =
      app.add_flag("--print-id", args.print_id, "with --record: print the recorded reading's id alone, not the reading")
          ->needs(record);
  app.add_option("--journal", args.journal,
                 "the journal file; else QELVORA_JOURNAL, else $XDG_DATA_HOME/qelvora/journal.sqlite3")
      ->type_name("FILE");

  date->needs(time);
  time->needs(date);
  now->excludes(date)->excludes(time);
  for (CLI::Option* reading_only : {date, time, now, numbers, report, record, print_id}) batch->excludes(reading_only);

  const JournalCommands journal(app);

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

  if (journal.Parsed()) {
    for (const CLI::Option* reading_only : {date, time, now, numbers, format, report, batch, record, print_id}) {
      if (reading_only->count() > 0) {
        return UsageError(io.err, reading_only->get_name() + " is for a reading, not for a journal command");
      }
    }
    if (const std::optional<std::string> problem = journal.UsageProblem()) return UsageError(io.err, *problem);
    return journal.Run(ChoiceOf(args, io), io);
  }

  if (batch->count() > 0) {
    if (args.format != "json" && format->count() > 0) return UsageError(io.err, "--batch answers in JSON Lines only");
    return RunBatchFile(args, io);
  }
  if (date->count() == 0 && !args.now) {
    return UsageError(io.err, "give --date and --time, --now, --batch or a journal command (see --help)");
  }
  if (args.report == kStandardStream && format->count() > 0) {
    return UsageError(io.err, "--report - takes standard output, where --format would write the reading");
  }
  if (args.report == kStandardStream && args.print_id) {
    return UsageError(io.err, "--report - takes standard output, where --print-id would write the id");
  }
  return RunOneReading(args, app, io);
}

}  // namespace qelvora
