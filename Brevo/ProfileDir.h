#pragma once
// What a profile's backup directory may be when View and the transfers use it. The batch file
// changes into the program directory before pilot-xfer reads the directory, while View reads it
// from the folder Brevo was started in: only a full path names the same folder for both. And no
// transfer may act on the suite's own files.

#include "ShortString.h"

// Whether the directory begins at the root, with either separator of the programs' path style.
bool IsFullPath(const ShortString& directory);

// Whether the directory is the program directory, holds it, or is the simulated handheld's
// folder or lies in it. Links and ".." are resolved first, so neither can get round it; a part
// that does not exist yet counts as written.
bool IsSuiteFolder(const ShortString& directory, const ShortString& programDir);
