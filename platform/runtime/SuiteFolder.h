#pragma once
// Whether a folder is one of the suite's own: the program directory (its programs and
// "VNDL.INI"), a folder that holds it, or the simulated handheld's folder and what lies in it.
// A sync there would remove the suite's files, a restore would install them. Brevo and the
// stand-in tools decide it here, so that they can never disagree. Paths are in the system's form.

#include <filesystem>

enum class SuitePlace {
    Outside,               // the user's own folder
    ProgramDirectory,      // the program directory itself
    HoldsProgramDirectory, // a folder that holds it ("/", the home folder)
    InHandhelds,           // the simulated handheld's folder, or one in it
};

// Where the folder really lies, as a full path (a relative name counts from the current folder,
// an empty one is that folder): links and ".." resolved as far as the path exists, the rest taken
// as written, without separators or "." at its end ("a/missing/.." is "a"). A path that cannot be
// resolved (a folder on the way that may not be searched) is taken as written.
std::filesystem::path RealPlace(const std::filesystem::path& folder);

// The rule, for a folder's real place (as RealPlace gives it, or the real path of an opened
// folder) and the program directory (any spelling).
SuitePlace SuitePlaceOf(const std::filesystem::path& realFolder,
                        const std::filesystem::path& programDir);

// The same for a folder by its name: SuitePlaceOf(RealPlace(folder), programDir).
SuitePlace SuitePlaceOfName(const std::filesystem::path& folder,
                            const std::filesystem::path& programDir);

// The folder that holds every port's simulated handheld, as the rule sees it.
std::filesystem::path HandheldsFolder(const std::filesystem::path& programDir);
