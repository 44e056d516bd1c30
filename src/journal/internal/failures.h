#pragma once

// Inside the journal library: every failure as the JournalFailure the user
// is shown, and the one guard that turns whatever a step throws into one.

#include <sqlite3.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "journal/journal.h"

namespace qelvora {

JournalFailure FailureOf(JournalError kind, const std::filesystem::path& file);
// The failure the exception being handled stands for, told by the system's
// own error where SQLite's is vague, when the connection `db` is given. Call
// only inside a catch.
JournalFailure FailureOfCurrentException(const std::filesystem::path& file, sqlite3* db = nullptr) noexcept;
// A failure of the file system, by its error code.
JournalFailure FileFailure(std::error_code error, const std::filesystem::path& file);
// No reading with that id or uid: "查無此占例：" and `what`.
JournalFailure NotFound(std::u16string_view what);

// Runs body(), which returns a JournalResult, and gives what it returns, or
// the failure of whatever it throws; no exception leaves the journal.
template <class Body>
auto Guarded(const std::filesystem::path& file, Body&& body, sqlite3* db = nullptr) noexcept -> decltype(body()) {
  try {
    return body();
  } catch (...) {
    return Unexpected{FailureOfCurrentException(file, db)};
  }
}

}  // namespace qelvora
