#pragma once
// Whole-file writes that leave either the old file or the new one, never half of one: the data
// go to a part file beside the target, which then replaces the target by a rename.
//
// A part file gets a name nobody can predict (".vndl-part-" and 16 random hex digits, whatever
// the target's length), is created exclusively and never through a link, and is written through
// its own handle only; a link at the target is replaced, never written through. Its writer holds
// an flock on it until it is renamed, so a part file that nobody holds was left by a writer that
// is gone (killed on the way) and can be removed.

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

// Removes the part files directly in directory whose writer is gone; links and files of other
// names are left alone. A directory that cannot be read is skipped.
void RemoveAbandonedPartFiles(const std::filesystem::path& directory);

} // namespace tools
