#pragma once
// The folder that -b, -u, -s and -r act on must be the user's own. A sync removes every plain
// file there that matches no database, and a restore installs every one: in the program
// directory that would take the suite's programs and settings, in the simulated handheld's
// folder a port's device.ini and port.lock. A folder that is itself a link is not followed, so
// a link planted where a backup folder was cannot turn a restore or a sync on another folder.

#include "SimulatedHandheld.h"

#include <filesystem>
#include <string>

// Why pilot-xfer refuses folder as the folder of a transfer with handheld; empty when it may be
// used. The folder's real place counts, whatever links or ".." its name goes through.
std::string WhyBackupFolderIsRefused(const std::filesystem::path& folder,
                                     const tools::SimulatedHandheld& handheld);
