#include "app/journal_recording.h"

#include <QMessageBox>
#include <QTimeZone>
#include <nlohmann/json.hpp>

#include "app/qt_text.h"
#include "common/utf8.h"
#include "reading/reading.h"
#include "reading/reading_text.h"

namespace qelvora {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::u16string_view kMessageTitle = u"Qelvora";
constexpr std::u16string_view kStartBeside = u"要在同一資料夾另開新的占例簿「";  // then the new file's path
constexpr std::u16string_view kStartBesideClose = u"」嗎？";


// The values that outlive a click and that the report, the reading and the
// next cast read: recorded so that a reading loaded back behaves as it did.
Json VariablesJson(const Variables& v) {
  return Json{{"YearBranch", ToUtf8(v.YearBranch)},
              {"HourBranchNo", v.HourBranchNo},
              {"NumberCastFlag", v.NumberCastFlag},
              {"TimeCastFlag", v.TimeCastFlag},
              {"LunarYearNo", v.LunarYearNo},
              {"DayStem", ToUtf8(v.DayStem)},
              {"DayBranch", ToUtf8(v.DayBranch)},
              {"HourStem", ToUtf8(v.HourStem)},
              {"HourBranch", ToUtf8(v.HourBranch)},
              {"YearBranchNo", v.YearBranchNo},
              {"PrimaryHexagramName", ToUtf8(v.PrimaryHexagramName)},
              {"PrimaryLineCode", ToUtf8(v.PrimaryLineCode)},
              {"MovingLineNo", v.MovingLineNo},
              {"ChangedLineCode", ToUtf8(v.ChangedLineCode)}};
}

// Sets each variable the object holds with the right type; leaves the others.
void ReadVariables(const Json& json, Variables& v) {
  if (!json.is_object()) return;
  const auto text = [&](const char* name, std::u16string& to) {
    if (auto it = json.find(name); it != json.end() && it->is_string()) to = FromUtf8Lenient(it->get<std::string>());
  };
  const auto number = [&](const char* name, auto& to) {
    if (auto it = json.find(name); it != json.end() && it->is_number()) to = it->get<std::remove_reference_t<decltype(to)>>();
  };
  text("YearBranch", v.YearBranch);
  number("HourBranchNo", v.HourBranchNo);
  number("NumberCastFlag", v.NumberCastFlag);
  number("TimeCastFlag", v.TimeCastFlag);
  number("LunarYearNo", v.LunarYearNo);
  text("DayStem", v.DayStem);
  text("DayBranch", v.DayBranch);
  text("HourStem", v.HourStem);
  text("HourBranch", v.HourBranch);
  number("YearBranchNo", v.YearBranchNo);
  text("PrimaryHexagramName", v.PrimaryHexagramName);
  text("PrimaryLineCode", v.PrimaryLineCode);
  number("MovingLineNo", v.MovingLineNo);
  text("ChangedLineCode", v.ChangedLineCode);
}

Json HexagramJson(const ReadingHexagram& hexagram) {
  return Json{{"name", ToUtf8(hexagram.name)}, {"king_wen", hexagram.king_wen}};
}

// The analysis of the last cast, when the worksheet shows one, with the
// reading's text as the window and the command line show it.
Json AnalysisJson(const Worksheet& sheet, const std::optional<Reading>& last_cast) {
  Json analysis = Json::object();
  if (last_cast) {
    const Reading& reading = *last_cast;
    analysis["本卦"] = HexagramJson(reading.primary);
    analysis["動爻"] = reading.moving_line.Value();
    analysis["互卦"] = HexagramJson(reading.mutual);
    analysis["變卦"] = HexagramJson(reading.changed);
    analysis["錯卦"] = HexagramJson(reading.opposite);
    analysis["綜卦"] = HexagramJson(reading.reversed);
    Json lines = Json::array();
    for (const std::u16string& line : ReadingLines(reading)) lines.push_back(ToUtf8(line));
    analysis["text"] = std::move(lines);
  }
  analysis["variables"] = VariablesJson(sheet.Vars());
  return analysis;
}

// A reading loaded back shows the results it was recorded with, computed from
// the inputs recorded beside them: each result it holds is current, and no
// record of an earlier reading's results outlives the load.
void MarkRecordedResultsCurrent(Worksheet& sheet) {
  sheet.Results() = Freshness{};
  if (!sheet.Text(Field::Text10).empty()) sheet.Results().Completed(Computation::LunarDate, sheet);
  if (!sheet.Text(Field::Text1).empty()) sheet.Results().Completed(Computation::FourPillars, sheet);
  if (sheet.Vars().NumberCastFlag == 1) sheet.Results().Completed(Computation::CastFromChosenNumbers, sheet);
  if (sheet.Vars().TimeCastFlag == 1) sheet.Results().Completed(Computation::CastFromDateAndHour, sheet);
}

}  // namespace

