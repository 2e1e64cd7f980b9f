#pragma once
// What pilot-xfer does with the simulated handheld. Every file is written whole (part file, then
// rename), so that a failed run loses nothing. Installs take the files one after the other: a
// file that fails keeps none of the others back. Failures throw TransferFailed with a message for
// the user.

#include "BackupFolder.h"
#include "SimulatedHandheld.h"

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <vector>

class TransferFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class BackupMode {
    All,     // -b: every database
    Changed, // -u: only databases whose backup is missing or has another modification time
    Sync,    // -s: as Changed, then remove backups of databases the handheld no longer has
};

// -i: each file onto the handheld, under its own name and with its own modification time.
// Each file that fails is named on errors.
void Install(const tools::SimulatedHandheld& handheld,
             const std::vector<std::filesystem::path>& files, std::ostream& out,
             std::ostream& errors);

// -b, -u, -s: the databases into the opened directory, created when missing.
void Backup(const tools::SimulatedHandheld& handheld, BackupFolder& directory, BackupMode mode,
            std::ostream& out);

// -r: every file of the opened directory onto the handheld, each on its own as for Install.
void Restore(const tools::SimulatedHandheld& handheld, BackupFolder& directory, std::ostream& out,
             std::ostream& errors);
