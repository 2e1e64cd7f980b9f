#include "BackupFolder.h"

namespace fs = std::filesystem;

namespace {

// The name itself, without the separators or "." at its end, which would go through a link.
fs::path lastNamed(fs::path folder) {
    while (folder.has_relative_path() && (folder.filename().empty() || folder.filename() == "."))
        folder = folder.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Whether inner is outer or lies inside it, component by component (both real paths).
bool isWithin(const fs::path& inner, const fs::path& outer) {
    auto part = inner.begin();
    for (const fs::path& component : outer) {
        if (part == inner.end() || *part != component) return false;
        ++part;
    }
    return true;
}

std::string whyRefused(const fs::path& named, const tools::SimulatedHandheld& handheld) {
    if (fs::is_symlink(fs::symlink_status(named)))
        return "it is a link (to '" + fs::read_symlink(named).string() +
               "'), and a backup folder is never followed through a link";
    const fs::path real = fs::weakly_canonical(named);
    const fs::path program = fs::weakly_canonical(tools::ProgramDirectory());
    // The folder that holds every port's handheld.
    const fs::path handhelds = fs::weakly_canonical(handheld.Folder().parent_path());
    if (real == program) return "it is the program directory, where the suite lives";
    if (isWithin(program, real)) return "it holds the program directory (" + program.string() + ")";
    if (isWithin(real, handhelds))
        return "it lies in the simulated handheld's folder (" + handhelds.string() + ")";
    return {};
}

} // namespace

std::string WhyBackupFolderIsRefused(const fs::path& folder,
                                     const tools::SimulatedHandheld& handheld) {
    std::string why;
    try {
        why = whyRefused(lastNamed(folder), handheld);
    } catch (const fs::filesystem_error& error) {
        why = "cannot tell where it lies: " + error.code().message() + ": '" +
              error.path1().string() + "'";
    }
    return why.empty() ? why : "refusing '" + folder.string() + "': " + why + "; nothing was done";
}
