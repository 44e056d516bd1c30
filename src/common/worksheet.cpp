#include "common/worksheet.h"

namespace qelvora {

std::u16string WorksheetEdit::Text(Field field) const {
  const auto& pending = pending_[IndexOf(field)];
  return pending ? *pending : sheet_.Text(field);
}

void WorksheetEdit::SetText(Field field, std::u16string text) { pending_[IndexOf(field)] = std::move(text); }

void WorksheetEdit::Commit() {
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    if (pending_[i]) sheet_.SetText(static_cast<Field>(i), *pending_[i]);
    pending_[i].reset();
  }
  if (variables_) sheet_.Vars() = *variables_;
}

Variables& WorksheetEdit::Vars() {
  if (!variables_) variables_ = sheet_.Vars();
  return *variables_;
}

}  // namespace qelvora
