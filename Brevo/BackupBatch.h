#pragma once
// The backup batch file "$tmpbrv$.cmd": 12 or 14 lines that set the transfer rate, tell the user
// to press HotSync, change into the program directory and run pilot-xfer on the configured
// port with the transfer's option and the profile directory; started through the command
// processor named by COMSPEC in a session of its own, without waiting for it.
//
// The file is replaced whole through the run-time's ReplaceFileContent, so a session that is
// still reading an earlier transfer's file reads that file whole, and a link at either name the
// writer uses is never written through. Each session is handed the file written for it, so a
// transfer started before the session of an earlier one has read its file changes nothing of it.

#include "ShortString.h"

#include <optional>
#include <vector>

// What RunBackupBatch read: the globals of the main window.
struct BackupBatchValues {
    ShortString programDir; // with its trailing backslash
    ShortString port;
    ShortString speed;
    bool pause = true;
    ShortString option; // "b", "u", "s" or "r"
    ShortString target; // the profile's backup directory
};

enum class BackupBatchResult {
    Started,            // the file was written whole and its session started
    ProgramDirUnusable, // the program directory does not fit the lines or holds a control char
    SpeedUnusable,      // the speed would change what its lines do, or make one pass 255
    PortUnusable,       // the port would change what its lines do, or make one pass 255
    TargetUnusable,     // the profile directory holds a control character
    TargetLikeOption,   // the profile directory begins with "-": pilot-xfer would take an option
    TargetTooLong,      // the profile directory would make the pilot-xfer line pass 255
    NotWritten,         // the file could not be written whole: nothing started
};

// The lines for these values, each as it is written; nothing when the values are refused (see
// BackupBatchResult). Each value is checked with those before it, in the order program
// directory, speed, port, profile directory, so a refusal names the first one that does not fit.
// Port and speed are written unchanged. A profile directory with blanks or command characters is
// written in double quotes (a quote inside doubled), so that it reaches pilot-xfer as one
// argument; any other directory stands as it is.
std::optional<std::vector<ShortString>> BackupBatchLines(const BackupBatchValues& values,
                                                         BackupBatchResult* refusal = nullptr);

// Writes ProgramDir + "$tmpbrv$.cmd" from the globals and starts it through COMSPEC, returning
// at once. Nothing is started unless the result is Started.
BackupBatchResult RunBackupBatch();
