#pragma once

#include <string>
#include <vector>

#include "common/worksheet.h"

namespace qelvora {

// The lines of the report, without line ends.
std::vector<std::u16string> ReportLines(const Worksheet& sheet);

}  // namespace qelvora
