#include "common/worksheet.h"

#include <utility>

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
  committed_variables_.reset();
}

void WorksheetEdit::Revert() {
  for (auto& pending : pending_) pending.reset();
  if (committed_variables_) sheet_.Vars() = std::move(*committed_variables_);
  committed_variables_.reset();
}

Variables& WorksheetEdit::Vars() {
  if (!committed_variables_) committed_variables_ = sheet_.Vars();
  return sheet_.Vars();
}

}  // namespace qelvora
