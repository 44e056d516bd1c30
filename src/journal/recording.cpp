// The recorded reading: a worksheet into the journal, and back.

#include "journal/recording.h"


#include "calendar/convert_to_lunar.h"
#include "casting/cast_commands.h"
#include "casting/cast_methods.h"
#include "common/utf8.h"
#include "journal/journal_messages.h"
#include "json/json.h"
#include "moment/system_clock.h"
#include "moment/time_text.h"
#include "schools/reading_under_rules.h"
#include "pillars/four_pillars.h"
#include "reading/reading.h"
#include "reading/reading_text.h"
#include "worksheet/memory_worksheet.h"
#include "worksheet/reading_captions.h"
#include "worksheet/reading_moment.h"
#include "worksheet/take_time.h"

namespace qelvora {
namespace {


constexpr std::u16string_view kNameClose = u"：";  // after a part's name or a field's role, before its text
// Around the name of the lunar date where it follows the moment: "　陰曆 ".
constexpr std::u16string_view kLunarOpen = u"　";
constexpr std::u16string_view kLunarClose = u" ";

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
              {"ChangedLineCode", ToUtf8(v.ChangedLineCode)},
              {"CastMethod", ToUtf8(v.CastMethod)},
              {"CastInputs", ToUtf8(v.CastInputs)},
              {"CastCounts", ToUtf8(v.CastCounts)}};
}

