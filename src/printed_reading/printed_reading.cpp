#include "printed_reading/printed_reading.h"

#include <chrono>
#include <cmath>
#include <cstddef>
#include <optional>

#include "calendar/convert_to_lunar.h"
#include "casting/cast_methods.h"
#include "classic_text/classic_text.h"
#include "common/conversions.h"
#include "moment/time_text.h"
#include "printed_reading/printed_reading_texts.h"
#include "reading/reading_texts.h"
#include "report/report_lines.h"
#include "solar_terms/solar_terms.h"
#include "worksheet/reading_moment.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kWideBlank = u"\u3000";

// The whole number a text holds, from lowest to highest; none otherwise.
std::optional<int> WholeNumber(std::u16string_view text, Separators separators, int lowest, int highest) {
  const Result<double> number = TextToDouble(text, separators);
  if (!number || *number != std::trunc(*number) || *number < lowest || *number > highest) return std::nullopt;
  return static_cast<int>(*number);
}

std::u16string Ascii(std::string_view text) { return std::u16string(text.begin(), text.end()); }

// "2023-04-05 23:07:09", or the fields as the report writes them when they are no moment.
std::u16string GregorianText(const Worksheet& sheet, const std::optional<Moment>& moment) {
  if (!moment) {
    return sheet.Text(Field::Text13) + u'/' + sheet.Text(Field::Text14) + u'/' + sheet.Text(Field::Text15) + u'/' +
           sheet.Text(Field::Text16) + u':' + sheet.Text(Field::Text18);
  }
  return Ascii(DateTimeText(moment->wall));
}

// "清明 2023-04-05 09:13", to the nearest minute as the companion window shows it.
std::u16string TermText(const SolarTerm& term) {
  return std::u16string(term.Name()) + u' ' + Ascii(InstantMinuteText(term.instant));
}

// The terms around the moment, compared to the second.
std::u16string SolarTermsText(const std::optional<Moment>& moment) {
  if (!moment) return std::u16string(kNoMoment);
  const std::optional<TermsAround> around = SolarTermsAround(moment->instant);
  if (!around) return std::u16string(kOutsideSolarTermYears);
  return std::u16string(kPreviousTerm) + u' ' + TermText(around->previous) + std::u16string(kWideBlank) +
         std::u16string(kNextTerm) + u' ' + TermText(around->next) + std::u16string(kChinaTime);
}

std::u16string PillarsText(const Worksheet& sheet) {
  const std::array<Field, 4> pillars{Field::Text1, Field::Text2, Field::Text3, Field::Text17};
  std::u16string text;
  for (std::size_t i = 0; i < pillars.size(); ++i) {
    if (i > 0) text += kWideBlank;
    text += std::u16string(InfoOf(pillars[i]).role) + u' ' + sheet.Text(pillars[i]);
  }
  return text;
}

// "時間取卦　下卦數 22　上卦數 21", with a cast by method's inputs after its
// name: "字占 西林寺 (6 8 9)　下卦數 …"; empty before the first cast.
std::u16string CastText(const Worksheet& sheet) {
  const Variables& vars = sheet.Vars();
  const std::optional<CastMethod> method = LastCastMethod(vars);
  if (!method) return {};
  std::u16string text(InfoOf(*method).name);
  if (*method != CastMethod::Numbers && *method != CastMethod::Time) text += u' ' + MethodInputsOf(vars);
  return text + std::u16string(kWideBlank) + std::u16string(kLowerNumber) + u' ' + sheet.Text(Combo1(0)) +
         std::u16string(kWideBlank) + std::u16string(kUpperNumber) + u' ' + sheet.Text(Combo1(1));
}

PrintedHexagram HexagramOf(std::u16string_view title, const ReadingHexagram& hexagram) {
  return {title,
          std::u16string(hexagram.name),
          std::u16string(u"第").append(NumberToText(hexagram.king_wen)).append(u"卦"),
          hexagram.lines,
          0,
          TrigramAndElement(ElementTrigramOf(hexagram.upper)),
          TrigramAndElement(ElementTrigramOf(hexagram.lower))};
}

// "用 巽 木 旺": a trigram of the primary hexagram with its role and its strength.
std::u16string RoleText(std::u16string_view title, const RoleTrigram& role) {
  std::u16string text = std::u16string(title) + u' ' + TrigramAndElement(role.trigram);
  if (role.strength) text += u' ' + std::u16string(StrengthWord(*role.strength));
  return text;
}

