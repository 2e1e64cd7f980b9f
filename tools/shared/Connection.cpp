/*
 * Turns a port name and the PILOTRATE environment variable into a Link to the simulated handheld.
 * ConnectHandheld keeps a fixed order. The rate is checked first, so a wrong PILOTRATE fails with
 * exit code 2. Then the handheld's folder is made or looked for, the port lock is taken, leftover
 * part files are removed, the device values are read and the simulated HotSync delay is slept
 * through. Each failure becomes a LinkFailed carrying the tool's exit code.
 */
#include "Connection.h"

#include "AtomicFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace tools {
namespace fs = std::filesystem;
namespace {

// These are the only speeds RateFromText accepts; the message in connectionFromEnvironment lists
// the same six.
constexpr std::array<long, 6> kRates{9600, 19200, 38400, 57600, 115200, 230400};

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

Connection connectionFromEnvironment(const std::string& port) {
    const char* rateText = std::getenv("PILOTRATE");
    // An unset PILOTRATE is read as empty text, which RateFromText takes as the default 9600.
    std::optional<Connection> connection = RateFromText(rateText ? rateText : "");
    if (!connection)
        throw LinkFailed(2, "PILOTRATE '" + std::string(rateText) +
                                "' is not a serial speed (9600, 19200, 38400, 57600, 115200 or "
                                "230400, optionally with H in front for a high rate)");
    connection->port = port;
    return *connection;
}

// The handheld's folders: made by the first install, looked for by everything else.
void findHandheld(const SimulatedHandheld& handheld, const std::string& port, bool bringIntoBeing) {
    std::error_code error;
    if (bringIntoBeing) {
        handheld.Prepare(error);
        if (error)
            throw LinkFailed(1, "cannot put a handheld on " + port + ": " + error.message() +
                                    ": '" + handheld.Folder().string() + "'");
    } else if (!fs::is_directory(handheld.Folder(), error)) {
        throw LinkFailed(1, "no handheld answers on " + port + ": none has been put there (" +
                                handheld.Folder().string() +
                                " is missing); the first install onto the port puts one there: "
                                "pilot-xfer " +
                                port + " -i FILE");
    }
}

PortLock takePort(const SimulatedHandheld& handheld, const std::string& port) {
    try {
        // Take gives nullopt only when another process holds the lock; that case falls through to
        // the in-use message.
        if (std::optional<PortLock> lock = PortLock::Take(handheld.Folder()))
            return std::move(*lock);
    } catch (const fs::filesystem_error& error) {
        throw LinkFailed(1, "cannot use " + port + ": " + error.code().message() + ": '" +
                                error.path1().string() + "'");
    }
    throw LinkFailed(1, port + " is in use by another transfer; nothing was done, try again when "
                               "it has ended");
}

} // namespace

std::optional<std::string> CanonicalPort(std::string_view port) {
    // Only four or five characters fit "COM" and one or two digits. "com7" gives "COM7", while
    // "COM07" (leading zero) and "COM100" are refused.
    if (port.size() < 4 || port.size() > 5) return std::nullopt;
    std::string result;
    for (const char c : port.substr(0, 3))
        result += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string_view number = port.substr(3);
    if (result != "COM" || !allDigits(number) || number[0] == '0') return std::nullopt;
    return result + std::string(number);
}

std::optional<Connection> RateFromText(std::string_view text) {
    Connection connection;
    if (text.empty()) return connection;
    if (text.front() == 'H' || text.front() == 'h') {
        connection.highRate = true;
        text.remove_prefix(1);
    }
    // At most six digits keeps atol far from overflow. For example, "h115200" sets highRate and
    // rate 115200, and "H" alone is refused because no digits remain.
    if (!allDigits(text) || text.size() > 6) return std::nullopt;
    connection.rate = std::atol(std::string(text).c_str());
    if (std::find(kRates.begin(), kRates.end(), connection.rate) == kRates.end())
        return std::nullopt;
    return connection;
}

Link ConnectHandheld(const std::string& port, bool bringIntoBeing, std::ostream& messages) {
    const Connection connection = connectionFromEnvironment(port);
    const SimulatedHandheld handheld(port);
    findHandheld(handheld, port, bringIntoBeing);
    // The lock moves into the Link, so the port stays taken for as long as the Link lives.
    Link link{connection, handheld, takePort(handheld, port), {}};
    // What a transfer killed on the way left behind; nobody else writes here while the port is
    // taken.
    RemoveAbandonedPartFiles(handheld.Folder());
    RemoveAbandonedPartFiles(handheld.DatabaseFolder());
    messages << "Waiting for connection on " << port << " (press the HotSync button now)...\n"
             << std::flush;
    try {
        link.values = handheld.Values();
    } catch (const std::exception& failed) {
        throw LinkFailed(1, std::string("cannot read the handheld: ") + failed.what());
    }
    // hotSyncDelay is capped at 600 seconds when device.ini is parsed.
    std::this_thread::sleep_for(std::chrono::seconds(link.values.hotSyncDelay));
    messages << "Connected at " << connection.rate << " bps"
             << (connection.highRate ? " (high rate)" : "") << ".\n"
             << std::flush;
    return link;
}

} // namespace tools