// Sets each variable the object holds with the right type; leaves the others.
void ReadVariables(const Json& json, Variables& v) {
  const auto text = [&](const char* name, std::u16string& to) {
    if (auto it = json.find(name); it != json.end() && it->is_string()) to = FromUtf8Lenient(it->get<std::string>());
  };
  const auto number = [&](const char* name, std::int16_t& to) {
    if (auto it = json.find(name); it != json.end() && it->is_number_integer()) {
      to = static_cast<std::int16_t>(it->get<std::int64_t>());
    }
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
  text("CastMethod", v.CastMethod);
  text("CastInputs", v.CastInputs);
  text("CastCounts", v.CastCounts);
}

Json HexagramJson(const ReadingHexagram& hexagram) {
  return Json{{"name", ToUtf8(hexagram.name)}, {"king_wen", hexagram.king_wen}};
}

// ---- The rules of a recording.

Json RulesJson(const Rules& rules) {
  Json json = Json::object();
  for (const RuleWords& words : AllRuleWords()) {
    const std::string key(words.name);
    if (words.key == RuleKey::Longitude) {
      json[key] = rules.longitude ? Json(*rules.longitude) : Json(nullptr);
    } else {
      json[key] = RuleValue(rules, words.key);
    }
  }
  return json;
}

// The rules an analysis of the current format keeps; none for an older shape,
// or for rules that this version cannot read back whole.
std::optional<RecordedRules> RecordedRulesIn(const Json& analysis) {
  if (!analysis.is_object()) return std::nullopt;
  const auto rules = analysis.find("rules");
  const auto entered = analysis.find("entered");
  if (rules == analysis.end() || !rules->is_object() || entered == analysis.end() || !entered->is_string()) {
    return std::nullopt;
  }
  const Result<WallTime, TimeTextError> wall = ParseIsoWall(entered->get<std::string>());
  if (!wall) return std::nullopt;
  RecordedRules recorded{Rules{}, *wall, std::nullopt};
  for (const RuleWords& words : AllRuleWords()) {
    const auto value = rules->find(std::string(words.name));
    if (value == rules->end() || value->is_null()) continue;  // a longitude not given
    const std::string text = value->is_number() ? DegreesText(value->get<double>())
                             : value->is_string() ? value->get<std::string>()
                                                  : std::string();
    if (SetRule(recorded.rules, words.key, text)) return std::nullopt;
  }
  if (const auto typed = analysis.find("typed"); typed != analysis.end() && typed->is_array() && typed->size() == 2 &&
                                                  (*typed)[0].is_string() && (*typed)[1].is_string()) {
    recorded.typed = std::array{FromUtf8Lenient((*typed)[0].get<std::string>()),
                                FromUtf8Lenient((*typed)[1].get<std::string>())};
  }
  return recorded;
}

// The worksheet's own rules at the moment its fields show, for a reading that kept no rules.
std::optional<RecordedRules> WorksheetRulesOf(const Worksheet& sheet) {
  const std::optional<Moment> moment = MomentOf(sheet, Zone());
  if (!moment) return std::nullopt;
  return RecordedRules{WorksheetRules(), moment->wall, std::nullopt};
}

std::optional<RecordedRules> RulesOf(const Json& analysis, const Worksheet& restored) {
  if (std::optional<RecordedRules> recorded = RecordedRulesIn(analysis)) return recorded;
  return WorksheetRulesOf(restored);
}

// The reading the worksheet shows under the rules it was cast with: 月令,
// earth and 乾坤 read at the instant entered.
std::optional<Reading> ReadingShown(const Worksheet& sheet, const std::optional<RecordedRules>& rules) {
  const Result<CastInput, NoCast> cast = LastCast(sheet);
  if (!cast) return std::nullopt;
  if (!rules) return ReadingOf(*cast);
  const Zone zone = Zone::Named(rules->rules.zone).value_or(Zone());
  return ReadingUnder(rules->rules, *cast, MomentFromWall(zone, rules->entered).instant);
}

// ---- The analysis.

// The analysis in the current format: the hexagrams of the last cast, when
// the worksheet shows one, the variables and the rules. The reading's text is
// not kept: it is the reading's, made again from these by the version reading it.
Json AnalysisJson(const Worksheet& sheet, const std::optional<Reading>& shown, const std::optional<RecordedRules>& rules) {
  Json analysis = Json::object();
  analysis["format"] = kAnalysisFormat;
  if (rules) {
    analysis["rules"] = RulesJson(rules->rules);
    analysis["entered"] = IsoWallText(rules->entered);
    if (rules->typed) analysis["typed"] = Json::array({ToUtf8((*rules->typed)[0]), ToUtf8((*rules->typed)[1])});
  }
  if (shown) {
    const Reading& reading = *shown;
    analysis["本卦"] = HexagramJson(reading.primary);
    analysis["動爻"] = reading.moving_line.Value();
    analysis["互卦"] = HexagramJson(reading.mutual);
    analysis["變卦"] = HexagramJson(reading.changed);
    analysis["錯卦"] = HexagramJson(reading.opposite);
    analysis["綜卦"] = HexagramJson(reading.reversed);
  }
  analysis["variables"] = VariablesJson(sheet.Vars());
  return analysis;
}

// The names alone, as the reading has them; without a cast, the fields, which hold them after a label.
std::u16string SummaryOf(const Worksheet& sheet, const std::optional<Reading>& shown) {
  return shown ? HexagramSummary(shown->primary.name, shown->changed.name)
               : HexagramSummary(sheet.Text(Field::Text20), sheet.Text(Field::Text21));
}

std::u16string NamesOf(const std::optional<Reading>& shown) {
  if (!shown) return {};
  return std::u16string(shown->primary.name) + u' ' + std::u16string(shown->mutual.name) + u' ' +
         std::u16string(shown->changed.name);
}

// "2023年閏2月15日": a leap month stands in Text11 as blanks before its number.
std::u16string LunarText(const Worksheet& sheet) { return LunarDateShown(sheet); }

// The fields' own moment, as they show it: a reading's fields keep no zone.
std::u16string MomentTextOf(const Worksheet& sheet) {
  const std::optional<Moment> moment = MomentOf(sheet, Zone());
  return moment ? MomentText(moment->wall) : std::u16string();
}

MemoryWorksheet WorksheetWith(const FieldTexts& fields) {
  MemoryWorksheet sheet;
  for (std::size_t i = 0; i < kFieldCount; ++i) sheet.SetText(kFieldTable[i].field, fields[i]);
  return sheet;
}

// The variables of a reading taken as the command line takes one, from a
// clock showing its moment, when that gives exactly its fields: by the date
// and hour, or by the two numbers it holds. For a recording that kept its
// fields but not its variables.
std::optional<Variables> ReplayedVariables(const FieldTexts& fields) {
  const std::optional<Moment> moment = MomentOf(WorksheetWith(fields), Zone());
  if (!moment) return std::nullopt;
  MemoryWorksheet by_time;
  by_time.SetClock(*moment);
  TakeSystemTime(by_time);
  ConvertToLunar(by_time);
  ComputeFourPillars(by_time);
  MemoryWorksheet by_numbers = by_time;
  CastFromDateAndHour(by_time);
  if (by_time.Texts() == fields) return by_time.Vars();
  by_numbers.SetText(Combo1(0), fields[IndexOf(Combo1(0))]);
  by_numbers.SetText(Combo1(1), fields[IndexOf(Combo1(1))]);
  CastFromChosenNumbers(by_numbers);
  if (by_numbers.Texts() == fields) return by_numbers.Vars();
  return std::nullopt;
}

// A reading loaded back shows the results it was recorded with, computed from
// the inputs recorded beside them: each result it holds is current, and no
// record of an earlier reading's results outlives the load.
void MarkRecordedResultsCurrent(Worksheet& sheet) {
  sheet.Results() = Freshness{};
  if (!sheet.Text(Field::Text10).empty()) sheet.Results().Completed(Computation::LunarDate, sheet);
  if (!sheet.Text(Field::Text1).empty()) sheet.Results().Completed(Computation::FourPillars, sheet);
  switch (LastCastMethod(sheet.Vars()).value_or(CastMethod::Numbers)) {
    case CastMethod::Numbers:
      if (sheet.Vars().NumberCastFlag == 1) sheet.Results().Completed(Computation::CastFromChosenNumbers, sheet);
      break;
    case CastMethod::Time: sheet.Results().Completed(Computation::CastFromDateAndHour, sheet); break;
    case CastMethod::Three:
    case CastMethod::Text: sheet.Results().Completed(Computation::CastByMethod, sheet); break;
    case CastMethod::One:
    case CastMethod::Trigrams: sheet.Results().Completed(Computation::CastByMethodAndHour, sheet); break;
  }
}

// The fields and the variables of a recording, into a worksheet; the rules it was cast under.
std::optional<RecordedRules> Restore(const FieldTexts& fields, std::string_view analysis_json, Worksheet& sheet) {
  for (std::size_t i = 0; i < kFieldCount; ++i) sheet.SetText(kFieldTable[i].field, fields[i]);
  Variables variables;
  const Json analysis = ParseJson(analysis_json).value_or(Json());
  if (const auto kept = analysis.is_object() ? analysis.find("variables") : analysis.end();
      kept != analysis.end() && kept->is_object()) {
    ReadVariables(*kept, variables);
  } else if (const std::optional<Variables> replayed = ReplayedVariables(fields)) {
    variables = *replayed;
  }
  sheet.Vars() = variables;
  MarkRecordedResultsCurrent(sheet);
  return RulesOf(analysis, sheet);
}

// Whether the hexagrams of an analysis in one of the shapes loading reads are
// those of `shown`: the names, King Wen numbers and moving line, whatever
// its text says (the text is the program's, and may read otherwise in another version).
bool SameHexagrams(const Json& given, const Reading& shown) {
  const bool window_shape = given.contains("variables");
  const auto hexagram = [&](const char* window_key, const char* line_key, const ReadingHexagram& expected) {
    const auto it = given.find(window_shape ? window_key : line_key);
    if (it == given.end() || !it->is_object()) return false;
    const auto name = it->find("name");
    const auto king_wen = it->find("king_wen");
    return name != it->end() && name->is_string() && name->get<std::string>() == ToUtf8(expected.name) &&
           king_wen != it->end() && king_wen->is_number_integer() && king_wen->get<int>() == expected.king_wen;
  };
  const Json* moving = nullptr;
  if (window_shape) {
    if (const auto it = given.find("動爻"); it != given.end()) moving = &*it;
  } else if (const auto cast = given.find("cast"); cast != given.end() && cast->is_object()) {
    if (const auto it = cast->find("moving_line"); it != cast->end()) moving = &*it;
  }
  return moving != nullptr && moving->is_number_integer() && moving->get<int>() == shown.moving_line.Value() &&
         hexagram("本卦", "primary", shown.primary) && hexagram("互卦", "mutual", shown.mutual) &&
         hexagram("變卦", "changed", shown.changed) && hexagram("錯卦", "opposite", shown.opposite) &&
         hexagram("綜卦", "reversed", shown.reversed);
}

}  // namespace

