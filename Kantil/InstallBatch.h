#pragma once
// The install batch file "$tmpktl$.cmd": eight lines that change into the program directory and
// run pilot-xfer on COM1 with the quoted file list, started through the command processor named
// by COMSPEC in a session of its own.

#include "BatchText.h"
#include "ShortString.h"

#include <array>

// The file list behind "-i": for each file a blank and its quoted form, at most 255 bytes.
extern ShortString InstallArgs;

inline constexpr std::size_t InstallBatchLineCount = 8;
using InstallBatchText = std::array<ShortString, InstallBatchLineCount>;

// Appends a blank and the name in double quotes to args when all of it fits into the tool's line,
// so the tool never gets half a path; otherwise args stays as it was and the result is false.
// A double quote inside the name is doubled, so that the command processor hands the name to the
// tool as exactly one argument whatever it holds.
bool AppendInstallEntry(ShortString& args, const ShortString& name);

// The eight lines for a program directory (with its trailing backslash) and argument text.
InstallBatchText InstallBatchLines(const ShortString& programDir, const ShortString& installArgs);

enum class InstallBatchResult {
    Finished,          // the batch file ran and its session has ended
    DirectoryUnusable, // the program directory does not fit into the lines: nothing written
    NotWritten,        // the batch file could not be written completely: not started
    NotStarted,        // the run-time refused the start (LastStartRefusal tells why)
};

// Writes the batch file anew from ProgramDir and InstallArgs and runs it, returning when its
// session has ended; the windows stay live meanwhile. Raises EProcessTerm when the wait cannot
// be set up or carried through.
InstallBatchResult RunInstallBatch();
