#include "cli/reading_command.h"

#include <array>
#include <ostream>

#include "cli/arguments.h"
#include "cli/case_commands.h"
#include "cli/cast_options.h"
#include "cli/command_support.h"
#include "cli/journal_record.h"
#include "cli/reading_json.h"
#include "common/utf8.h"
#include "printed_reading/printed_reading.h"
#include "reading/reading_texts.h"
#include "report/report_writer.h"
#include "session/comparison.h"
#include "session/headless_reading.h"
#include "session/ruled_reading.h"

namespace qelvora {
namespace {

std::vector<std::string> MethodIdList() {
  std::vector<std::string> ids;
  for (const MethodInfo& info : kCastMethods) ids.push_back(ToUtf8(info.id));
  return ids;
}

}  // namespace

ReadingCommand::ReadingCommand(CLI::App& app) {
  date_ = app.add_option("--date", date_text_, "Gregorian date of the reading")
              ->type_name("YYYY-MM-DD")
              ->check(CheckWith(ReadDate, "DATE"));
  time_ = app.add_option("--time", time_text_, "local time of the reading")
              ->type_name("HH:MM[:SS]")
              ->check(CheckWith(ReadTime, "TIME"));
  now_option_ = app.add_flag("--now", now_, "the reading for this moment, by the computer's clock");
  method_option_ = app.add_option("--method", method_,
                                  "how to cast: numbers (心易加時辰, the default with numbers), time (時間取卦, "
                                  "the default), three (三數), one (一數), text (字占, the default with --text) or trigrams (取象)")
                       ->check(CLI::IsMember(MethodIdList()));
  numbers_option_ = app.add_option("--numbers", numbers_,
                                   "numbers: FIRST SECOND, the first the upper trigram's unless --number-order lower-first; three: A B C; "
                                   "one: N (a count of sounds or things)")
                        ->expected(1, 3)
                        ->type_name("NUMBER...")
                        ->check(CheckWith(ReadNumber, "NUMBER"));
  text_option_ = app.add_option("--text", text_, "text: the characters whose strokes cast")->type_name("TEXT");
  upper_option_ = app.add_option("--upper", upper_,
                                 "the upper trigram: a number, a trigram's name (乾 … 坤, its 先天 number) or a "
                                 "direction of the 後天 arrangement (南, 東南方)")
                      ->type_name("TRIGRAM");
  lower_option_ = app.add_option("--lower", lower_, "the lower trigram, as --upper")->type_name("TRIGRAM");
  strokes_option_ = app.add_option("--strokes", strokes_,
                                   "text: written (the default: as written today) or kangxi (the 康熙 count); "
                                   "else the settings file's")
                        ->check(CLI::IsMember({"written", "kangxi"}));
  case_option_ = app.add_option("--case", case_, "the reading of one of the book's worked examples (see cases)")
                     ->type_name("ID");
  format_ = app.add_option("--format", format_name_, "text (the default) or json")
                ->check(CLI::IsMember({"text", "json"}));
  texts_option_ = app.add_flag("--texts", texts_,
                               "json: with the classic's texts of 本卦, 互卦 and 變卦 (the text form always has "
                               "本卦卦辭, the moving line's 爻辭 and 變卦卦辭)");
  report_option_ =
      app.add_option("--report", report_, "write the Big5 report, as the window saves it; - for standard output")
          ->type_name("FILE")
          ->check(kFileName);
  pdf_option_ = app.add_option("--pdf", pdf_, "write the printed page as PDF; - for standard output")
                    ->type_name("FILE")
                    ->check(kFileName);
  record_ = app.add_option("--record", question_, "record the reading in the journal with its question")
                ->type_name("QUESTION");
  print_id_option_ =
      app.add_flag("--print-id", print_id_, "with --record: print the recorded reading's id alone, not the reading")
          ->needs(record_);
  compare_option_ = app.add_flag("--compare", compare_,
                                 "add 流派對照 (every other choice of every rule, each alone) and 邊界 (the other side "
                                 "of each boundary within 15 minutes)");
  date_->needs(time_);
  time_->needs(date_);
  now_option_->excludes(date_)->excludes(time_);
  for (CLI::Option* cast : {date_, time_, now_option_, method_option_, numbers_option_, text_option_, upper_option_,
                            lower_option_, strokes_option_}) {
    case_option_->excludes(cast);
  }
  // A worked example's moment is the book's branches and lunar date, no instant to compare the rules or boundaries at.
  case_option_->excludes(compare_option_);
}

bool ReadingCommand::Given() const { return date_->count() > 0 || now_ || case_option_->count() > 0; }

std::vector<CLI::Option*> ReadingCommand::OwnOptions() const {
  return {date_,          time_,        now_option_,   method_option_, numbers_option_, text_option_,
          upper_option_,  lower_option_, case_option_, report_option_, pdf_option_,     record_,
          print_id_option_};
}

Rules ReadingCommand::RulesFor(const CommandLineIo& io, const RuleOptions& options) const {
  Rules rules = options.RulesFor(io);
  if (strokes_option_->count() > 0) rules.strokes = strokes_ == "kangxi" ? StrokeCount::Kangxi : StrokeCount::Written;
  return rules;
}

Result<ReadingCommand::Asked, int> ReadingCommand::ReadingAsked(const CommandLineIo& io, const Rules& rules) const {
  const auto refused = [&](const Stop& stop) -> Result<Asked, int> {
    Say(io.err, stop.message);
    return Unexpected{kExitRefused};
  };
  if (case_option_->count() > 0) {
    const WorkedExample* example = CaseNamed(case_);
    if (example == nullptr) return Unexpected{UsageError(io.err, "\"" + case_ + "\" is no worked example: " + CaseIds())};
    Result<HeadlessReading, Stop> reading = ReadingOfCase(*example);
    if (!reading) return refused(reading.error());
    return Asked{std::move(reading->sheet), reading->reading, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
  }
  CastWords words;
  if (method_option_->count() > 0) words.method = MethodNamed(method_);
  words.numbers = numbers_;
  if (text_option_->count() > 0) words.text = text_;
  if (upper_option_->count() > 0) words.upper = upper_;
  if (lower_option_->count() > 0) words.lower = lower_;
  if (const CastMethod method = MethodOf(words); strokes_option_->count() > 0 && method != CastMethod::Text) {
    return Unexpected{UsageError(io.err, "--strokes is for --method text, not --method " + ToUtf8(InfoOf(method).id))};
  }
  WallTime entered;
  if (now_) {
    // The computer's clock read in the rules' zone.
    const Result<Zone, Stop> zone = ZoneOf(rules);
    if (!zone) return refused(zone.error());
    entered = MomentAt(*zone, io.clock().instant).wall;
  } else {
    entered = WallOf(*ReadDate(date_text_), *ReadTime(time_text_));  // checked while parsing
  }
  Result<ReadingRequest, std::string> request = WithCast(ReadingRequest{MomentFromWall(Zone(), entered)}, words, rules.strokes);
  if (!request) return Unexpected{UsageError(io.err, request.error())};
  // --upper and --lower name their trigrams whatever the number order.
  const RuledRequest ruled{entered, request->numbers, request->method, words.upper.has_value()};
  Result<RuledReading, Stop> reading = RunRuledReading(rules, ruled);
  if (!reading) return refused(reading.error());
  Reading shown = reading->under.reading;
  return Asked{std::move(reading->sheet), shown, reading->rules, std::move(reading->typed), std::move(reading->under),
               request->method, ruled.placed};
}

bool ReadingCommand::WriteOutput(const Asked& reading, const std::optional<std::string>& report,
                                 std::optional<std::int64_t> id, const CommandLineIo& io) const {
  const std::optional<RuledView> ruled = reading.View();
  if (report && report_ != kStandardStream) {
    if (const Outcome stop = WriteReportFile(PathOf(report_), *report)) {
      Say(io.err, stop->message);
      return false;
    }
  }
  if (!pdf_.empty()) {
    PrintedReading page = PrintedReadingOf(reading.sheet, reading.reading);
    if (reading.rules) page.rules = RulesLine(*reading.rules);
    if (io.write_pdf(page, pdf_, io.out, io.err) != 0) return false;
  }
  if (id && print_id_) {
    io.out << *id << '\n';
  } else if (report_ == kStandardStream) {
    io.out.write(report->data(), static_cast<std::streamsize>(report->size()));
  } else if (pdf_ == kStandardStream) {
    // the page went to standard output
  } else if (!ruled) {
    const HeadlessReading book{reading.sheet, reading.reading};
    io.out << (format_name_ == "json" ? ReadingToJson(book, texts_) + '\n' : ReadingToText(book));
  } else {
    const std::optional<Comparison> compared = compare_ ? std::optional<Comparison>(CompareReading(*ruled)) : std::nullopt;
    const Comparison* shown = compared ? &*compared : nullptr;
    if (format_name_ == "json") {
      io.out << ReadingJsonWriter(texts_).Write(*ruled, shown) << '\n';
    } else {
      io.out << ReadingToText(*ruled, shown);
    }
  }
  return OutputDelivered(io);
}

int ReadingCommand::Run(const CommandLineIo& io, const std::string& journal, const Rules& rules) const {
  for (const auto& [option, taken] : {std::pair{&report_, "--report -"}, std::pair{&pdf_, "--pdf -"}}) {
    if (*option != kStandardStream) continue;
    const std::string takes = std::string(taken) + " takes standard output, where ";
    if (format_->count() > 0) return UsageError(io.err, takes + "--format would write the reading");
    if (print_id_) return UsageError(io.err, takes + "--print-id would write the id");
  }
  if (report_ == kStandardStream && pdf_ == kStandardStream) {
    return UsageError(io.err, "--report - and --pdf - both take standard output");
  }
  if (!pdf_.empty() && !io.write_pdf) {
    Say(io.err, u"qelvora-cli: --pdf needs Qt, which this build of qelvora-cli was made without");
    return kExitRefused;
  }
  Result<Asked, int> reading = ReadingAsked(io, rules);
  if (!reading) return reading.error();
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
  if (recording) {
    std::optional<RecordedRules> kept;
    // The journal places typed numbers by the number order: numbers that name their trigrams are kept as the boxes hold them.
    std::optional<std::array<std::u16string, 2>> typed = reading->placed ? std::nullopt : reading->typed;
    if (reading->rules && reading->under) kept = RecordedRules{*reading->rules, reading->under->moments.entered.wall, std::move(typed)};
    return RecordInJournal(ChoiceOf(journal, io), reading->sheet, kept, output, io.err);
  }
  return output(std::nullopt) ? kExitDone : kExitRefused;
}

}  // namespace qelvora
