#pragma once
// What every save of the suite keeps to, whoever runs it: text files, the class library's
// whole-file saves and the settings store all go through these. Paths are in the system's form.

#include <string>
#include <string_view>

// A file whose owner-write bit is off is read-only, also for root, whom the system would let
// write. A missing file is not. A link counts by its target; with followLink false the link
// itself is meant, and a link is never read-only.
bool IsReadOnlyFile(const std::string& path, bool followLink = true);

// A save's part file is named with this and 16 random hex digits.
inline constexpr std::string_view PartFilePrefix = ".vndl-save-";

// What a save does with a link at the path it replaces.
enum class LinkAtPath {
    Follow,  // the link's target gets the content, the link stays (a user's own link)
    Replace, // the link itself is replaced by the file: nothing is written through it
};

// Replaces the file's content with bytes in one step: a crash leaves the old file or the new one
// whole, never a part. The bytes go to a part file beside it whose name nobody can foresee,
// created new (never through a link) and removed when the save fails. An existing file keeps its
// permissions. Returns 0, or the error code of the step that failed (EACCES for a read-only
// file), and the old file is then as it was.
int ReplaceFileContent(const std::string& path, std::string_view bytes,
                       LinkAtPath link = LinkAtPath::Follow);

// The system's words for an error code ("No space left on device").
std::string SystemErrorText(int code);
