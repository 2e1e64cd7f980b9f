#include "Transfer.h"

#include "AtomicFile.h"
#include "SourceFile.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <sys/stat.h>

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
bool isUnchangedBackup(const fs::path& backup, const Database& database) {
    struct stat info {};
    if (::lstat(backup.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const auto modified = std::chrono::file_clock::to_sys(database.modified).time_since_epoch();
    return std::chrono::floor<std::chrono::seconds>(modified).count() == info.st_mtim.tv_sec;
}

// Each file on its own, as the real tool does: each that can be read is installed whole, each
// that cannot gets its message and keeps none of the others off the handheld. Throws
// TransferFailed when any failed.
void installEach(const SimulatedHandheld& handheld, const std::vector<fs::path>& files,
                 const std::string& what, bool followLinks, std::ostream& out,
                 std::ostream& errors) {
    attempt("Preparing the handheld", [&] { handheld.Prepare(); });
    std::size_t failed = 0;
    for (const fs::path& file : files) {
        out << "Installing " << file.string() << "... " << std::flush;
        const SourceFile source(file, followLinks);
        std::string why = source.WhyNot();
        if (why.empty()) try {
                tools::CopyFileAtomically(source.Opened(),
                                          handheld.DatabaseFolder() / file.filename(),
                                          fs::last_write_time(source.Opened()));
            } catch (const fs::filesystem_error& error) {
                why = describe(error);
            }
        if (why.empty()) {
            out << "OK\n";
            continue;
        }
        out << "failed\n" << std::flush;
        errors << "pilot-xfer: cannot install '" << file.string() << "': " << why << "\n";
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
    installEach(handheld, files, "installed", true, out, errors);
    out << "Install done\n";
}

void Backup(const SimulatedHandheld& handheld, const fs::path& directory, BackupMode mode,
            std::ostream& out) {
    const std::vector<Database> databases = databasesOf(handheld);
    attempt("Creating '" + directory.string() + "'", [&] { fs::create_directories(directory); });
    tools::RemoveAbandonedPartFiles(directory);
    for (const Database& database : databases) {
        const fs::path target = directory / database.name;
        if (mode != BackupMode::All && isUnchangedBackup(target, database)) {
            out << "No change, skipping '" << database.name << "'.\n";
            continue;
        }
        out << "Backing up '" << database.name << "'... " << std::flush;
        attempt("Backing up '" + database.name + "'",
                [&] { tools::CopyFileAtomically(database.path, target, database.modified); });
        out << "OK\n";
    }
    // Removing comes last, once every backup is written, so a failure above removes nothing.
    if (mode == BackupMode::Sync) {
        std::set<std::string> names;
        for (const Database& database : databases)
            names.insert(database.name);
        const auto entries = attempt("Reading '" + directory.string() + "'", [&] {
            return std::vector<fs::directory_entry>(fs::directory_iterator(directory), {});
        });
        for (const fs::directory_entry& entry : entries) {
            const std::string name = entry.path().filename().string();
            // Only plain files: a link is left alone, whatever it points to.
            std::error_code error;
            if (!fs::is_regular_file(entry.symlink_status(error)) || names.count(name) != 0)
                continue;
            out << "Removing '" << name << "'.\n";
            attempt("Removing '" + name + "'", [&] { fs::remove(entry.path()); });
        }
    }
    out << "Backup done.\n";
}

void Restore(const SimulatedHandheld& handheld, const fs::path& directory, std::ostream& out,
             std::ostream& errors) {
    std::vector<fs::path> files;
    attempt("Reading '" + directory.string() + "'", [&] {
        std::vector<fs::directory_entry> entries(fs::directory_iterator(directory), {});
        std::sort(entries.begin(), entries.end());
        for (const fs::directory_entry& entry : entries) {
            if (tools::IsPartFile(entry.path())) continue;
            const fs::file_status status = entry.symlink_status();
            if (fs::is_symlink(status))
                out << "Skipping " << entry.path().string() << ": it is a link, never followed.\n";
            else if (fs::is_regular_file(status))
                files.push_back(entry.path());
        }
    });
    installEach(handheld, files, "restored", false, out, errors);
    out << "Restore done\n";
}
