#pragma once
// Whole-file writes that leave either the old file or the new one, never half of one: the data
// go to a part file beside the target, which then replaces the target by a rename.

#include <filesystem>
#include <string>
#include <string_view>

namespace tools {

// Names of part files start with this; listings of databases and backups pass them over.
inline constexpr std::string_view kPartFilePrefix = ".vndl-part-";
bool IsPartFile(const std::filesystem::path& path);

// Copies from to to, which gets mtime as its modification time. Throws filesystem_error.
void CopyFileAtomically(const std::filesystem::path& from, const std::filesystem::path& to,
                        std::filesystem::file_time_type mtime);

// Writes text as the whole content of to. Throws filesystem_error.
void WriteFileAtomically(const std::filesystem::path& to, const std::string& text);

} // namespace tools
