#pragma once
// What a profile's backup directory may be when View and the transfers use it. The batch file
// changes into the program directory before pilot-xfer reads the directory, while View reads it
// from the folder Brevo was started in: only a full path names the same folder for both. A
// backslash would separate folders wherever the name reaches the system, so the directory would
// be another one. And no transfer may act on the suite's own files.

#include "ShortString.h"

// Whether the directory begins at the root, with either separator of the programs' path style.
bool IsFullPath(const ShortString& directory);

// Whether the name holds a backslash of its own, which the system would take for a separator.
bool HoldsBackslash(const ShortString& name);

// Whether the directory is the program directory, holds it, or is the simulated handheld's
// folder or lies in it: the suite's one rule (SuiteFolder.h), which pilot-xfer keeps too.
bool IsSuiteFolder(const ShortString& directory, const ShortString& programDir);
