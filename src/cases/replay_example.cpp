/*
 * Fills a worksheet with an example's inputs and then runs the ordinary cast for its method. The
 * moment goes in before the cast, because CastFromDateAndHour and CastFromChosenNumbers are handed
 * nothing but the sheet.
 */
#include "cases/replay_example.h"

#include <string>
#include <vector>

#include "casting/cast_commands.h"
#include "casting/method_cast.h"
#include "common/conversions.h"
#include "common/stems_branches.h"

namespace qelvora {
namespace {

void WriteMoment(Worksheet& sheet, const BookMoment& moment) {
  if (!moment.year_branch.empty()) {
    sheet.SetText(Field::Text1, moment.year_branch);
    sheet.Vars().YearBranch = moment.year_branch;
  }
  if (moment.lunar_month > 0) sheet.SetText(Field::Text11, NumberToText(moment.lunar_month));
  if (moment.lunar_day > 0) sheet.SetText(Field::Text12, NumberToText(moment.lunar_day));
  if (!moment.day_pillar.empty()) sheet.SetText(Field::Text3, moment.day_pillar);
  // Text17 and HourBranchNo change together, or not at all when BranchNumber finds no number.
  if (const std::optional<int> hour = BranchNumber(moment.hour_branch)) {
    sheet.SetText(Field::Text17, moment.hour_branch);
    sheet.Vars().HourBranchNo = static_cast<std::int16_t>(*hour);
  }
}

}  // namespace

void ReplayExample(Worksheet& sheet, const WorkedExample& example) {
  WriteMoment(sheet, example.moment);
  switch (example.method) {
    case CastMethod::Time: return CastFromDateAndHour(sheet);
    case CastMethod::Numbers:
      // The upper count goes to index 1 and the lower to 0: the night-knock example puts 1 and 5
      // there.
      sheet.SetText(Combo1(1), NumberToText(example.upper_number));
      sheet.SetText(Combo1(0), NumberToText(example.lower_number));
      return CastFromChosenNumbers(sheet);
    case CastMethod::Text: {
      // counts has six places, padded with 0; 西林寺 takes the first three, 7, 8 and 6. The text must
      // not be longer than six.
      const std::vector<int> counts(example.counts.begin(), example.counts.begin() + example.text.size());
      return CastByMethod(sheet, TextInput{std::u16string(example.text), StrokeCount::Written, counts});
    }
    case CastMethod::Trigrams:
      return CastByMethod(sheet, TrigramsInput{std::u16string(example.upper), std::u16string(example.lower)});
    case CastMethod::Three:
    case CastMethod::One: break;  // the book works no example by these
  }
}

}  // namespace qelvora
