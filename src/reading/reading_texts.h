#pragma once

// The fixed texts of the reading: the words for elements, strengths and
// relations, the labels of its text form, and the sentences that say why
// each conclusion holds.

#include <array>
#include <string_view>

#include "reading/five_elements.h"

namespace qelvora {

inline constexpr std::u16string_view kNothingToRead = u"尚未起卦";

// By Element: 木 火 土 金 水.
inline constexpr std::array<std::u16string_view, 5> kElementWords{u"木", u"火", u"土", u"金", u"水"};
// By Strength.
inline constexpr std::array<std::u16string_view, 5> kStrengthWords{u"旺", u"相", u"休", u"囚", u"死"};
// By Relation: the words of a relation wherever it stands.
inline constexpr std::array<std::u16string_view, 5> kRelationWords{u"比和", u"生體", u"剋體", u"體生", u"體剋"};
// By Relation: the relation of 用 to 體, said in full.
inline constexpr std::array<std::u16string_view, 5> kUseRelationWords{u"比和", u"用生體", u"用剋體", u"體生用",
                                                                      u"體剋用"};

constexpr std::u16string_view ElementWord(Element element) { return kElementWords[static_cast<int>(element)]; }
constexpr std::u16string_view StrengthWord(Strength strength) { return kStrengthWords[static_cast<int>(strength)]; }
constexpr std::u16string_view RelationWord(Relation relation) { return kRelationWords[static_cast<int>(relation)]; }
constexpr std::u16string_view UseRelationWord(Relation relation) {
  return kUseRelationWords[static_cast<int>(relation)];
}

// The traditional names of the six lines, bottom first.
inline constexpr std::array<std::u16string_view, 6> kLineNames{u"初爻", u"二爻", u"三爻", u"四爻", u"五爻", u"上爻"};

// Why: which trigram is 用 and which 體.
inline constexpr std::u16string_view kWhyUseLower = u"動爻在下卦，下卦為用";
inline constexpr std::u16string_view kWhyUseUpper = u"動爻在上卦，上卦為用";
inline constexpr std::u16string_view kWhyBodyUpper = u"上卦無動爻，上卦為體";
inline constexpr std::u16string_view kWhyBodyLower = u"下卦無動爻，下卦為體";

// Why: how the other hexagrams come from the primary one.
inline constexpr std::u16string_view kWhyMutual = u"本卦二至四爻為互卦下卦，三至五爻為互卦上卦";
inline constexpr std::u16string_view kWhyMutualOfChanged = u"乾坤無互，互其變卦：變卦二至四爻為互卦下卦，三至五爻為互卦上卦";
inline constexpr std::u16string_view kWhyChanged = u"本卦動爻陰陽互變，得變卦";
inline constexpr std::u16string_view kWhyOpposite = u"本卦六爻陰陽皆反，得錯卦";
inline constexpr std::u16string_view kWhyReversed = u"本卦上下顛倒，得綜卦";
inline constexpr std::u16string_view kWhyChangedUse = u"動爻只變用卦，體卦不變";

// Why: the element of a trigram, by Element.
inline constexpr std::array<std::u16string_view, 5> kWhyTrigramElement{u"震、巽屬木", u"離屬火", u"艮、坤屬土",
                                                                       u"乾、兌屬金", u"坎屬水"};
// Why: the element that rules the month, by Element.
inline constexpr std::array<std::u16string_view, 5> kWhyMonthRuler{u"寅卯月木當令", u"巳午月火當令",
                                                                   u"辰未戌丑月土當令", u"申酉月金當令",
                                                                   u"亥子月水當令"};
inline constexpr std::u16string_view kWhyMonthUnknown = u"月柱未定，不論旺衰";
// Why, under 土旺用事: the eighteen days before a 立, by SeasonOpening.
inline constexpr std::array<std::u16string_view, 4> kWhyEarthDays{u"立春前十八日土旺用事", u"立夏前十八日土旺用事",
                                                                  u"立秋前十八日土旺用事", u"立冬前十八日土旺用事"};
// Why, under 土旺用事: any other day rules by the element of its season, by
// Element; 土 is no season's element.
inline constexpr std::array<std::u16string_view, 5> kWhySeasonRuler{
    u"寅卯辰月木當令（土旺用事之日除外）", u"巳午未月火當令（土旺用事之日除外）", u"",
    u"申酉戌月金當令（土旺用事之日除外）", u"亥子丑月水當令（土旺用事之日除外）"};
// Why: a strength, by Strength.
inline constexpr std::array<std::u16string_view, 5> kWhyStrength{u"與當令之五行相同為旺", u"當令之五行生之為相",
                                                                 u"生當令之五行為休", u"剋當令之五行為囚",
                                                                 u"當令之五行剋之為死"};
// Why: a relation to the body, by Relation.
inline constexpr std::array<std::u16string_view, 5> kWhyRelation{u"與體卦五行相同為比和", u"其五行生體卦之五行",
                                                                 u"其五行剋體卦之五行", u"體卦之五行生其五行",
                                                                 u"體卦之五行剋其五行"};

// The labels of the text form.
inline constexpr std::u16string_view kPrimaryTitle = u"本卦";
inline constexpr std::u16string_view kMutualTitle = u"互卦";
inline constexpr std::u16string_view kChangedTitle = u"變卦";
inline constexpr std::u16string_view kOppositeTitle = u"錯卦";
inline constexpr std::u16string_view kReversedTitle = u"綜卦";
inline constexpr std::u16string_view kMovingLineTitle = u"動爻";
inline constexpr std::u16string_view kBodyTitle = u"體";
inline constexpr std::u16string_view kUseTitle = u"用";
inline constexpr std::u16string_view kMonthTitle = u"月令";
inline constexpr std::u16string_view kUseRelationTitle = u"體用";
inline constexpr std::u16string_view kMutualUpperTitle = u"互卦上卦";
inline constexpr std::u16string_view kMutualLowerTitle = u"互卦下卦";
inline constexpr std::u16string_view kChangedUseTitle = u"變卦用卦";
inline constexpr std::u16string_view kUpperTrigramWord = u"上卦";
inline constexpr std::u16string_view kLowerTrigramWord = u"下卦";
inline constexpr std::u16string_view kMonthUnknown = u"不明";
inline constexpr std::u16string_view kMovingMark = u"動";  // beside the moving line in the drawing

}  // namespace qelvora
