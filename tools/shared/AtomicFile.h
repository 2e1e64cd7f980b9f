#pragma once
// Whole-file writes that leave either the old file or the new one, never half of one: the data
// go to the run-time's PartFile beside the target (a name nobody can predict, created
// exclusively, never through a link, held with an flock until it is renamed), which then replaces
// the target by a rename; a link at the target is replaced, never written through.

#include "FileRules.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// Names of part files start with this; listings of databases and backups pass them over.
inline constexpr std::string_view kPartFilePrefix = PartFilePrefix;
bool IsPartFile(const std::filesystem::path& path);

// Copies from to to, which gets mtime as its modification time. Throws filesystem_error.
void CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::filesystem::file_time_type mtime);

// The same into the file of that name in an opened folder: every step goes through the folder's
// handle, whatever its name stands for meanwhile. Throws filesystem_error.
void CopyFileAtomically(const std::filesystem::path& from, int folder, const std::string& name,
                        std::filesystem::file_time_type mtime);

// Writes text as the whole content of to. Throws filesystem_error.
void WriteFileAtomically(const std::filesystem::path& to, const std::string& text);

// Removes the part files directly in directory whose writer is gone; links and files of other
// names are left alone. A directory that cannot be read is skipped.
void RemoveAbandonedPartFiles(const std::filesystem::path& directory);
void RemoveAbandonedPartFiles(int folder);

// The names of the entries of an opened folder ("." and ".." left out), in the order the system
// lists them. Throws filesystem_error; name is the folder's, for the message.
std::vector<std::string> NamesInFolder(int folder, const std::filesystem::path& name);

} // namespace tools
