#pragma once

// Inside the journal library: what marks a file as a journal.

namespace qelvora {

// "QELV" in the file's header, so that another program's SQLite database is never taken for a journal.
inline constexpr int kApplicationId = 0x51454C56;

}  // namespace qelvora
