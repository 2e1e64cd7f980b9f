/*
 * Three checks on a profile directory: a first character of '/' or '\' (empty fails), a backslash
 * by the system-name fit, and the suite placement of both system paths.
 */
#include "ProfileDir.h"

#include "ProgramInfo.h"
#include "SuiteFolder.h"

bool IsFullPath(const ShortString& directory) {
    return !directory.empty() && (directory[0] == '/' || directory[0] == '\\');
}

bool HoldsBackslash(const ShortString& name) {
    return FitOfSystemName(name.toUtf8()) == TextFit::Backslash;
}

bool IsSuiteFolder(const ShortString& directory, const ShortString& programDir) {
    return SuitePlaceOfName(SystemPath(directory), SystemPath(programDir)) != SuitePlace::Outside;
}