RecordingInstant RecordingInstantAt(RecordTime utc) {
  const WallTime local = SystemClockMoment(std::chrono::floor<std::chrono::seconds>(utc)).wall;
  return {utc, MomentText(local)};
}

RecordingInstant RecordingInstantNow() {
  return RecordingInstantAt(std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now()));
}

FieldTexts FieldsOf(const Worksheet& sheet) {
  FieldTexts texts;
  for (std::size_t i = 0; i < kFieldCount; ++i) texts[i] = sheet.Text(kFieldTable[i].field);
  return texts;
}

NewReading NewReadingOf(const Worksheet& sheet, const RecordingInstant& instant,
                        const std::optional<RecordedRules>& given) {
  const std::optional<RecordedRules> rules = given ? given : WorksheetRulesOf(sheet);
  const std::optional<Reading> shown = ReadingShown(sheet, rules);
  NewReading reading;
  reading.question = sheet.Question();
  reading.fields = FieldsOf(sheet);
  reading.summary = SummaryOf(sheet, shown);
  reading.analysis_json = WriteJson(AnalysisJson(sheet, shown, rules));
  reading.recorded_at = instant.utc;
  reading.recorded_local = instant.local;
  reading.moment = MomentTextOf(sheet);
  reading.lunar = LunarText(sheet);
  reading.names = NamesOf(shown);
  return reading;
}

