#include "Transfer.h"

#include "AtomicFile.h"
#include "SourceFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using tools::Database;
using tools::SimulatedHandheld;

namespace {

std::string describe(const fs::filesystem_error& error) {
    std::string text = error.code().message();
    if (!error.path1().empty()) text += ": '" + error.path1().string() + "'";
    return text;
}

// Runs step; a file-system failure becomes a TransferFailed that says what was being done.
template <class Step> auto attempt(const std::string& doing, Step step) {
    try {
        return step();
    } catch (const fs::filesystem_error& error) {
        throw TransferFailed(doing + " failed: " + describe(error));
    }
}

// Whether the backup's own file (never what a link there points to) has the database's modify
// date. Palm dates count whole seconds; a copy may keep finer parts than another file system does.
bool isUnchangedBackup(int folder, const Database& database) {
    struct stat info {};
    if (::fstatat(folder, database.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
        return false;
    const auto modified = std::chrono::file_clock::to_sys(database.modified).time_since_epoch();
    return std::chrono::floor<std::chrono::seconds>(modified).count() == info.st_mtim.tv_sec;
}

// A file to install: the name the user sees, and where it is found (a folder and a name in it).
struct FileToInstall {
    fs::path shown;
    int folder;
    std::string name;
};

// Each file on its own, as the real tool does: each that can be read is installed whole, each
// that cannot gets its message and keeps none of the others off the handheld. Throws
// TransferFailed when any failed.
void installEach(const SimulatedHandheld& handheld, const std::vector<FileToInstall>& files,
                 const std::string& what, bool followLinks, std::ostream& out,
                 std::ostream& errors) {
    attempt("Preparing the handheld", [&] { handheld.Prepare(); });
    std::size_t failed = 0;
    for (const FileToInstall& file : files) {
        out << "Installing " << file.shown.string() << "... " << std::flush;
        const SourceFile source(file.folder, file.name, followLinks);
        std::string why = source.WhyNot();
        if (why.empty()) try {
                tools::CopyFileAtomically(
                    source.Opened(), handheld.DatabaseFolder() / fs::path(file.name).filename(),
                    fs::last_write_time(source.Opened()));
            } catch (const fs::filesystem_error& error) {
                why = describe(error);
            }
        if (why.empty()) {
            out << "OK\n";
            continue;
        }
        out << "failed\n" << std::flush;
        errors << "pilot-xfer: cannot install '" << file.shown.string() << "': " << why << "\n";
        ++failed;
    }
    if (failed > 0)
        throw TransferFailed(std::to_string(failed) + " of " + std::to_string(files.size()) +
                             " files could not be " + what);
}

std::vector<Database> databasesOf(const SimulatedHandheld& handheld) {
    return attempt("Reading the handheld", [&] {
        handheld.Prepare();
        return handheld.Databases();
    });
}

} // namespace

void Install(const SimulatedHandheld& handheld, const std::vector<fs::path>& files,
             std::ostream& out, std::ostream& errors) {
    std::vector<FileToInstall> named;
    for (const fs::path& file : files)
        named.push_back({file, AT_FDCWD, file.string()});
    installEach(handheld, named, "installed", true, out, errors);
    out << "Install done\n";
}

void Backup(const SimulatedHandheld& handheld, BackupFolder& directory, BackupMode mode,
            std::ostream& out) {
    const std::vector<Database> databases = databasesOf(handheld);
    const std::string name = directory.Name().string();
    const int folder = attempt("Creating '" + name + "'", [&] { return directory.Fd(); });
    tools::RemoveAbandonedPartFiles(folder);
    for (const Database& database : databases) {
        if (mode != BackupMode::All && isUnchangedBackup(folder, database)) {
            out << "No change, skipping '" << database.name << "'.\n";
            continue;
        }
        out << "Backing up '" << database.name << "'... " << std::flush;
        attempt("Backing up '" + database.name + "'", [&] {
            tools::CopyFileAtomically(database.path, folder, database.name, database.modified);
        });
        out << "OK\n";
    }
    // Removing comes last, once every backup is written, so a failure above removes nothing.
    if (mode == BackupMode::Sync) {
        std::set<std::string> names;
        for (const Database& database : databases)
            names.insert(database.name);
        const std::vector<std::string> entries = attempt("Reading '" + name + "'", [&] {
            return tools::NamesInFolder(folder, directory.Name());
        });
        for (const std::string& entry : entries) {
            // Only plain files: a link is left alone, whatever it points to.
            struct stat info {};
            if (names.count(entry) != 0 ||
                ::fstatat(folder, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(info.st_mode))
                continue;
            out << "Removing '" << entry << "'.\n";
            attempt("Removing '" + entry + "'", [&] {
                if (::unlinkat(folder, entry.c_str(), 0) != 0 && errno != ENOENT)
                    throw fs::filesystem_error("cannot remove", directory.Name() / entry,
                                               {errno, std::generic_category()});
            });
        }
    }
    out << "Backup done.\n";
}

void Restore(const SimulatedHandheld& handheld, BackupFolder& directory, std::ostream& out,
             std::ostream& errors) {
    const int folder = directory.Fd();
    std::vector<std::string> entries = attempt("Reading '" + directory.Name().string() + "'", [&] {
        return tools::NamesInFolder(folder, directory.Name());
    });
    std::sort(entries.begin(), entries.end());
    std::vector<FileToInstall> files;
    for (const std::string& entry : entries) {
        if (tools::IsPartFile(entry)) continue;
        struct stat info {};
        if (::fstatat(folder, entry.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        const fs::path shown = directory.Name() / entry;
        if (S_ISLNK(info.st_mode))
            out << "Skipping " << shown.string() << ": it is a link, never followed.\n";
        else if (S_ISREG(info.st_mode))
            files.push_back({shown, folder, entry});
    }
    installEach(handheld, files, "restored", false, out, errors);
    out << "Restore done\n";
}
