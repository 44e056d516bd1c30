#include "cli/reading_json.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "calendar/convert_to_lunar.h"
#include "casting/cast_methods.h"
#include "cli/reading_classic.h"
#include "common/conversions.h"
#include "common/utf8.h"
#include "moment/time_text.h"
#include "reading/reading_text.h"
#include "schools/number_order.h"
#include "session/comparison_text.h"
#include "settings/rules.h"
#include "reading/reading_texts.h"
#include "report/report_lines.h"
#include "solar_terms/solar_terms.h"
#include "worksheet/reading_moment.h"

namespace qelvora {
namespace {

// The value of a text of one to nine ASCII digits, as TextToLong reads it
// but at once: most number fields of a reading hold one.
std::optional<int> PlainDigits(std::u16string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  return value;
}

// The writer with the worksheet's kinds of values: texts, and fields that
// hold a number or, failing that, a text.
class JsonOut {
 public:
  explicit JsonOut(JsonWriter& writer) : writer_(writer) {}

  void Text(std::string_view key, std::u16string_view text) { writer_.Member(key, text); }
  void Ascii(std::string_view key, std::string_view text) { writer_.Member(key, text); }
  void Int(std::string_view key, int value) { writer_.Member(key, std::int64_t{value}); }
  void Int64(std::string_view key, std::int64_t value) { writer_.Member(key, value); }
  void Double(std::string_view key, double value) {
    writer_.Key(key);
    writer_.Double(value);
  }
  void NumberOrText(std::string_view key, std::u16string_view text) {
    if (const std::optional<int> number = PlainDigits(text)) {
      writer_.Member(key, std::int64_t{*number});
    } else if (const Result<std::int32_t> number = TextToLong(text)) {
      writer_.Member(key, std::int64_t{*number});
    } else {
      writer_.Member(key, text);  // a field that holds no number keeps its text
    }
  }
  // A field's text read where the worksheet in memory keeps it, not copied out.
  void TextIn(std::string_view key, const MemoryWorksheet& sheet, Field field) {
    Text(key, sheet.Texts()[IndexOf(field)]);
  }
  void NumberIn(std::string_view key, const MemoryWorksheet& sheet, Field field) {
    NumberOrText(key, sheet.Texts()[IndexOf(field)]);
  }
  void Bool(std::string_view key, bool value) {
    writer_.Key(key);
    writer_.Bool(value);
  }
  void Null(std::string_view key) {
    writer_.Key(key);
    writer_.Null();
  }
  // A word of a constant table.
  void Word(std::string_view key, std::u8string_view word) { writer_.Member(key, word); }
  void Texts(std::string_view key, std::span<const std::u8string_view> texts) {
    writer_.Key(key);
    writer_.Strings(texts);
  }
  // An array of fields' words, each a number where it is one.
  void NumbersOrTexts(std::string_view key, const std::vector<std::u16string_view>& words) {
    writer_.Key(key);
    writer_.StartArray();
    for (const std::u16string_view word : words) {
      if (const Result<std::int32_t> number = TextToLong(word)) {
        writer_.Int(*number);
      } else {
        writer_.String(word);
      }
    }
    writer_.EndArray();
  }
  void ClassicTexts(const Reading& reading) { WriteClassicTexts(writer_, reading); }
  void StartArray(std::string_view key) {
    writer_.Key(key);
    writer_.StartArray();
  }
  void EndArray() { writer_.EndArray(); }
  void StartObject() { writer_.StartObject(); }
  void StartObject(std::string_view key) { writer_.StartObject(key); }
  void EndObject() { writer_.EndObject(); }

