#include "common/worksheet.h"

namespace qelvora {

std::u16string WorksheetEdit::Text(Field field) const {
  const auto& pending = pending_[IndexOf(field)];
  return pending ? *pending : sheet_.Text(field);
}

void WorksheetEdit::SetText(Field field, std::u16string text) { pending_[IndexOf(field)] = std::move(text); }

void WorksheetEdit::Commit() {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (pending_[i]) {
      sheet_.SetText(static_cast<Field>(i), *pending_[i]);
      committed_.set(i);
    }
    pending_[i].reset();
  }
  sheet_.Vars() = variables_;
}

void FinishCommand(Worksheet& sheet, WorksheetEdit& edit, std::optional<Computation> computes, const Outcome& stop) {
  if (!stop) {
    edit.Commit();
    if (computes) sheet.Results().Completed(*computes, sheet);
    return;
  }
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (edit.Committed(static_cast<Field>(i))) sheet.Results().Overwritten(static_cast<Field>(i));
  }
  sheet.ShowMessage(stop->message);
}

}  // namespace qelvora
