#include "casting/casting_machinery.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "casting/casting_messages.h"
#include "casting/hexagram_tables.h"

namespace qelvora {
namespace {

std::optional<TrigramNumber> TrigramFromText(std::u16string_view text, Separators separators) {
  const Result<std::int32_t> number = TextToLong(text, separators);
  if (!number) return std::nullopt;
  return TrigramFromNumber(*number);
}

// The box text of a line code's character, none for anything but "1" and "0".
std::optional<std::u16string_view> LineText(char16_t line) {
  if (line == u'1') return kYangLine;
  if (line == u'0') return kYinLine;
  return std::nullopt;
}

std::u16string Toggled(std::u16string line) {
  if (line == kYangLine) return std::u16string(kYinLine);
  if (line == kYinLine) return std::u16string(kYangLine);
  return line;
}

}  // namespace

void ShowPrimaryHexagram(WorksheetEdit& edit) {
  const Separators separators = edit.NumberSeparators();
  Variables& vars = edit.Vars();
  if (const auto upper = TrigramFromText(edit.Text(Combo1(1)), separators)) {
    if (const auto lower = TrigramFromText(edit.Text(Combo1(0)), separators)) {
      const Hexagram& hexagram = HexagramAt(*upper, *lower);
      vars.PrimaryHexagramName = hexagram.name;
      vars.PrimaryLineCode = hexagram.line_code;
    }
  }
  edit.SetText(Field::Text20, std::u16string(kPrimaryLabel) + vars.PrimaryHexagramName);
  // The code is written top line first; box 5 is the top.
  const std::u16string& code = vars.PrimaryLineCode;
  for (std::size_t k = 0; k < code.size() && k < 6; ++k) {
    if (const auto line = LineText(code[k])) {
      const int box = 5 - static_cast<int>(k);
      edit.SetText(Combo2(box), std::u16string(*line));
      edit.SetText(Combo3(box), std::u16string(*line));
    }
  }
}

void ShowChangedHexagram(WorksheetEdit& edit, std::int16_t moving_line_no) {
  if (const auto line = MovingLineOf(moving_line_no)) {
    const Field box = Combo3(*line - 1);
    edit.SetText(box, Toggled(edit.ReadBack(box)));
  }
  std::u16string code;
  for (int box = 5; box >= 0; --box) {
    const std::u16string line = edit.ReadBack(Combo3(box));
    if (line == kYangLine) code += u'1';
    if (line == kYinLine) code += u'0';
  }
  if (const auto name = HexagramNameByCode(code)) {
    edit.SetText(Field::Text21, std::u16string(kChangedLabel) + std::u16string(*name));
  }
  edit.Vars().ChangedLineCode = std::move(code);
}

}  // namespace qelvora
