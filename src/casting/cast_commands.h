#pragma once

#include "common/worksheet.h"

namespace qelvora {

// 心易加時辰: casts from the two numbers in Combo1 and the hour.
void CastFromChosenNumbers(Worksheet& sheet);
// 時間取卦: casts from the lunar date and the hour.
void CastFromDateAndHour(Worksheet& sheet);

}  // namespace qelvora
