#pragma once

// A session at the worksheet without a window: one reading on a worksheet
// held in memory, clicked through as a user at the window would: 取得系統時間
// with the clock at the reading's moment, then 轉換陰曆時間, 轉換干支 and a
// cast, 心易加時辰 when the numbers are chosen, the cast by method when its
// inputs are given, and 時間取卦 when neither is.
// The command line reads each moment this way, and a window that compares
// readings of one moment reads the others this way too.

#include <array>
#include <optional>
#include <string>

#include "casting/method_cast.h"
#include "common/result.h"
#include "reading/reading.h"
#include "worksheet/memory_worksheet.h"

namespace qelvora {

struct ReadingRequest {
  Moment moment;  // the clock at the reading
  // The lower and the upper number, as typed into Combo1(0) and Combo1(1).
  std::optional<std::array<std::u16string, 2>> numbers = std::nullopt;
  // The inputs of a cast by one of the other methods; none for the worksheet's casts.
  std::optional<MethodInputs> method = std::nullopt;
};

struct HeadlessReading {
  MemoryWorksheet sheet;
  Reading reading;
};

// The worksheet after the cast with its reading; or the message of the first
// command that refused, exactly as the window shows it.
Result<HeadlessReading, Stop> RunReading(const ReadingRequest& request);

// The same on a worksheet of the caller's, set back to a fresh one first, so
// that a batch keeps one worksheet for all its readings.
Result<Reading, Stop> RunReadingOn(MemoryWorksheet& sheet, const ReadingRequest& request);

// The two halves of a reading, for a caller that sets results between them:
// a fresh worksheet with 取得系統時間, 轉換陰曆時間 and 轉換干支 done at the
// moment; then the cast on it and the cast it shows.
Outcome TakeMomentOn(MemoryWorksheet& sheet, const Moment& moment);
Result<CastInput, Stop> CastOn(MemoryWorksheet& sheet, const std::optional<std::array<std::u16string, 2>>& numbers,
                               const std::optional<MethodInputs>& method = std::nullopt);

}  // namespace qelvora
