#pragma once

#include "common/worksheet.h"

namespace qelvora {

// 轉換陰曆時間: converts the Gregorian date in Text13 to Text15 to the lunar date in Text10 to Text12.
void ConvertToLunar(Worksheet& sheet);

}  // namespace qelvora
