#pragma once

// A worksheet held in memory, for tests, benchmarks and the fuzzer: a fixed
// clock, a fixed save path, and a record of every message shown.

#include <array>
#include <string>
#include <vector>

#include "worksheet/worksheet.h"

namespace qelvora {

class MemoryWorksheet : public Worksheet {
 public:
  MemoryWorksheet();  // every field at its initial text

  std::u16string Text(Field field) const override { return texts_[IndexOf(field)]; }
  void SetText(Field field, std::u16string_view text) override { texts_[IndexOf(field)] = text; }
  void ShowMessage(std::u16string_view message) override { messages_.emplace_back(message); }
  Moment Now() const override { return clock_; }
  std::u16string AskSavePath() override { return save_path_; }
  Separators NumberSeparators() const override { return separators_; }

  void SetClock(const Moment& now) { clock_ = now; }
  void SetSavePath(std::u16string path) { save_path_ = std::move(path); }
  void SetSeparators(Separators separators) { separators_ = separators; }

  // Every message shown so far, oldest first.
  const std::vector<std::u16string>& Messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }
  const std::array<std::u16string, kFieldCount>& Texts() const { return texts_; }

 private:
  std::array<std::u16string, kFieldCount> texts_;
  std::vector<std::u16string> messages_;
  Moment clock_ = MomentAt(Zone(), Instant{});
  std::u16string save_path_;
  Separators separators_;
};

}  // namespace qelvora
