#pragma once

#include "worksheet/worksheet.h"

namespace qelvora {

// 取得系統時間: writes year, month, day and hour into Text13 to Text16 and
// "minute:second" into Text18, all five from one reading of the clock, so the
// turn of a day or a year can never mix two dates.
void TakeSystemTime(Worksheet& sheet);

}  // namespace qelvora
