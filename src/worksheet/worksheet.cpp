#include "worksheet/worksheet.h"

#include <bit>
#include <utility>

namespace qelvora {

std::u16string WorksheetEdit::Text(Field field) const {
  const auto& pending = pending_[IndexOf(field)];
  return pending ? *pending : sheet_.Text(field);
}

static_assert(kFieldCount <= 64, "one bit of WorksheetEdit::written_ for each field");

void WorksheetEdit::SetText(Field field, std::u16string text) {
  pending_[IndexOf(field)] = std::move(text);
  written_ |= std::uint64_t{1} << IndexOf(field);
}

// Visits the fields written, in the order of Field, and only those: a
// command writes a few of them.
void WorksheetEdit::Commit() {
  for (; written_ != 0; written_ &= written_ - 1) {
    const auto i = static_cast<std::size_t>(std::countr_zero(written_));
    sheet_.SetText(static_cast<Field>(i), *pending_[i]);
    committed_.set(i);
    pending_[i].reset();
  }
  committed_variables_.reset();
}

void WorksheetEdit::Revert() {
  for (auto& pending : pending_) pending.reset();
  written_ = 0;
  if (committed_variables_) sheet_.Vars() = std::move(*committed_variables_);
  committed_variables_.reset();
}

Variables& WorksheetEdit::Vars() {
  if (!committed_variables_) committed_variables_ = sheet_.Vars();
  return sheet_.Vars();
}

void FinishCommand(Worksheet& sheet, WorksheetEdit& edit, std::optional<Computation> computes, const Outcome& stop) {
  if (!stop) {
    edit.Commit();
    if (computes) sheet.Results().Completed(*computes, sheet);
    return;
  }
  edit.Revert();
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (edit.Committed(static_cast<Field>(i))) sheet.Results().Overwritten(static_cast<Field>(i));
  }
  sheet.ShowMessage(stop->message);
}

}  // namespace qelvora
