// The journal's failures in the user's words.

#include "journal/internal/failures.h"

#include <SQLiteCpp/Exception.h>
#include <sqlite3.h>

#include <cerrno>
#include <new>

#include "common/utf8.h"
#include "files/safe_file.h"
#include "journal/journal_messages.h"

namespace qelvora {
namespace fs = std::filesystem;
namespace {

JournalError KindOfFileError(std::error_code error) {
  if (error == std::errc::permission_denied || error == std::errc::read_only_file_system ||
      error == std::errc::operation_not_permitted) {
    return JournalError::ReadOnly;
  }
  if (error == std::errc::no_space_on_device) return JournalError::DiskFull;
  return JournalError::Io;
}

}  // namespace

JournalFailure FailureOf(JournalError kind, const fs::path& file) {
  const auto named = [&](std::u16string_view close) {
    return std::u16string(kJournalFileOpen) + DisplayPath(file) + std::u16string(close);
  };
  switch (kind) {
    case JournalError::NotAJournal: return {kind, named(kNotAJournalClose)};
    case JournalError::Damaged: return {kind, named(kDamagedClose)};
    case JournalError::NewerVersion: return {kind, named(kNewerVersionClose)};
    case JournalError::ReadOnly: return {kind, named(kReadOnlyClose)};
    case JournalError::DiskFull: return {kind, named(kDiskFullClose)};
    case JournalError::Busy: return {kind, named(kBusyClose)};
    case JournalError::NotFound: return {kind, std::u16string(kNoSuchReading)};
    case JournalError::InvalidInput: return {kind, std::u16string(kAnalysisIsNoJson)};
    case JournalError::NoPlace: return {kind, std::u16string(kNoJournalPlace)};
    case JournalError::Moved: return {kind, named(kMovedClose)};
    case JournalError::Replaced: return {kind, named(kReplacedClose)};
    case JournalError::Withdrawn: return {kind, {}};
    case JournalError::Io: break;
  }
  return {JournalError::Io, named(kIoClose)};
}

bool OffersJournalBeside(JournalError kind) {
  return kind == JournalError::NotAJournal || kind == JournalError::Damaged || kind == JournalError::NewerVersion;
}

bool OffersReopening(JournalError kind) { return kind == JournalError::Moved || kind == JournalError::Replaced; }

bool LosesTheFile(const JournalFailure& failure) {
  return failure.kind == JournalError::Damaged || OffersReopening(failure.kind);
}

JournalFailure FileFailure(std::error_code error, const fs::path& file) {
  JournalFailure failure = FailureOf(KindOfFileError(error), file);
  if (failure.kind == JournalError::Io) failure.message += FromUtf8Lenient(error.message());
  return failure;
}

JournalFailure NotFound(std::u16string_view what) {
  return {JournalError::NotFound, std::u16string(kNoSuchReading) + std::u16string(what)};
}

JournalFailure FailureOfCurrentException(const fs::path& file, sqlite3* db) noexcept {
  try {
    throw;
  } catch (const SQLite::Exception& e) {
    // SQLite says "disk I/O error" for what a full disk or a read-only file
    // system refuses outside its writes, as when the shared memory cannot grow.
    if (const int system = db != nullptr ? sqlite3_system_errno(db) : 0; (e.getErrorCode() & 0xFF) == SQLITE_IOERR) {
      if (system == ENOSPC) return FailureOf(JournalError::DiskFull, file);
      if (system == EROFS || system == EACCES || system == EPERM) return FailureOf(JournalError::ReadOnly, file);
    }
    switch (e.getErrorCode() & 0xFF) {
      case SQLITE_NOTADB: return FailureOf(JournalError::NotAJournal, file);
      case SQLITE_CORRUPT: return FailureOf(JournalError::Damaged, file);
      case SQLITE_FULL: return FailureOf(JournalError::DiskFull, file);
      case SQLITE_READONLY:
      case SQLITE_CANTOPEN:
      case SQLITE_PERM: return FailureOf(JournalError::ReadOnly, file);
      case SQLITE_BUSY:
      case SQLITE_LOCKED: return FailureOf(JournalError::Busy, file);
      default: break;
    }
    JournalFailure failure = FailureOf(JournalError::Io, file);
    failure.message += FromUtf8Lenient(e.what());
    return failure;
  } catch (const std::bad_alloc&) {
    JournalFailure failure = FailureOf(JournalError::Io, file);
    failure.message += u"記憶體不足";
    return failure;
  } catch (const std::exception& e) {
    JournalFailure failure = FailureOf(JournalError::Io, file);
    failure.message += FromUtf8Lenient(e.what());
    return failure;
  } catch (...) {
    return FailureOf(JournalError::Io, file);
  }
}

}  // namespace qelvora