 private:
  JsonWriter& writer_;
};

// The words of a constant table in UTF-8, encoded once: a reading writes
// thirty lines and a dozen words.
template <std::size_t N>
std::array<std::u8string, N> Utf8Words(const std::array<std::u16string_view, N>& words) {
  std::array<std::u8string, N> encoded;
  for (std::size_t i = 0; i < N; ++i) {
    const std::string utf8 = ToUtf8(words[i]);
    encoded[i].assign(utf8.begin(), utf8.end());
  }
  return encoded;
}

struct Utf8Tables {
  std::array<std::u8string, 2> lines = Utf8Words(std::array{LineText(Line::Yin), LineText(Line::Yang)});
  std::array<std::u8string, 5> elements = Utf8Words(kElementWords);
  std::array<std::u8string, 5> strengths = Utf8Words(kStrengthWords);
  std::array<std::u8string, 5> relations = Utf8Words(kRelationWords);
};

const Utf8Tables& Utf8Of() {
  static const Utf8Tables tables;
  return tables;
}

template <class Enum>
constexpr std::size_t At(Enum value) {
  return static_cast<std::size_t>(value);
}

void WriteHexagram(JsonOut& json, std::string_view key, const ReadingHexagram& hexagram) {
  json.StartObject(key);
  json.Text("name", hexagram.name);
  json.Int("king_wen", hexagram.king_wen);
  std::array<std::u8string_view, 6> lines;
  for (std::size_t i = 0; i < lines.size(); ++i) lines[i] = Utf8Of().lines[At(hexagram.lines[i])];  // bottom first
  json.Texts("lines", lines);
  json.EndObject();
}

void WriteRole(JsonOut& json, std::string_view key, const RoleTrigram& role) {
  json.StartObject(key);
  json.Text("trigram", std::u16string_view(&role.trigram.name, 1));
  json.Word("element", Utf8Of().elements[At(role.trigram.element)]);
  if (role.strength) {
    json.Word("strength", Utf8Of().strengths[At(*role.strength)]);
  } else {
    json.Null("strength");  // the month is not known
  }
  json.EndObject();
}

void WriteTerm(JsonOut& json, std::string_view key, const SolarTerm& term) {
  json.StartObject(key);
  json.Text("name", term.Name());
  json.Ascii("instant", InstantSecondsText(term.instant));
  json.EndObject();
}

// ---- What a reading under the rules adds: its rules, its moments, its 月令
// and its numbers as typed.

void WriteRulesAndMoment(JsonOut& json, const RuledView& ruled) {
  json.StartObject("rules");
  for (const RuleWords& words : AllRuleWords()) {
    if (words.key == RuleKey::Strokes) continue;  // a 字占's counts are in its "cast"
    if (words.key == RuleKey::Longitude) {
      if (ruled.rules.longitude) {
        json.Double(words.name, *ruled.rules.longitude);
      } else {
        json.Null(words.name);
      }
    } else {
      json.Ascii(words.name, RuleValue(ruled.rules, words.key));
    }
  }
  json.EndObject();
  const ReadingMoments& moments = ruled.under.moments;
  json.StartObject("moment");
  json.Ascii("entered", IsoWallText(moments.entered.wall));
  json.Ascii("standard", IsoWallText(moments.standard));
  if (moments.solar) {
    json.Ascii("solar", IsoWallText(*moments.solar));
  } else {
    json.Null("solar");
  }
  json.Ascii("used", IsoWallText(moments.used.wall));
  json.EndObject();
}

void WriteMonthCommand(JsonOut& json, const RuledView& ruled) {
  const Reading& reading = ruled.under.reading;
  json.StartObject("month_command");
  if (const std::optional<Branch> branch = ruled.under.month_command) {
    const char16_t name = branch->Char();
    json.Text("branch", std::u16string_view(&name, 1));
  } else {
    json.Null("branch");
  }
  if (reading.month_ruler) {
    json.Word("element", Utf8Of().elements[At(*reading.month_ruler)]);
  } else {
    json.Null("element");
  }
  json.Ascii("by", RuleValue(ruled.rules, RuleKey::MonthCommand));
  json.EndObject();
}

// A number as typed, as a JSON number of its value (2.5 stays 2.5, 007 is 7);
// a text that is none stays a text.
void WriteTyped(JsonOut& json, std::string_view key, std::u16string_view typed) {
  const Result<double> value = TextToDouble(typed);
  if (!value) {
    json.Text(key, typed);
  } else if (const double whole = std::trunc(*value); whole == *value && std::fabs(whole) < 9.0e15) {
    json.Int64(key, static_cast<std::int64_t>(whole));
  } else {
    json.Double(key, *value);
  }
}

// ---- 流派對照 and 邊界, with --compare.

void WriteChanges(JsonOut& json, const std::vector<ReadingPart>& changes) {
  std::array<std::u8string_view, kReadingPartWords.size()> keys;
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const std::string_view key = kReadingPartWords[At(changes[i])].key;
    keys[i] = std::u8string_view(reinterpret_cast<const char8_t*>(key.data()), key.size());
  }
  json.Texts("changes", std::span(keys.data(), changes.size()));
}

void WriteFactsPillars(JsonOut& json, const ReadingFacts& facts) {
  json.StartObject("pillars");
  json.Text("year", facts.pillars[0]);
  json.Text("month", facts.pillars[1]);
  json.Text("day", facts.pillars[2]);
  json.Text("hour", facts.pillars[3]);
  json.EndObject();
}

// The cast of another reading of the same inputs, its numbers as typed
// when it took two (typed, placed by that reading's number order).
void WriteFactsCast(JsonOut& json, const ReadingFacts& facts,
                    const std::optional<TrigramNumbers<std::u16string_view>>& typed) {
  json.StartObject("cast");
  json.Ascii("method", facts.by_numbers ? "numbers" : "time");
  if (typed && facts.by_numbers) {
    WriteTyped(json, "lower_number", typed->lower);
    WriteTyped(json, "upper_number", typed->upper);
  } else {
    json.NumberOrText("lower_number", facts.lower_number);
    json.NumberOrText("upper_number", facts.upper_number);
  }
  json.Int("moving_line", facts.reading.moving_line.Value());
  json.EndObject();
}

void WriteSchools(JsonOut& json, const RuledView& ruled, const std::vector<OtherSchool>& schools) {
  json.StartArray("schools");
  for (const OtherSchool& school : schools) {
    Rules other = ruled.rules;
    SetRule(other, school.rule, school.choice->word);  // a word of the rule's own choices, which sets
    json.StartObject();
    json.Ascii("rule", WordsOf(school.rule).name);
    json.Ascii("choice", school.choice->word);
    WriteChanges(json, school.changes);
    if (!school.facts) {
      json.Text("refused", school.refused);
    } else {
      const ReadingFacts& facts = *school.facts;
      WriteFactsPillars(json, facts);
      WriteHexagram(json, "primary", facts.reading.primary);
      WriteHexagram(json, "mutual", facts.reading.mutual);
      WriteHexagram(json, "changed", facts.reading.changed);
      WriteRole(json, "body", facts.reading.body);
      WriteRole(json, "use", facts.reading.use);
      WriteFactsCast(json, facts, TypedInPlace(ruled, other.number_order));
    }
    json.EndObject();
  }
  json.EndArray();
}

void WriteBoundaries(JsonOut& json, const RuledView& ruled, const std::vector<Boundary>& boundaries) {
  json.StartArray("boundaries");
  for (const Boundary& boundary : boundaries) {
    json.StartObject();
    json.Ascii("kind", kBoundaryKindWords[At(boundary.kind)]);
    json.Text("name", boundary.name);
    json.Ascii("instant", IsoText(boundary.at));
    json.Double("minutes", static_cast<double>(boundary.from_moment.count()) / 60.0);
    WriteChanges(json, boundary.changes);
    WriteFactsPillars(json, boundary.other_side);
    WriteHexagram(json, "primary", boundary.other_side.reading.primary);
    WriteHexagram(json, "changed", boundary.other_side.reading.changed);
    WriteFactsCast(json, boundary.other_side, TypedInPlace(ruled, ruled.rules.number_order));
    json.EndObject();
  }
  json.EndArray();
}

// ---- The reading's own keys.

// The words of a method's kept inputs, which a blank parts: "3 5 8", "乾 東南".
std::vector<std::u16string_view> InputWords(std::u16string_view inputs) {
  std::vector<std::u16string_view> words;
  while (!inputs.empty()) {
    const std::size_t blank = std::min(inputs.find(u' '), inputs.size());
    words.push_back(inputs.substr(0, blank));
    inputs.remove_prefix(std::min(blank + 1, inputs.size()));
  }
  return words;
}

// The inputs of a cast by one of the four methods beside the worksheet's, as
// the variables keep them.
void WriteMethodInputs(JsonOut& json, CastMethod method, const Variables& vars) {
  switch (method) {
    case CastMethod::Three:
    case CastMethod::One: json.NumbersOrTexts("numbers", InputWords(vars.CastInputs)); break;
    case CastMethod::Text:
      json.Text("text", vars.CastInputs);
      json.NumbersOrTexts("counts", InputWords(vars.CastCounts));
      break;
    case CastMethod::Trigrams: {
      const std::vector<std::u16string_view> trigrams = InputWords(vars.CastInputs);
      json.Text("upper", trigrams.empty() ? u"" : trigrams.front());
      json.Text("lower", trigrams.size() < 2 ? u"" : trigrams[1]);
      break;
    }
    case CastMethod::Numbers:
    case CastMethod::Time: break;  // their numbers are the trigrams' own
  }
}

void WriteCast(JsonOut& json, const MemoryWorksheet& sheet, const Reading& reading, const RuledView* ruled) {
  const CastMethod method = LastCastMethod(sheet.Vars()).value_or(CastMethod::Time);
  json.StartObject("cast");
  json.Text("method", InfoOf(method).id);
  WriteMethodInputs(json, method, sheet.Vars());
  const auto typed = ruled ? TypedInPlace(*ruled, ruled->rules.number_order) : std::nullopt;
  if (typed && method == CastMethod::Numbers) {
    WriteTyped(json, "lower_number", typed->lower);
    WriteTyped(json, "upper_number", typed->upper);
  } else {
    json.NumberIn("lower_number", sheet, Combo1(0));
    json.NumberIn("upper_number", sheet, Combo1(1));
  }
  json.Int("moving_line", reading.moving_line.Value());
  json.EndObject();
}

void WriteReading(JsonOut& json, const MemoryWorksheet& sheet, const Reading& reading, bool with_texts,
                  const RuledView* ruled = nullptr, const Comparison* compared = nullptr) {
  json.StartObject();
  if (ruled) WriteRulesAndMoment(json, *ruled);

  json.StartObject("solar");
  json.NumberIn("year", sheet, Field::Text13);
  json.NumberIn("month", sheet, Field::Text14);
  json.NumberIn("day", sheet, Field::Text15);
  json.NumberIn("hour", sheet, Field::Text16);
  json.TextIn("minute_second", sheet, Field::Text18);
  json.EndObject();

  // A leap month stands in Text11 as blanks before its number.
  json.StartObject("lunar");
  const std::u16string& month = sheet.Texts()[IndexOf(Field::Text11)];
  const bool leap = month.starts_with(kLeapMonthMark);
  json.NumberIn("year", sheet, Field::Text10);
  json.NumberOrText("month", std::u16string_view(month).substr(leap ? kLeapMonthMark.size() : 0));
  json.NumberIn("day", sheet, Field::Text12);
  json.Bool("leap", leap);
  const auto& texts = sheet.Texts();
  json.Text("text", LunarDateShown(texts[IndexOf(Field::Text10)], month, texts[IndexOf(Field::Text12)]));
  json.EndObject();

  json.StartObject("pillars");
  json.TextIn("year", sheet, Field::Text1);
  json.TextIn("month", sheet, Field::Text2);
  json.TextIn("day", sheet, Field::Text3);
  json.TextIn("hour", sheet, Field::Text17);
  json.EndObject();
  json.TextIn("void", sheet, Field::Text19);

  WriteCast(json, sheet, reading, ruled);

  WriteHexagram(json, "primary", reading.primary);
  WriteHexagram(json, "mutual", reading.mutual);
  WriteHexagram(json, "changed", reading.changed);
  WriteHexagram(json, "opposite", reading.opposite);
  WriteHexagram(json, "reversed", reading.reversed);
  WriteRole(json, "body", reading.body);
  WriteRole(json, "use", reading.use);

  json.StartObject("relations");
  json.Word("use", Utf8Of().relations[At(reading.relations.use)]);
  json.Word("mutual_upper", Utf8Of().relations[At(reading.relations.mutual_upper)]);
  json.Word("mutual_lower", Utf8Of().relations[At(reading.relations.mutual_lower)]);
  json.Word("changed", Utf8Of().relations[At(reading.relations.changed)]);
  json.EndObject();
  if (ruled) WriteMonthCommand(json, *ruled);

  // The solar terms and the pillars they give reach only over 1900 to 2100,
  // looked up to the second of the reading's instant.
  const std::optional<Moment> moment = ruled ? ruled->under.moments.used : MomentOf(sheet, Zone());
  if (const std::optional<TermsAround> terms = moment ? SolarTermsAround(moment->instant) : std::nullopt) {
    const SolarPillarSet solar_pillars = SolarPillars(*moment, *terms);
    json.StartObject("solar_terms");
    WriteTerm(json, "previous", terms->previous);
    WriteTerm(json, "next", terms->next);
    json.EndObject();
    json.StartObject("solar_pillars");
    json.Text("year", solar_pillars.year);
    json.Text("month", solar_pillars.month);
    json.Text("day", solar_pillars.day);
    json.Text("hour", solar_pillars.hour);
    json.EndObject();
  }
  if (compared && ruled) {
    WriteSchools(json, *ruled, compared->schools);
    WriteBoundaries(json, *ruled, compared->boundaries);
  }
  if (with_texts) json.ClassicTexts(reading);
  json.EndObject();
}

}  // namespace

