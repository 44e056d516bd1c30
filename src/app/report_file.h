#pragma once

#include "common/worksheet.h"

namespace qelvora {

// 檔案: asks for a path and saves the reading there as a Big5 text report.
void SaveReport(Worksheet& sheet);

}  // namespace qelvora
