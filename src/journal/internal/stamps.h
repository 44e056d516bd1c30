#pragma once

// Inside the journal library: what stamps a reading wherever it goes, its uid
// and the UTC instant of its recording as text.

#include <optional>
#include <string>
#include <string_view>

#include "journal/journal.h"

namespace qelvora {

// "2024-03-05T06:07:09.123Z", and back; none for any other text.
std::string IsoTime(RecordTime time);
std::optional<RecordTime> ParseIsoTime(std::string_view text);

// 32 lowercase hex digits from the system's random source.
std::string NewUid();
bool IsUid(std::string_view text);

}  // namespace qelvora
