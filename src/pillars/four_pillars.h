#pragma once

#include "common/worksheet.h"

namespace qelvora {

// 轉換干支: the year, month, day and hour pillars and the void branches of the day.
void ComputeFourPillars(Worksheet& sheet);

}  // namespace qelvora
