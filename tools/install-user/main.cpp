// install-user, the Vindel stand-in: reports the simulated handheld's memory, user and card in
// the four lines of the tool the suite's information batch calls; messages go to standard error.
//   install-user PORT
// Exit codes: 0 done; 1 no handheld answers, the port is in use or the handheld cannot be read;
// 2 the command line or PILOTRATE is wrong.

#include "Connection.h"
#include "Cp850.h"
#include "SimulatedHandheld.h"

#include <iostream>
#include <sstream>
#include <unistd.h>

namespace {

std::string report(const tools::DeviceValues& values, std::uint64_t used) {
    const std::uint64_t free = values.ramBytes > used ? values.ramBytes - used : 0;
    std::ostringstream text;
    text << " Card #0 has " << values.romBytes << " bytes of ROM, and " << values.ramBytes
         << " bytes of RAM (" << free << " of that is free)\n"
         << " It is called '" << values.cardName << "', and was made by '" << values.manufacturer
         << "'.\n"
         << "Pilot user " << values.userName << "\n"
         << "UserID " << values.userId << " \n";
    return text.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: install-user PORT   (PORT is COM1 to COM99)\n";
        return 2;
    }
    const std::optional<std::string> port = tools::CanonicalPort(argv[1]);
    if (!port) {
        std::cerr << "install-user: '" << argv[1] << "' is not a serial port (COM1 to COM99)\n";
        return 2;
    }
    std::cerr << "install-user, the Vindel stand-in: the handheld is simulated in "
              << tools::SimulatedHandheld(*port).Folder().string() << "\n";
    std::string text;
    try {
        const tools::Link link = tools::ConnectHandheld(*port, false, std::cerr);
        std::uint64_t used = 0;
        for (const tools::Database& database : link.handheld.Databases())
            used += database.size;
        text = report(link.values, used);
    } catch (const tools::LinkFailed& failed) {
        std::cerr << "install-user: " << failed.what() << "\n";
        return failed.ExitCode();
    } catch (const std::exception& failed) {
        std::cerr << "install-user: cannot read the handheld: " << failed.what() << "\n";
        return 1;
    }
    // The suite's programs read this output from a file, in their code page; a terminal shows
    // UTF-8.
    std::cout << (::isatty(STDOUT_FILENO) ? text : Utf8ToCp850(text)) << std::flush;
    return std::cout ? 0 : 1;
}
