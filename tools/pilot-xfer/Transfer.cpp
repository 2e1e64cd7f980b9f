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

// Every input must be a regular file that can be read, before anything is written.
void checkReadable(const std::vector<fs::path>& files) {
    for (const fs::path& file : files) {
        std::error_code error;
        if (!fs::is_regular_file(file, error))
            throw TransferFailed("cannot install '" + file.string() +
                                 "': " + (error ? error.message() : "no such file"));
        if (!std::ifstream(file, std::ios::binary))
            throw TransferFailed("cannot install '" + file.string() + "': it cannot be read");
    }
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

void installChecked(const SimulatedHandheld& handheld, const std::vector<fs::path>& files,
                    std::ostream& out) {
    for (const fs::path& file : files) {
        out << "Installing " << file.string() << "... " << std::flush;
        attempt("Installing '" + file.string() + "'", [&] {
            tools::CopyFileAtomically(file, handheld.DatabaseFolder() / file.filename(),
                                      fs::last_write_time(file));
        });
        out << "OK\n";
    }
}

std::vector<Database> databasesOf(const SimulatedHandheld& handheld) {
    return attempt("Reading the handheld", [&] {
        handheld.Prepare();
        return handheld.Databases();
    });
}

} // namespace

void Install(const SimulatedHandheld& handheld, const std::vector<fs::path>& files,
             std::ostream& out) {
    checkReadable(files);
    attempt("Preparing the handheld", [&] { handheld.Prepare(); });
    installChecked(handheld, files, out);
    out << "Install done\n";
}

void Backup(const SimulatedHandheld& handheld, const fs::path& directory, BackupMode mode,
            std::ostream& out) {
    const std::vector<Database> databases = databasesOf(handheld);
    attempt("Creating '" + directory.string() + "'", [&] { fs::create_directories(directory); });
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

void Restore(const SimulatedHandheld& handheld, const fs::path& directory, std::ostream& out) {
    std::vector<fs::path> files = attempt("Reading '" + directory.string() + "'", [&] {
        std::vector<fs::path> found;
        for (const fs::directory_entry& entry : fs::directory_iterator(directory))
            if (entry.is_regular_file() && !tools::IsPartFile(entry.path()))
                found.push_back(entry.path());
        return found;
    });
    std::sort(files.begin(), files.end());
    checkReadable(files);
    attempt("Preparing the handheld", [&] { handheld.Prepare(); });
    installChecked(handheld, files, out);
    out << "Restore done\n";
}
