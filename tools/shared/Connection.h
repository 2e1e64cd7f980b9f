#pragma once
// The serial connection as the stand-ins pretend it: the port names the simulated handheld, and
// PILOTRATE gives the speed ("H" in front asks for a high rate), as for the real tools.

#include <optional>
#include <ostream>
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

// Checks port and PILOTRATE; on a bad value tells why (to errors) and gives nullopt. Otherwise
// tells the user what the real tools tell (to messages) and gives the connection.
std::optional<Connection> Connect(std::string_view tool, std::string_view port,
                                  std::ostream& messages, std::ostream& errors);

} // namespace tools
