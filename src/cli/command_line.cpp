#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>

#include "cli/arguments.h"
#include "cli/batch.h"
#include "cli/headless_reading.h"
#include "cli/journal_commands.h"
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
  std::string journal;

  std::string search_text;
  std::string export_format = "jsonl";
  std::string export_search;
  std::string import_file;
  std::int64_t id = 0;
  std::string note;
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
  if (!args.report.empty()) {
    const Result<std::string, Stop> report = EncodeReport(reading->sheet);
    if (!report) {
      Say(io.err, report.error().message);
      return kExitRefused;
    }
    if (report_to_output) {
      io.out.write(report->data(), static_cast<std::streamsize>(report->size()));
    } else if (const Outcome stop = WriteReportFile(FromUtf8Lenient(args.report), *report)) {
      Say(io.err, stop->message);
      return kExitRefused;
    }
  }

  std::string json;
  if (args.format == "json" || recording) json = ReadingToJson(*reading);
  if (recording) {
    const Result<std::int64_t, std::u16string> id =
        RecordInJournal(ChoiceOf(args, io), *reading, FromUtf8Lenient(args.question), json);
    if (!id) {
      Say(io.err, id.error());
      return kExitRefused;
    }
    Say(io.err, RecordedMessage(*id));
  }

  if (!report_to_output) {
    if (args.format == "json") {
      io.out << json << '\n';
    } else {
      io.out << ReadingToText(*reading);
    }
  }
  io.out.flush();
  return io.out ? kExitDone : kExitRefused;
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
  app.add_option("--journal", args.journal,
                 "the journal file; else QELVORA_JOURNAL, else $XDG_DATA_HOME/qelvora/journal.sqlite3")
      ->type_name("FILE");

  date->needs(time);
  time->needs(date);
  now->excludes(date)->excludes(time);
  for (CLI::Option* reading_only : {date, time, now, numbers, report, record}) batch->excludes(reading_only);

  CLI::App* journal = app.add_subcommand("journal", "the journal of readings (占例簿)");
  journal->require_subcommand(1);
  journal->fallthrough();
  CLI::App* list =
      journal->add_subcommand("list", "every reading, newest first: id, recorded, question, 本卦 → 變卦, note");
  CLI::App* search = journal->add_subcommand("search", "the readings whose question or note holds TEXT");
  search->add_option("TEXT", args.search_text, "text to find")->required();
  CLI::App* export_ = journal->add_subcommand("export", "every reading, or those found, on standard output");
  export_->add_option("--format", args.export_format, "jsonl (the default), or csv for spreadsheets")
      ->check(CLI::IsMember({"csv", "jsonl"}));
  export_->add_option("--search", args.export_search, "only the readings whose question or note holds TEXT")
      ->type_name("TEXT");
  CLI::App* import = journal->add_subcommand("import", "adds the readings of a JSON Lines export not already there");
  import->add_option("FILE", args.import_file, "the export; - for standard input")->required()->check(kReadableFile);
  CLI::App* note = journal->add_subcommand("note", "writes what came of a reading (應驗)");
  note->add_option("ID", args.id, "the reading's id, as list shows it")->required()->check(CLI::PositiveNumber);
  note->add_option("TEXT", args.note, "the note")->required();
  CLI::App* remove = journal->add_subcommand("delete", "deletes a reading");
  remove->add_option("ID", args.id, "the reading's id, as list shows it")->required()->check(CLI::PositiveNumber);
  for (CLI::App* sub : {list, search, export_, import, note, remove}) sub->fallthrough();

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

  if (journal->parsed()) {
    for (const CLI::Option* reading_only : {date, time, now, numbers, format, report, batch, record}) {
      if (reading_only->count() > 0) {
        return UsageError(io.err, reading_only->get_name() + " is for a reading, not for a journal command");
      }
    }
    const JournalChoice choice = ChoiceOf(args, io);
    if (list->parsed()) return ListJournal(choice, io.out, io.err);
    if (search->parsed()) return SearchJournal(choice, FromUtf8Lenient(args.search_text), io.out, io.err);
    if (export_->parsed()) {
      return ExportJournal(choice, args.export_format == "csv" ? ExportFormat::Csv : ExportFormat::JsonLines,
                           FromUtf8Lenient(args.export_search), io.out, io.err);
    }
    if (import->parsed()) {
      Input input(args.import_file, io.in);
      if (!input.Good()) {
        io.err << kProgram << ": " << CannotRead(args.import_file) << '\n';
        return kExitRefused;
      }
      return ImportJournal(choice, input.Stream(), io.out, io.err);
    }
    if (note->parsed()) return NoteInJournal(choice, args.id, FromUtf8Lenient(args.note), io.err);
    return DeleteFromJournal(choice, args.id, io.err);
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
  return RunOneReading(args, app, io);
}

}  // namespace qelvora
