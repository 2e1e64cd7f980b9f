// pilot-xfer, the Vindel stand-in: installs files onto a simulated handheld and backs it up,
// with the command line and messages of the transfer tool the suite's batch files call.
//   pilot-xfer PORT -i FILE...   install the files
//   pilot-xfer PORT -b DIR       back up every database into DIR
//   pilot-xfer PORT -u DIR       back up what changed
//   pilot-xfer PORT -s DIR       as -u, then remove the files of DIR that match no database
//   pilot-xfer PORT -r DIR       install every file of DIR
// DIR must be the user's own folder, and no link; it is opened once (see BackupFolder.h).
// Exit codes: 0 done; 1 the transfer failed, DIR is refused, no handheld answers or the port is
// in use; 2 the command line or PILOTRATE is wrong.

#include "BackupFolder.h"
#include "Connection.h"
#include "SimulatedHandheld.h"
#include "Transfer.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage =
    "usage: pilot-xfer PORT -i FILE...   install files onto the handheld\n"
    "       pilot-xfer PORT -b DIR       back up every database into DIR\n"
    "       pilot-xfer PORT -u DIR       back up the databases that changed\n"
    "       pilot-xfer PORT -s DIR       as -u, then remove files of DIR that match no database\n"
    "       pilot-xfer PORT -r DIR       install every file of DIR\n"
    "PORT is COM1 to COM99. Put a path with blanks in double quotes.\n";

int usage(const std::string& problem) {
    std::cerr << "pilot-xfer: " << problem << "\n" << kUsage;
    return 2;
}

// Paths come in the suite's style, where '\' separates like '/'.
std::filesystem::path systemPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() < 2) return usage("a port and a command are needed");
    const std::string& option = args[1];
    const std::vector<std::string> operands(args.begin() + 2, args.end());
    const bool install = option == "-i";
    const bool withDirectory = option == "-b" || option == "-u" || option == "-s" || option == "-r";
    if (!install && !withDirectory) return usage("unknown command '" + option + "'");
    if (install && operands.empty()) return usage("-i needs at least one file");
    if (withDirectory && operands.size() != 1)
        return usage(option + " needs exactly one directory, " + std::to_string(operands.size()) +
                     " given");

    const std::optional<std::string> port = tools::CanonicalPort(args[0]);
    if (!port) return usage("'" + args[0] + "' is not a serial port");
    const tools::SimulatedHandheld handheld(*port);
    std::cout << "pilot-xfer, the Vindel stand-in: the handheld is simulated in "
              << handheld.Folder().string() << "\n";
    // The folder is opened and checked before the port is taken: nothing anywhere changes when
    // it is refused, and what is done later goes through what was opened here.
    std::optional<BackupFolder> folder;
    if (withDirectory) {
        folder.emplace(systemPath(operands[0]), option != "-r");
        if (!folder->WhyNot().empty()) {
            std::cout << std::flush;
            std::cerr << "pilot-xfer: " << folder->WhyNot() << "\n";
            return 1;
        }
    }
    try {
        const tools::Link link = tools::ConnectHandheld(*port, install, std::cout);
        if (install) {
            std::vector<std::filesystem::path> files;
            for (const std::string& operand : operands)
                files.push_back(systemPath(operand));
            Install(link.handheld, files, std::cout, std::cerr);
        } else if (option == "-r") {
            Restore(link.handheld, *folder, std::cout, std::cerr);
        } else {
            const BackupMode mode = option == "-b"   ? BackupMode::All
                                    : option == "-u" ? BackupMode::Changed
                                                     : BackupMode::Sync;
            Backup(link.handheld, *folder, mode, std::cout);
        }
    } catch (const tools::LinkFailed& failed) {
        std::cout << std::flush;
        std::cerr << "pilot-xfer: " << failed.what() << "\n";
        return failed.ExitCode();
    } catch (const TransferFailed& failed) {
        std::cout << std::flush;
        std::cerr << "\npilot-xfer: " << failed.what() << "\n";
        return 1;
    }
    return 0;
}
