#pragma once
// Small file routines of the suite. None raises or reports: each result is the only answer.

#include "ShortString.h"

#include <cstdint>

// True when the file opens for reading and writing (a read-only file, a directory, a missing
// file and an empty name do not).
bool FileIsPresent(const ShortString& fileName);
// The path without its last character when that is a backslash.
ShortString StripTrailingBackslash(const ShortString& path);
// The size in bytes, -1 when the file cannot be opened as FileIsPresent opens it.
std::int32_t FileSizeOf(const ShortString& fileName);
// FileSizeOf as decimal text ("-1" when the file cannot be opened).
ShortString FileSizeText(const ShortString& fileName);
// Deletes the file; true when it is gone through this call.
bool EraseFile(const ShortString& fileName);
