#include "calendar/convert_to_lunar.h"

namespace qelvora {

void ConvertToLunar(Worksheet&) {}  // not built yet: does nothing

}  // namespace qelvora
