#pragma once

// The worked examples (例題) of the method's classical book: for each, the
// inputs as the book gives them, and the book's own reading of them: the
// primary hexagram, its moving line, the mutual and the changed hexagram,
// and what it judged, said in a line of our own.
//
// The book's first five examples take their numbers first and the trigrams
// from them (先天): from the year branch, the lunar month and day and the
// hour, from counted knocks, from a text. The last five take the trigrams
// first (後天), from what was seen and from the direction it came from, and
// add the hour for the moving line.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

#include "casting/cast_methods.h"

namespace qelvora {

// When the book says the example was cast; a part it does not give is empty or 0.
struct BookMoment {
  std::u16string_view year_branch = u"";
  int lunar_month = 0;
  int lunar_day = 0;
  std::u16string_view day_pillar = u"";
  std::u16string_view hour_branch = u"";
};

struct WorkedExample {
  std::u16string_view id;     // as the command line names it
  std::u16string_view title;  // as the book heads it
  CastMethod method;
  BookMoment moment = {};
  // numbers: the two counts, the first heard the upper trigram's.
  int upper_number = 0;
  int lower_number = 0;
  // text: the characters, the book's count of each, and what it counts.
  std::u16string_view text = u"";
  std::array<int, 6> counts = {};
  std::u16string_view counts_are = u"";
  // trigrams: as the book takes them, by name or by direction.
  std::u16string_view upper = u"";
  std::u16string_view lower = u"";
  // The book's reading.
  std::u16string_view primary;
  int moving_line;  // 1 (bottom) to 6 (top)
  std::u16string_view mutual;
  std::u16string_view changed;
  std::u16string_view judgement;
};

inline constexpr std::array<WorkedExample, 10> kWorkedExamples{{
    {.id = u"plum-blossom", .title = u"觀梅占", .method = CastMethod::Time,
     .moment = {.year_branch = u"辰", .lunar_month = 12, .lunar_day = 17, .hour_branch = u"申"},
     .primary = u"澤火革", .moving_line = 1, .mutual = u"天風姤", .changed = u"澤山咸",
     .judgement = u"明晚有女子攀折梅花，園丁追趕，女子受驚墜地傷了腿；兌金受離火所克，幸而變艮土生金，傷而不危。"},
    {.id = u"peony", .title = u"牡丹占", .method = CastMethod::Time,
     .moment = {.year_branch = u"巳", .lunar_month = 3, .lunar_day = 16, .hour_branch = u"卯"},
     .primary = u"天風姤", .moving_line = 5, .mutual = u"乾為天", .changed = u"火風鼎",
     .judgement = u"牡丹明日午時將被馬踐踏毀壞：巽木為體，乾金克之，互卦又是重乾。"},
    {.id = u"night-knock", .title = u"鄰夜扣門借物占", .method = CastMethod::Numbers,
     .moment = {.hour_branch = u"酉"}, .upper_number = 1, .lower_number = 5,
     .primary = u"天風姤", .moving_line = 4, .mutual = u"乾為天", .changed = u"巽為風",
     .judgement = u"冬夜鄰人扣門一聲又五聲來借物：卦象是金短木長之器，理當是鋤，但夜裡借來劈柴，必是斧頭。"},
    {.id = u"today", .title = u"今日動靜如何", .method = CastMethod::Text,
     .text = u"今日動靜如何", .counts = {1, 4, 3, 3, 1, 1}, .counts_are = u"聲調：平一、上二、去三、入四",
     .primary = u"地風升", .moving_line = 1, .mutual = u"雷澤歸妹", .changed = u"地天泰",
     .judgement = u"今日會有人相邀吃飯，客人不多，酒不至醉，席上不過黍米和雞。"},
    {.id = u"temple-sign", .title = u"西林寺牌額", .method = CastMethod::Text,
     .text = u"西林寺", .counts = {7, 8, 6}, .counts_are = u"筆畫：西作七畫",
     .primary = u"山水蒙", .moving_line = 3, .mutual = u"地雷復", .changed = u"山風蠱",
     .judgement = u"寺是純陽之人所居，卦中卻陰爻成群，體卦艮土又受震巽之木所克，主有陰人之禍；宜在林字添上兩勾。"},
    {.id = u"old-man", .title = u"老人有憂色占", .method = CastMethod::Trigrams,
     .moment = {.day_pillar = u"己丑", .hour_branch = u"卯"}, .upper = u"乾", .lower = u"東南",
     .primary = u"天風姤", .moving_line = 4, .mutual = u"乾為天", .changed = u"巽為風",
     .judgement = u"老人往巽方而去，面帶憂色：巽木為體受乾金所克，爻辭又說包无魚，五日內有大禍，後果赴宴時被魚骨鯁死。"},
    {.id = u"young-man", .title = u"少年有喜色占", .method = CastMethod::Trigrams,
     .moment = {.day_pillar = u"壬申", .hour_branch = u"午"}, .upper = u"艮", .lower = u"南",
     .primary = u"山火賁", .moving_line = 5, .mutual = u"雷水解", .changed = u"風火家人",
     .judgement = u"少年從離方而來，喜形於色：十七日內將有下聘議婚之喜。"},
    {.id = u"ox", .title = u"牛哀鳴占", .method = CastMethod::Trigrams,
     .moment = {.day_pillar = u"癸卯", .hour_branch = u"午"}, .upper = u"坤", .lower = u"北",
     .primary = u"地水師", .moving_line = 3, .mutual = u"地雷復", .changed = u"地風升",
     .judgement = u"牛在坎方悲鳴：二十一日內此牛將被人買去宰殺。"},
    {.id = u"rooster", .title = u"雞悲鳴占", .method = CastMethod::Trigrams,
     .moment = {.day_pillar = u"甲申", .hour_branch = u"卯"}, .upper = u"巽", .lower = u"西北",
     .primary = u"風天小畜", .moving_line = 4, .mutual = u"火澤睽", .changed = u"乾為天",
     .judgement = u"雞在乾方悲鳴：十日內此雞將被烹煮，後果有客來而殺雞待客。"},
    {.id = u"dry-branch", .title = u"枯枝墜地占", .method = CastMethod::Trigrams,
     .moment = {.day_pillar = u"戊子", .hour_branch = u"辰"}, .upper = u"離", .lower = u"西",
     .primary = u"火澤睽", .moving_line = 4, .mutual = u"水火既濟", .changed = u"山澤損",
     .judgement = u"枯枝墜落在兌方：十日內這棵樹將被砍伐，後果被伐去造屋。"},
}};

namespace worked_example_checks {

// Each example holds the inputs its method takes, and a text one count a
// character (the texts are all of the Basic Multilingual Plane).
constexpr bool HasItsInputs(const WorkedExample& e) {
  switch (e.method) {
    case CastMethod::Time:
      return !e.moment.year_branch.empty() && e.moment.lunar_month > 0 && e.moment.lunar_day > 0 &&
             !e.moment.hour_branch.empty();
    case CastMethod::Numbers: return e.upper_number > 0 && e.lower_number > 0 && !e.moment.hour_branch.empty();
    case CastMethod::Text:
      for (std::size_t i = 0; i < e.counts.size(); ++i) {
        if ((e.counts[i] > 0) != (i < e.text.size())) return false;
      }
      return e.text.size() >= 2;
    case CastMethod::Trigrams: return !e.upper.empty() && !e.lower.empty() && !e.moment.hour_branch.empty();
    case CastMethod::Three:
    case CastMethod::One: break;
  }
  return false;
}

constexpr bool IdsDistinct() {
  for (std::size_t i = 0; i < kWorkedExamples.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (kWorkedExamples[i].id == kWorkedExamples[j].id) return false;
    }
  }
  return true;
}

static_assert(std::ranges::all_of(kWorkedExamples, HasItsInputs));
static_assert(std::ranges::all_of(kWorkedExamples,
                                  [](const WorkedExample& e) { return e.moving_line >= 1 && e.moving_line <= 6; }));
static_assert(IdsDistinct());

}  // namespace worked_example_checks

// The example of an id; null for any other text.
constexpr const WorkedExample* WorkedExampleById(std::u16string_view id) {
  for (const WorkedExample& example : kWorkedExamples) {
    if (example.id == id) return &example;
  }
  return nullptr;
}

}  // namespace qelvora