std::u16string Titled(std::u16string_view title, std::u16string_view name) {
  return std::u16string(title) + std::u16string(kWideBlank) + std::u16string(name);
}

}  // namespace

std::vector<TextSection> TextSectionsOf(const Reading& reading) {
  const HexagramText& primary = HexagramTextOf(reading.primary.king_wen);
  const LineOfText& line = LineTextOf(reading.primary.king_wen, reading.moving_line.Value());
  const HexagramText& changed = HexagramTextOf(reading.changed.king_wen);
  const HexagramText& mutual = HexagramTextOf(reading.mutual.king_wen);
  const auto passage = [](std::u16string_view label, std::u16string_view text) {
    return Passage{label, std::u16string(text)};
  };
  std::vector<TextSection> sections;
  sections.push_back({Titled(kPrimaryTitle, reading.primary.name),
                      {passage(kJudgementLabel, primary.judgement), passage(kTuanLabel, primary.tuan),
                       passage(kImageLabel, primary.image)}});
  sections.push_back({Titled(kMovingLineTitle, line.label),
                      {passage(kLineTextLabel, line.text), passage(kImageLabel, line.image)},
                      true});
  sections.push_back({Titled(kChangedTitle, reading.changed.name),
                      {passage(kJudgementLabel, changed.judgement), passage(kImageLabel, changed.image)}});
  sections.push_back({Titled(kMutualTitle, reading.mutual.name), {passage(kJudgementLabel, mutual.judgement)}});
  return sections;
}

std::u16string LunarDateText(std::u16string_view year, std::u16string_view month, std::u16string_view day) {
  if (year.empty() && month.empty() && day.empty()) return {};
  const bool leap = month.starts_with(kLeapMonthMark);
  const std::u16string_view month_number = month.substr(leap ? kLeapMonthMark.size() : 0);
  const std::optional<int> month_no = WholeNumber(month_number, {}, 1, 12);
  const std::optional<int> day_no = WholeNumber(day, {}, 1, 30);
  std::u16string text = std::u16string(year) + std::u16string(kYearWord);
  if (leap) text += kLeapWord;
  text += month_no ? kLunarMonthNames[static_cast<std::size_t>(*month_no - 1)] : month_number;
  text += day_no ? kLunarDayNames[static_cast<std::size_t>(*day_no - 1)] : day;
  return text;
}

PrintedReading PrintedReadingOf(const Worksheet& sheet, const Reading& reading) {
  PrintedReading page;
  page.question = sheet.Question();
  const std::optional<Moment> moment = MomentOf(sheet, Zone());
  page.moment = {
      {kGregorianCaption, GregorianText(sheet, moment)},
      {kLunarCaption, LunarDateText(sheet.Text(Field::Text10), sheet.Text(Field::Text11), sheet.Text(Field::Text12))},
      {kPillarsCaption, PillarsText(sheet)},
      {kVoidCaption, sheet.Text(Field::Text19)},
      {kSolarTermsCaption, SolarTermsText(moment)},
      {kCastCaption, CastText(sheet)},
  };
  page.out_of_date = sheet.AnyOutOfDate();

  page.chain = {HexagramOf(kPrimaryTitle, reading.primary), HexagramOf(kMutualTitle, reading.mutual),
                HexagramOf(kChangedTitle, reading.changed)};
  PrintedHexagram& primary = page.chain[0];
  primary.moving_line = reading.moving_line.Value();
  for (const auto& [role, title] : {std::pair{reading.body, kBodyTitle}, std::pair{reading.use, kUseTitle}}) {
    (role.place == TrigramPlace::Upper ? primary.upper : primary.lower) = RoleText(title, role);
  }
  page.others = {HexagramOf(kOppositeTitle, reading.opposite), HexagramOf(kReversedTitle, reading.reversed)};

  const std::size_t moving = static_cast<std::size_t>(reading.moving_line.Value() - 1);
  page.moving_line = std::u16string(kLineNames[moving]) + u"（" +
                     std::u16string(LineTextOf(reading.primary.king_wen, reading.moving_line.Value()).label) + u"）";
  page.analysis = AnalysisRows(reading);
  page.texts = TextSectionsOf(reading);
  return page;
}

}  // namespace qelvora
