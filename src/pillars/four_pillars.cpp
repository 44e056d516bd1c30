#include "pillars/four_pillars.h"

namespace qelvora {

void ComputeFourPillars(Worksheet&) {}  // not built yet: does nothing

}  // namespace qelvora
