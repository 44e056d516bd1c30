#pragma once

// The few file operations the journal needs beyond std::filesystem, with a
// POSIX and a Windows branch.

#include <filesystem>
#include <system_error>

namespace qelvora {

// Creates an empty file that only its owner may read and write (0600 whatever
// the umask), and makes its name durable. Fails with file_exists when there is one.
std::error_code CreatePrivateFile(const std::filesystem::path& file);

// Writes the folder's entries to the disk, so that a file created or renamed
// in it survives a power cut. Nothing to do on Windows.
std::error_code SyncFolder(const std::filesystem::path& folder);

// Writes the file's bytes to the disk.
std::error_code SyncFile(const std::filesystem::path& file);

}  // namespace qelvora
