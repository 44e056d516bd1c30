#include "cli/reading_command.h"

#include <array>
#include <ostream>

#include "cli/arguments.h"
#include "cli/command_support.h"
#include "cli/journal_record.h"
#include "cli/reading_json.h"
#include "common/utf8.h"
#include "report/report_writer.h"
#include "session/headless_reading.h"

namespace qelvora {
ReadingCommand::ReadingCommand(CLI::App& app) {
  date_ = app.add_option("--date", date_text_, "Gregorian date of the reading")
              ->type_name("YYYY-MM-DD")
              ->check(CheckWith(ReadDate, "DATE"));
  time_ = app.add_option("--time", time_text_, "local time of the reading")
              ->type_name("HH:MM[:SS]")
              ->check(CheckWith(ReadTime, "TIME"));
  now_option_ = app.add_flag("--now", now_, "the reading for this moment, by the computer's clock");
  numbers_option_ =
      app.add_option("--numbers", numbers_, "cast 心易加時辰 from the lower and the upper number; else 時間取卦")
          ->expected(2)
          ->type_name("LOWER UPPER")
          ->check(CheckWith(ReadNumber, "NUMBER"));
  format_ = app.add_option("--format", format_name_, "text (the default) or json")
                ->check(CLI::IsMember({"text", "json"}));
  report_option_ =
      app.add_option("--report", report_, "write the Big5 report, as the window saves it; - for standard output")
          ->type_name("FILE")
          ->check(kFileName);
  record_ = app.add_option("--record", question_, "record the reading in the journal with its question")
                ->type_name("QUESTION");
  print_id_option_ =
      app.add_flag("--print-id", print_id_, "with --record: print the recorded reading's id alone, not the reading")
          ->needs(record_);
  date_->needs(time_);
  time_->needs(date_);
  now_option_->excludes(date_)->excludes(time_);
}

bool ReadingCommand::Given() const { return date_->count() > 0 || now_; }

std::vector<CLI::Option*> ReadingCommand::OwnOptions() const {
  return {date_, time_, now_option_, numbers_option_, report_option_, record_, print_id_option_};
}

ReadingRequest ReadingCommand::Request(const CommandLineIo& io) const {
  ReadingRequest request;
  if (now_) {
    request.moment = io.clock();
  } else {
    request.moment = ClockAt(*ReadDate(date_text_), *ReadTime(time_text_));  // checked while parsing
  }
  if (!numbers_.empty()) request.numbers = std::array{*ReadNumber(numbers_[0]), *ReadNumber(numbers_[1])};
  return request;
}


bool ReadingCommand::WriteOutput(const HeadlessReading& reading, const std::optional<std::string>& report,
                                 std::optional<std::int64_t> id, const CommandLineIo& io) const {
  if (report && report_ != kStandardStream) {
    if (const Outcome stop = WriteReportFile(PathOf(report_), *report)) {
      Say(io.err, stop->message);
      return false;
    }
  }
  if (id && print_id_) {
    io.out << *id << '\n';
  } else if (report_ == kStandardStream) {
    io.out.write(report->data(), static_cast<std::streamsize>(report->size()));
  } else if (format_name_ == "json") {
    io.out << ReadingToJson(reading) << '\n';
  } else {
    io.out << ReadingToText(reading);
  }
  return OutputDelivered(io);
}

int ReadingCommand::Run(const CommandLineIo& io, const std::string& journal) const {
  if (report_ == kStandardStream && format_->count() > 0) {
    return UsageError(io.err, "--report - takes standard output, where --format would write the reading");
  }
  if (report_ == kStandardStream && print_id_) {
    return UsageError(io.err, "--report - takes standard output, where --print-id would write the id");
  }
  Result<HeadlessReading, Stop> reading = RunReading(Request(io));
  if (!reading) {
    Say(io.err, reading.error().message);
    return kExitRefused;
  }
  // The question recorded with the reading is its report's first row too, as in the window.
  const bool recording = record_->count() > 0;
  if (recording) reading->sheet.SetQuestion(FromUtf8Lenient(question_));

  std::optional<std::string> report;
  if (!report_.empty()) {
    Result<std::string, Stop> encoded = EncodeReport(reading->sheet);
    if (!encoded) {
      Say(io.err, encoded.error().message);
      return kExitRefused;
    }
    report = std::move(encoded).value();
  }
  // With --record, everything the reading writes is written inside the
  // recording, so that a journal that refuses leaves no report and output
  // that fails leaves no recording.
  const ReadingOutput output = [&](std::optional<std::int64_t> id) { return WriteOutput(*reading, report, id, io); };
  if (recording) return RecordInJournal(ChoiceOf(journal, io), reading->sheet, output, io.err);
  return output(std::nullopt) ? kExitDone : kExitRefused;
}

}  // namespace qelvora