std::string_view ReadingJsonWriter::Write(const MemoryWorksheet& sheet, const Reading& reading) {
  json_.Clear();
  JsonOut json(json_);
  WriteReading(json, sheet, reading, with_texts_);
  return json_.Text();
}

std::string_view ReadingJsonWriter::Write(const RuledView& ruled, const Comparison* compared) {
  json_.Clear();
  JsonOut json(json_);
  WriteReading(json, ruled.sheet, ruled.under.reading, with_texts_, &ruled, compared);
  return json_.Text();
}

std::string ReadingToJson(const HeadlessReading& reading, bool with_texts) {
  return std::string(ReadingJsonWriter(with_texts).Write(reading));
}

namespace {

void AppendReadingText(std::string& text, const MemoryWorksheet& sheet, const Reading& reading) {
  // The report's rows, but a leap month shown as a reader writes it rather
  // than by the field's four blanks.
  MemoryWorksheet shown = sheet;
  shown.SetText(Field::Text11, LunarMonthShown(sheet.Text(Field::Text11)));
  for (const std::u16string& line : ReportLines(shown)) {
    AppendUtf8(text, line);
    text += '\n';
  }
  text += '\n';
  text += ReadingTextUtf8(reading);
  text += ClassicTextLines(reading);
}

}  // namespace

std::string ReadingToText(const HeadlessReading& headless) {
  std::string text;
  AppendReadingText(text, headless.sheet, headless.reading);
  return text;
}

std::string ReadingToText(const RuledView& ruled, const Comparison* compared) {
  std::string text;
  AppendUtf8(text, RulesLine(ruled.rules));
  text += '\n';
  AppendReadingText(text, ruled.sheet, ruled.under.reading);
  if (compared) AppendUtf8(text, ComparisonLines(*compared));
  return text;
}

}  // namespace qelvora
