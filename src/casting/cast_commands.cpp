#include "casting/cast_commands.h"

namespace qelvora {

void CastFromChosenNumbers(Worksheet&) {}  // not built yet: does nothing
void CastFromDateAndHour(Worksheet&) {}    // not built yet: does nothing

}  // namespace qelvora
