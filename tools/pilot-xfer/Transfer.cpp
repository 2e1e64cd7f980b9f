#include "Transfer.h"

#include "AtomicFile.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <set>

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

// Why a file cannot be installed; empty when it can.
std::string whyNotInstallable(const fs::path& file) {
    std::error_code error;
    if (fs::is_regular_file(file, error)) {
        if (std::ifstream(file, std::ios::binary)) return {};
        return "it cannot be read";
    }
    if (error && error != std::errc::no_such_file_or_directory) return error.message();
    return fs::exists(fs::symlink_status(file)) ? "it is not a file" : "no such file";
}

// Palm dates count whole seconds; a copy may keep finer parts than another file system does.
bool sameModifyDate(fs::file_time_type a, fs::file_time_type b) {
    using std::chrono::seconds;
    return std::chrono::floor<seconds>(a) == std::chrono::floor<seconds>(b);
}

bool isUnchangedBackup(const fs::path& backup, const Database& database) {
    std::error_code error;
    if (!fs::is_regular_file(backup, error)) return false;
    const fs::file_time_type modified = fs::last_write_time(backup, error);
    return !error && sameModifyDate(modified, database.modified);
}

// Each file on its own, as the real tool does: each that can be read is installed whole, each
// that cannot gets its message and keeps none of the others off the handheld. Throws
// TransferFailed when any failed.
void installEach(const SimulatedHandheld& handheld, const std::vector<fs::path>& files,
                 const std::string& what, std::ostream& out, std::ostream& errors) {
    attempt("Preparing the handheld", [&] { handheld.Prepare(); });
    std::size_t failed = 0;
    for (const fs::path& file : files) {
        out << "Installing " << file.string() << "... " << std::flush;
        std::string why = whyNotInstallable(file);
        if (why.empty()) try {
                tools::CopyFileAtomically(file, handheld.DatabaseFolder() / file.filename(),
                                          fs::last_write_time(file));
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
    installEach(handheld, files, "installed", out, errors);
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
            if (!entry.is_regular_file() || names.count(name) != 0) continue;
            out << "Removing '" << name << "'.\n";
            attempt("Removing '" + name + "'", [&] { fs::remove(entry.path()); });
        }
    }
    out << "Backup done.\n";
}

void Restore(const SimulatedHandheld& handheld, const fs::path& directory, std::ostream& out,
             std::ostream& errors) {
    std::vector<fs::path> files = attempt("Reading '" + directory.string() + "'", [&] {
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(directory))
            if (entry.is_regular_file() && !tools::IsPartFile(entry.path()))
                found.push_back(entry.path());
        return found;
    });
    std::sort(files.begin(), files.end());
    installEach(handheld, files, "restored", out, errors);
    out << "Restore done\n";
}
