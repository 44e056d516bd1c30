#pragma once

// A reading clicked through on a worksheet as the window runs it, for what a
// reading without a window must agree with: 取得系統時間 with the clock at the
// moment, 轉換陰曆時間, 轉換干支, and 心易加時辰 with the numbers typed into the
// boxes, or 時間取卦. A refused 轉換陰曆時間 ends the clicks, as it ends a
// user's reading.

#include <optional>
#include <string>
#include <utility>

#include "calendar/convert_to_lunar.h"
#include "casting/cast_commands.h"
#include "pillars/four_pillars.h"
#include "worksheet/memory_worksheet.h"
#include "worksheet/take_time.h"

namespace qelvora::testing_support {

inline MemoryWorksheet WindowReading(const Moment& moment,
                                     std::optional<std::pair<std::u16string, std::u16string>> numbers) {
  MemoryWorksheet sheet;
  sheet.SetClock(moment);
  TakeSystemTime(sheet);
  ConvertToLunar(sheet);
  if (!sheet.Messages().empty()) return sheet;
  ComputeFourPillars(sheet);
  if (numbers) {
    sheet.SetText(Combo1(0), numbers->first);
    sheet.SetText(Combo1(1), numbers->second);
    CastFromChosenNumbers(sheet);
  } else {
    CastFromDateAndHour(sheet);
  }
  return sheet;
}

}  // namespace qelvora::testing_support
