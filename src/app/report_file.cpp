#include "app/report_file.h"

namespace qelvora {

void SaveReport(Worksheet&) {}  // not built yet: does nothing

}  // namespace qelvora
