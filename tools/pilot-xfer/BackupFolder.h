#pragma once
// The folder that -b, -u, -s and -r act on must be the user's own. A sync removes every plain
// file there that matches no database, and a restore installs every one: in the program
// directory that would take the suite's programs and settings, in the simulated handheld's
// folder a port's device.ini and port.lock. Which folders those are is the suite's one rule
// (SuiteFolder.h), Brevo's too. A folder that is itself a link is not followed, so a link
// planted where a backup folder was cannot turn a restore or a sync on another folder.
//
// The folder is opened once, before the tool waits for the HotSync button, and checked through
// that handle; every later step goes through it. Whoever may rename in the folder's parent (a
// shared folder) can then swap the folder, or its parent, for a link meanwhile: the transfer
// still acts on the folder that was checked.

#include "FileRules.h"

#include <filesystem>
#include <string>
#include <vector>

class BackupFolder {
public:
    // Opens the folder named (in the system's form), or, when it is missing and createWhenMissing
    // (-b, -u, -s), the deepest of its folders that exists. Creates nothing; see WhyNot.
    BackupFolder(const std::filesystem::path& named, bool createWhenMissing);
    BackupFolder(const BackupFolder&) = delete;
    BackupFolder& operator=(const BackupFolder&) = delete;

    // Why the folder cannot be used: a refusal ("refusing 'DIR': ...; nothing was done") or why
    // it cannot be opened; empty when it can. Nothing was changed either way.
    const std::string& WhyNot() const { return whyNot_; }
    // The name as given, for messages.
    const std::filesystem::path& Name() const { return named_; }
    // The opened folder. A missing one is created first, in the folder opened for it, and
    // opened without following a link. Throws filesystem_error.
    int Fd();

private:
    void open(bool createWhenMissing);

    std::filesystem::path named_;
    FileHandle folder_;                // the folder, or the deepest of its folders that exists
    std::vector<std::string> missing_; // the folders below it still to be made, in order
    std::string whyNot_;
};
