#pragma once
// The serial connection as the stand-ins pretend it: the port names the simulated handheld, and
// PILOTRATE gives the speed ("H" in front asks for a high rate), as for the real tools. A port
// serves one transfer at a time, and a port without a handheld gets no answer.

#include "PortLock.h"
#include "SimulatedHandheld.h"

#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tools {

struct Connection {
    std::string port; // "COM1" .. "COM99", upper case
    long rate = 9600;
    bool highRate = false;
};

// "COM1" to "COM99" in any case, as "COM1"; nullopt for anything else.
std::optional<std::string> CanonicalPort(std::string_view port);

// A PILOTRATE value: empty gives the default 9600; nullopt when it is no serial speed.
std::optional<Connection> RateFromText(std::string_view text);

// Why the handheld cannot be reached, and the exit code the tool ends with.
class LinkFailed : public std::runtime_error {
public:
    LinkFailed(int exitCode, const std::string& message)
        : std::runtime_error(message), exitCode_(exitCode) {}
    int ExitCode() const { return exitCode_; }

private:
    int exitCode_;
};

// The handheld on a port, reached: the port is this tool's until the link ends.
struct Link {
    Connection connection;
    SimulatedHandheld handheld;
    PortLock lock;
    DeviceValues values;
};

// Reaches the handheld on the port (canonical name) as the real tools do, telling the user
// (to messages) what they tell. bringIntoBeing: the first install onto a port puts a handheld
// there, as putting one into the cradle would; any other command finds none and fails. Throws
// LinkFailed: 2 for a wrong PILOTRATE; 1 when no handheld answers, the port is in use, or the
// handheld cannot be read. Nothing is changed before the port is taken.
Link ConnectHandheld(const std::string& port, bool bringIntoBeing, std::ostream& messages);

} // namespace tools
