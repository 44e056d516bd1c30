#pragma once

// Inside the journal library: the few file operations the journal needs
// beyond std::filesystem, with a POSIX and a Windows branch. What the
// journal writes is its owner's alone.

#include <filesystem>
#include <system_error>

namespace qelvora {

// Creates an empty file that only its owner may read and write (0600 whatever
// the umask), and makes its name durable. Fails with file_exists when there is one.
std::error_code CreatePrivateFile(const std::filesystem::path& file);

// Creates the folder and the folders above it that are missing, each for its
// owner alone (0700 whatever the umask); leaves those that are there.
std::error_code CreatePrivateFolders(const std::filesystem::path& folder);

// Takes away what a file lets anyone but its owner do, leaving it 0600 at
// most; true when it had to. A missing file is left missing. Nothing to do on Windows.
bool NarrowToOwner(const std::filesystem::path& file);

// Writes the folder's entries to the disk, so that a file created or renamed
// in it survives a power cut. Nothing to do on Windows.
std::error_code SyncFolder(const std::filesystem::path& folder);

// Writes the file's bytes to the disk.
std::error_code SyncFile(const std::filesystem::path& file);

// Whether this process may write the file and create files in its folder.
bool CanWrite(const std::filesystem::path& file);

}  // namespace qelvora