RecordingMoment MomentOf(const QDateTime& time) {
  const auto milliseconds = std::chrono::milliseconds{time.toMSecsSinceEpoch()};
  return {RecordTime{milliseconds},
          time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdU16String()};
}

NewReading NewReadingOf(const Worksheet& sheet, std::u16string_view question, const RecordingMoment& moment) {
  NewReading reading;
  reading.question = std::u16string(question);
  reading.fields = FieldsOf(sheet);
  std::optional<Reading> analysis;
  if (const auto cast = LastCast(sheet)) analysis = ReadingOf(*cast);
  // The names alone, as the reading has them; the fields hold them after a label.
  reading.summary = analysis ? HexagramSummary(analysis->primary.name, analysis->changed.name)
                             : HexagramSummary(sheet.Text(Field::Text20), sheet.Text(Field::Text21));
  reading.analysis_json = AnalysisJson(sheet, analysis).dump(-1, ' ', false, Json::error_handler_t::replace);
  reading.recorded_at = moment.utc;
  reading.recorded_local = moment.local;
  return reading;
}

JournalResult<RecordedReading> RecordCurrentReading(Journal& journal, const Worksheet& sheet,
                                                    std::u16string_view question, const RecordingMoment& moment) {
  return journal.Record(NewReadingOf(sheet, question, moment));
}

void LoadIntoWorksheet(const RecordedReading& recorded, Worksheet& sheet) {
  for (std::size_t i = 0; i < kFieldCount; ++i) sheet.SetText(kFieldTable[i].field, recorded.fields[i]);
  const Json analysis = Json::parse(recorded.analysis_json, nullptr, false);
  if (analysis.is_object()) {
    if (auto variables = analysis.find("variables"); variables != analysis.end()) ReadVariables(*variables, sheet.Vars());
  }
  sheet.SetQuestion(recorded.row.question);
  MarkRecordedResultsCurrent(sheet);
}

JournalResult<std::filesystem::path> DefaultJournalFile() { return DefaultJournalPath(ProcessEnvironment()); }

std::optional<Journal> OpenJournalForWindow(const std::filesystem::path& file, const AskYesNo& ask, const Tell& tell) {
  auto journal = Journal::Open(file);
  if (journal) return std::move(journal).value();
  const JournalFailure failure = journal.error();
  const bool kept = failure.kind == JournalError::NotAJournal || failure.kind == JournalError::Damaged ||
                    failure.kind == JournalError::NewerVersion;
  if (!kept) {
    tell(Q(failure.message));
    return std::nullopt;
  }
  return OfferJournalBeside(file, failure, ask, tell);
}

std::optional<Journal> OfferJournalBeside(const std::filesystem::path& taken, const JournalFailure& failure,
                                          const AskYesNo& ask, const Tell& tell) {
  const std::filesystem::path beside = FreeJournalPathBeside(taken);
  const QString question = Q(failure.message) + QStringLiteral("\n") + Q(kStartBeside) +
                           Q(beside.u16string()) + Q(kStartBesideClose);
  if (!ask(question)) return std::nullopt;
  auto fresh = Journal::Open(beside);
  if (!fresh) {
    tell(Q(fresh.error().message));
    return std::nullopt;
  }
  return std::move(fresh).value();
}

AskYesNo AskWithBox(QWidget* parent) {
  return [parent](const QString& question) {
    return QMessageBox::question(parent, Q(kMessageTitle), question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  };
}

Tell TellWithBox(QWidget* parent) {
  return [parent](const QString& message) {
    QMessageBox box(QMessageBox::NoIcon, Q(kMessageTitle), message, QMessageBox::Ok, parent);
    box.exec();
  };
}

}  // namespace qelvora
