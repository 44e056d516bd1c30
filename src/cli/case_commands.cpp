#include "cli/case_commands.h"

#include <ostream>

#include "cases/replay_example.h"
#include "common/utf8.h"
#include "journal/journal.h"
#include "json/json.h"
#include "reading/reading.h"
#include "reading/reading_texts.h"

namespace qelvora {
namespace {

void WriteInputs(JsonWriter& json, const WorkedExample& example) {
  json.StartObject("inputs");
  json.Member("method", InfoOf(example.method).id);
  const BookMoment& moment = example.moment;
  if (!moment.year_branch.empty()) json.Member("year_branch", moment.year_branch);
  if (moment.lunar_month > 0) json.Member("lunar_month", std::int64_t{moment.lunar_month});
  if (moment.lunar_day > 0) json.Member("lunar_day", std::int64_t{moment.lunar_day});
  if (!moment.day_pillar.empty()) json.Member("day_pillar", moment.day_pillar);
  if (!moment.hour_branch.empty()) json.Member("hour_branch", moment.hour_branch);
  switch (example.method) {
    case CastMethod::Numbers:
      json.Member("upper_number", std::int64_t{example.upper_number});
      json.Member("lower_number", std::int64_t{example.lower_number});
      break;
    case CastMethod::Text:
      json.Member("text", example.text);
      json.Key("counts");
      json.StartArray();
      for (std::size_t i = 0; i < example.text.size(); ++i) json.Int(example.counts[i]);
      json.EndArray();
      json.Member("counts_are", example.counts_are);
      break;
    case CastMethod::Trigrams:
      json.Member("upper", example.upper);
      json.Member("lower", example.lower);
      break;
    case CastMethod::Time:
    case CastMethod::Three:
    case CastMethod::One: break;  // the moment is all a cast from the date takes
  }
  json.EndObject();
}

}  // namespace

CasesCommand::CasesCommand(CLI::App& app) {
  cases_ = app.add_subcommand("cases", "the book's worked examples (例題): id, title, 本卦 → 變卦, moving line");
  cases_->add_option("--format", format_, "text (the default) or json")->check(CLI::IsMember({"text", "json"}));
}

int CasesCommand::Run(const CommandLineIo& io) const {
  io.out << (format_ == "json" ? CasesJson() + '\n' : CasesText());
  return kExitDone;
}

const WorkedExample* CaseNamed(std::string_view id) {
  const std::optional<std::u16string> wide = FromUtf8(id);
  return wide ? WorkedExampleById(*wide) : nullptr;
}

std::string CaseIds() {
  std::string ids;
  for (const WorkedExample& example : kWorkedExamples) {
    if (!ids.empty()) ids += ' ';
    AppendUtf8(ids, example.id);
  }
  return ids;
}

Result<HeadlessReading, Stop> ReadingOfCase(const WorkedExample& example) {
  MemoryWorksheet sheet;
  ReplayExample(sheet, example);
  if (!sheet.Messages().empty()) return Unexpected{Stop(sheet.Messages().front())};
  const Result<CastInput, NoCast> cast = LastCast(sheet);
  if (!cast) return Unexpected{Stop(kNothingToRead)};
  const Reading reading = ReadingOf(*cast);
  return HeadlessReading{std::move(sheet), reading};
}

std::string CasesJson() {
  JsonWriter json;
  json.StartArray();
  for (const WorkedExample& example : kWorkedExamples) {
    json.StartObject();
    json.Member("id", example.id);
    json.Member("title", example.title);
    WriteInputs(json, example);
    json.Member("primary", example.primary);
    json.Member("changed", example.changed);
    json.Member("mutual", example.mutual);
    json.Member("moving_line", std::int64_t{example.moving_line});
    json.EndObject();
  }
  json.EndArray();
  return std::string(json.Text());
}

std::string CasesText() {
  std::string text;
  for (const WorkedExample& example : kWorkedExamples) {
    for (const std::u16string_view column : {example.id, example.title}) {
      AppendUtf8(text, column);
      text += '\t';
    }
    AppendUtf8(text, HexagramSummary(example.primary, example.changed));
    text += '\t';
    text += std::to_string(example.moving_line);
    text += '\n';
  }
  return text;
}

}  // namespace qelvora
