#include "casting/cast_commands.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "casting/casting_machinery.h"
#include "casting/casting_messages.h"
#include "common/stems_branches.h"

namespace qelvora {
namespace {

enum class CastKind { FromChosenNumbers, FromDateAndHour };

// The first effects of either cast, kept even when it then stops: Text21
// cleared, and the flags that tell the report which cast was clicked last.
void BeginCast(WorksheetEdit& edit, CastKind kind) {
  const bool from_numbers = kind == CastKind::FromChosenNumbers;
  edit.SetText(Field::Text21, u"");
  edit.Vars().NumberCastFlag = from_numbers ? 1 : 0;
  edit.Vars().TimeCastFlag = from_numbers ? 0 : 1;
  edit.Commit();
}

// A chosen trigram number as TextToDouble reads it. None for a box that holds
// its prompt or any other text that is no number, for a negative number, and
// for one beyond the 32-bit range: such a number would select no trigram.
std::optional<double> ChosenNumber(std::u16string_view text, Separators separators) {
  const Result<double> number = TextToDouble(text, separators);
  if (!number || *number < 0 || !TextToLong(text, separators)) return std::nullopt;
  return *number;
}

// A trigram number worked out from the date: the text Combo1 shows and the
// number it reads back as.
struct DateTrigram {
  std::u16string text;
  std::int16_t number;
};

// None when the sum is negative or its text does not read back into 16 bits.
std::optional<DateTrigram> DateTrigramOf(double sum, Separators separators) {
  if (!(sum >= 0)) return std::nullopt;
  std::u16string text = NumberToText(sum, separators);
  const Result<std::int16_t> number = TextToShort(text, separators);
  if (!number) return std::nullopt;
  return DateTrigram{std::move(text), *number};
}

}  // namespace

void CastFromChosenNumbers(Worksheet& sheet) {
  RunCommand(sheet, Computation::CastFromChosenNumbers, [](WorksheetEdit& edit) -> Outcome {
    BeginCast(edit, CastKind::FromChosenNumbers);
    const Separators separators = edit.NumberSeparators();
    const std::optional<double> lower = ChosenNumber(edit.Text(Combo1(0)), separators);
    const std::optional<double> upper = ChosenNumber(edit.Text(Combo1(1)), separators);
    if (!lower || !upper) return Stop(kCheckTrigramNumbers);
    // Lower number, hour, upper number, added in that order.
    const Result<std::int16_t> moving_line_no = RoundToShort(*lower + edit.Vars().HourBranchNo + *upper);
    if (!moving_line_no) return Stop(kCheckTrigramNumbers);
    if (edit.Text(Field::Text17).empty()) return Stop(kPleaseCheckInputTime);

    ShowPrimaryHexagram(edit);
    edit.Vars().MovingLineNo = *moving_line_no;
    ShowChangedHexagram(edit, *moving_line_no);
    return kCompleted;
  });
}

void CastFromDateAndHour(Worksheet& sheet) {
  RunCommand(sheet, Computation::CastFromDateAndHour, [](WorksheetEdit& edit) -> Outcome {
    BeginCast(edit, CastKind::FromDateAndHour);
    if (edit.Text(Field::Text17).empty()) return Stop(kPleaseCheckInputTime);

    Variables& vars = edit.Vars();
    // A year branch that is no branch leaves the number of an earlier click, or 0, in force.
    if (const std::optional<int> branch_no = BranchNumber(vars.YearBranch)) {
      vars.YearBranchNo = static_cast<std::int16_t>(*branch_no);
    }
    // A lunar month or day that is empty or no number counts as 0; a leap
    // month's leading blanks are skipped, so it counts as its month number.
    const double upper_sum =
        vars.YearBranchNo + TextValue(edit.Text(Field::Text11)) + TextValue(edit.Text(Field::Text12));
    const double lower_sum = upper_sum + vars.HourBranchNo;
    const Separators separators = edit.NumberSeparators();
    std::optional<DateTrigram> upper = DateTrigramOf(upper_sum, separators);
    std::optional<DateTrigram> lower = DateTrigramOf(lower_sum, separators);
    if (!upper || !lower) return Stop(kCheckTrigramNumbers);

    edit.SetText(Combo1(1), std::move(upper->text));
    edit.SetText(Combo1(0), std::move(lower->text));
    ShowPrimaryHexagram(edit);
    vars.MovingLineNo = lower->number;  // year + month + day + hour
    ShowChangedHexagram(edit, vars.MovingLineNo);
    return kCompleted;
  });
}

}  // namespace qelvora
