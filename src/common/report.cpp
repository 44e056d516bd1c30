#include "common/report.h"

namespace qelvora {

std::vector<std::u16string> ReportLines(const Worksheet&) { return {}; }  // not built yet

}  // namespace qelvora
