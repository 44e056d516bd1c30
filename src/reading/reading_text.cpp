#include "reading/reading_text.h"

#include <cstddef>
#include <string_view>

#include "common/conversions.h"
#include "common/utf8.h"
#include "reading/reading_texts.h"

namespace qelvora {
namespace {

constexpr std::u16string_view kWideBlank = u"\u3000";  // as wide as a line's square

std::u16string Titled(std::u16string_view title, std::u16string_view text) {
  return std::u16string(title) + u":" + std::u16string(text);
}

// "天澤履（第10卦）"
std::u16string NameAndNumber(const ReadingHexagram& hexagram) {
  return std::u16string(hexagram.name) + u"（第" + NumberToText(hexagram.king_wen) + u"卦）";
}

std::u16string PlaceWord(TrigramPlace place) {
  return std::u16string(place == TrigramPlace::Upper ? kUpperTrigramWord : kLowerTrigramWord);
}

// "上卦 乾 金 相", without the strength when the month is not known.
std::u16string RoleText(const RoleTrigram& role) {
  std::u16string text = PlaceWord(role.place) + u' ' + TrigramAndElement(role.trigram);
  if (role.strength) text += u' ' + std::u16string(StrengthWord(*role.strength));
  return text;
}

// The three columns, top line first; each title is as wide as a line with
// its mark, and each column ends with a wide blank.
void AddDrawing(const Reading& reading, std::vector<std::u16string>& lines) {
  const std::u16string title_gap(3, kWideBlank[0]);
  lines.push_back(std::u16string(kPrimaryTitle) + title_gap + std::u16string(kMutualTitle) + title_gap +
                  std::u16string(kChangedTitle));
  for (int k = 6; k >= 1; --k) {
    const std::size_t index = static_cast<std::size_t>(k - 1);
    const bool moving = reading.moving_line.Value() == k;
    lines.push_back(std::u16string(LineText(reading.primary.lines[index])) +
                    std::u16string(moving ? kMovingMark : kWideBlank) + std::u16string(kWideBlank) +
                    std::u16string(LineText(reading.mutual.lines[index])) + std::u16string(kWideBlank) +
                    std::u16string(kWideBlank) + std::u16string(LineText(reading.changed.lines[index])));
  }
}

}  // namespace

std::u16string TrigramAndElement(const ElementTrigram& trigram) {
  return std::u16string{trigram.name, u' '} + std::u16string(ElementWord(trigram.element));
}

std::vector<TitledText> AnalysisRows(const Reading& reading) {
  std::vector<TitledText> rows;
  rows.reserve(7);
  rows.push_back({kBodyTitle, RoleText(reading.body)});
  rows.push_back({kUseTitle, RoleText(reading.use)});
  if (reading.month && reading.month_ruler) {
    rows.push_back({kMonthTitle, std::u16string{reading.month->Char(), u' '} +
                                     std::u16string(ElementWord(*reading.month_ruler))});
  } else {
    rows.push_back({kMonthTitle, std::u16string(kMonthUnknown)});
  }
  const Relations& relations = reading.relations;
  rows.push_back({kUseRelationTitle, std::u16string(UseRelationWord(relations.use))});
  rows.push_back({kMutualUpperTitle, TrigramAndElement(reading.mutual_upper) + u' ' +
                                         std::u16string(RelationWord(relations.mutual_upper))});
  rows.push_back({kMutualLowerTitle, TrigramAndElement(reading.mutual_lower) + u' ' +
                                         std::u16string(RelationWord(relations.mutual_lower))});
  rows.push_back({kChangedUseTitle,
                  TrigramAndElement(reading.changed_use) + u' ' + std::u16string(RelationWord(relations.changed))});
  return rows;
}

std::vector<std::u16string> ReadingLines(const Reading& reading) {
  std::vector<std::u16string> lines;
  lines.push_back(Titled(kPrimaryTitle, NameAndNumber(reading.primary)));
  lines.push_back(Titled(kMovingLineTitle, kLineNames[static_cast<std::size_t>(reading.moving_line.Value() - 1)]));
  lines.push_back(Titled(kMutualTitle, NameAndNumber(reading.mutual)));
  lines.push_back(Titled(kChangedTitle, NameAndNumber(reading.changed)));
  lines.push_back(Titled(kOppositeTitle, NameAndNumber(reading.opposite)));
  lines.push_back(Titled(kReversedTitle, NameAndNumber(reading.reversed)));
  AddDrawing(reading, lines);
  for (const TitledText& row : AnalysisRows(reading)) lines.push_back(Titled(row.title, row.text));
  return lines;
}

std::string ReadingTextUtf8(const Reading& reading) {
  std::string text;
  for (const std::u16string& line : ReadingLines(reading)) {
    text += ToUtf8(line);
    text += '\n';
  }
  return text;
}

}  // namespace qelvora
