#include "ProfileDir.h"

#include "ProgramInfo.h"

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The path as the system finds it: links and ".." resolved as far as the path exists.
fs::path RealPath(const ShortString& directory) {
    const fs::path path(SystemPath(directory));
    std::error_code error;
    fs::path real = fs::weakly_canonical(path, error);
    // What cannot be resolved here cannot be reached by the tool, which runs as this user.
    if (error) real = path.lexically_normal();
    if (!real.has_filename() && real.has_relative_path()) real = real.parent_path(); // "a/b/"
    return real;
}

bool LiesIn(const fs::path& inner, const fs::path& outer) {
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first ==
           outer.end();
}

} // namespace

bool IsFullPath(const ShortString& directory) {
    return !directory.empty() && (directory[0] == '/' || directory[0] == '\\');
}

bool IsSuiteFolder(const ShortString& directory, const ShortString& programDir) {
    const fs::path target = RealPath(directory);
    return LiesIn(RealPath(programDir), target) ||
           LiesIn(target, RealPath(programDir + "handheld"));
}