JournalResult<RecordedReading> RecordReading(Journal& journal, const Worksheet& sheet, const RecordingInstant& instant,
                                             const BeforeConfirming& before) {
  return journal.Record(NewReadingOf(sheet, instant), before);
}

JournalResult<RecordedReading> RecordReading(Journal& journal, const Worksheet& sheet, const RecordingInstant& instant,
                                             const std::optional<RecordedRules>& rules,
                                             const BeforeConfirming& before) {
  return journal.Record(NewReadingOf(sheet, instant, rules), before);
}

std::optional<RecordedRules> RulesOfRecording(const RecordedReading& recorded) {
  return RulesOfReading(recorded.fields, recorded.analysis_json);
}

std::optional<RecordedRules> RulesOfReading(const FieldTexts& fields, std::string_view analysis_json) {
  MemoryWorksheet sheet;
  return Restore(fields, analysis_json, sheet);
}

void LoadIntoWorksheet(const RecordedReading& recorded, Worksheet& sheet) {
  Restore(recorded.fields, recorded.analysis_json, sheet);
  sheet.SetQuestion(recorded.row.question);
}

bool HasRole(const FieldInfo& field) { return field.role != field.name; }

std::u16string ReadingDetail(const RecordedReading& recorded, TextShown held_shown) {
  const ReadingSummary& row = recorded.row;
  std::u16string text;
  const auto held = [held_shown](std::u16string_view part) {
    return held_shown ? held_shown(part) : std::u16string(part);
  };
  const auto line = [&](std::u16string_view part) { text.append(part).append(u"\n"); };
  const auto named = [&](std::u16string_view name, std::u16string_view part) {
    return std::u16string(name).append(kNameClose).append(held(part));
  };
  line(named(kQuestionCaption, row.question));
  std::u16string moment = named(kMomentCaption, row.moment);
  if (!row.lunar.empty()) moment.append(kLunarOpen).append(kLunarCaption).append(kLunarClose).append(held(row.lunar));
  line(moment);
  line(named(kRecordedAtCaption, row.recorded_local));
  line(held(row.summary));
  MemoryWorksheet sheet;
  const std::optional<RecordedRules> rules = Restore(recorded.fields, recorded.analysis_json, sheet);
  if (rules) line(RulesLine(rules->rules));
  line({});
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (HasRole(kFieldTable[i])) line(named(kFieldTable[i].role, recorded.fields[i]));
  }
  if (const std::optional<Reading> shown = ReadingShown(sheet, rules)) {
    line({});
    for (const std::u16string& analysis_line : ReadingLines(*shown)) line(analysis_line);
  }
  line({});
  text.append(named(kNoteCaption, row.note));
  return text;
}

Result<CheckedReading, std::u16string_view> CheckReading(const FieldTexts& fields, std::string_view analysis_json,
                                                          std::u16string_view summary) {
  MemoryWorksheet sheet;
  const std::optional<RecordedRules> rules = Restore(fields, analysis_json, sheet);
  const std::optional<Reading> shown = ReadingShown(sheet, rules);
  if (SummaryOf(sheet, shown) != summary) return Unexpected{kSummaryDisagrees};
  if (analysis_json.empty()) {
    if (shown) return Unexpected{kAnalysisNotItsOwn};
  } else {
    const Result<Json, JsonError> given = ParseJson(analysis_json);
    const bool has_hexagrams = given && given->is_object() && (given->contains("本卦") || given->contains("primary"));
    if (!given || !given->is_object() || (shown ? !SameHexagrams(*given, *shown) : has_hexagrams)) {
      return Unexpected{kAnalysisNotItsOwn};
    }
  }
  return CheckedReading{WriteJson(AnalysisJson(sheet, shown, rules)),
                        {MomentTextOf(sheet), LunarText(sheet), NamesOf(shown)}};
}

ReadingTexts TextsOfReading(const FieldTexts& fields, std::string_view analysis_json) {
  MemoryWorksheet sheet;
  const std::optional<RecordedRules> rules = Restore(fields, analysis_json, sheet);
  return {MomentTextOf(sheet), LunarText(sheet), NamesOf(ReadingShown(sheet, rules))};
}

}  // namespace qelvora
