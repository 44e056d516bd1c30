#pragma once

// Inside the journal library: what names a reading wherever it goes, its uid.

#include <optional>
#include <string>
#include <string_view>

#include "journal/journal.h"

namespace qelvora {

// 32 lowercase hex digits from the system's random source.
std::string NewUid();
bool IsUid(std::string_view text);

}  // namespace qelvora
