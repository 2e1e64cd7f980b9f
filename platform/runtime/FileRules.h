#pragma once
// What every save of the suite keeps to, whoever runs it: text files, the class library's
// whole-file saves and the settings store all go through these. Paths are in the system's form.

#include <string>
#include <string_view>

// A file whose owner-write bit is off is read-only, also for root, whom the system would let
// write. A missing file is not. A link counts by its target; with followLink false the link
// itself is meant, and a link is never read-only.
bool IsReadOnlyFile(const std::string& path, bool followLink = true);

// Replaces the file's content with bytes in one step: a crash leaves the old file or the new one
// whole, never a part. A link is followed to its target; an existing file keeps its permissions.
// Returns 0, or the error code of the step that failed (EACCES for a read-only file), and the
// old file is then as it was.
int ReplaceFileContent(const std::string& path, std::string_view bytes);

// The system's words for an error code ("No space left on device").
std::string SystemErrorText(int code);
