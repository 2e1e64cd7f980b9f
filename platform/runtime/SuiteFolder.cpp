#include "SuiteFolder.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

// Whether inner is outer or lies inside it, component by component (both real places).
bool liesIn(const fs::path& inner, const fs::path& outer) {
    return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first ==
           outer.end();
}

} // namespace

fs::path RealPlace(const fs::path& folder) {
    // A relative name counts from the current folder, all of it: "missing/.." is that folder.
    std::error_code error;
    const fs::path absolute = fs::absolute(folder.empty() ? fs::path(".") : folder, error);
    fs::path real = fs::weakly_canonical(absolute, error);
    // What cannot be resolved here cannot be reached by a tool either, which runs as this user.
    if (error) real = absolute.lexically_normal();
    // "a/b/" and "a/missing/.." end in an empty part, which the components would not match.
    while (real.has_relative_path() && (real.filename().empty() || real.filename() == "."))
        real = real.parent_path();
    return real;
}

fs::path HandheldsFolder(const fs::path& programDir) {
    return RealPlace(programDir / "handheld");
}

SuitePlace SuitePlaceOf(const fs::path& realFolder, const fs::path& programDir) {
    const fs::path program = RealPlace(programDir);
    if (realFolder == program) return SuitePlace::ProgramDirectory;
    if (liesIn(program, realFolder)) return SuitePlace::HoldsProgramDirectory;
    if (liesIn(realFolder, HandheldsFolder(programDir))) return SuitePlace::InHandhelds;
    return SuitePlace::Outside;
}

SuitePlace SuitePlaceOfName(const fs::path& folder, const fs::path& programDir) {
    return SuitePlaceOf(RealPlace(folder), programDir);
}
