#include "Connection.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

namespace tools {
namespace {

constexpr std::array<long, 6> kRates{9600, 19200, 38400, 57600, 115200, 230400};

bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
}

} // namespace

std::optional<std::string> CanonicalPort(std::string_view port) {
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
    if (!allDigits(text) || text.size() > 6) return std::nullopt;
    connection.rate = std::atol(std::string(text).c_str());
    if (std::find(kRates.begin(), kRates.end(), connection.rate) == kRates.end())
        return std::nullopt;
    return connection;
}

std::optional<Connection> Connect(std::string_view tool, std::string_view port,
                                  std::ostream& messages, std::ostream& errors) {
    const std::optional<std::string> name = CanonicalPort(port);
    if (!name) {
        errors << tool << ": '" << port << "' is not a serial port (COM1 to COM99)\n";
        return std::nullopt;
    }
    const char* rateText = std::getenv("PILOTRATE");
    std::optional<Connection> connection = RateFromText(rateText ? rateText : "");
    if (!connection) {
        errors << tool << ": PILOTRATE '" << rateText
               << "' is not a serial speed (9600, 19200, 38400, 57600, 115200 or 230400, "
                  "optionally with H in front for a high rate)\n";
        return std::nullopt;
    }
    connection->port = *name;
    messages << "Waiting for connection on " << connection->port
             << " (press the HotSync button now)...\n"
             << "Connected at " << connection->rate << " bps"
             << (connection->highRate ? " (high rate)" : "") << ".\n"
             << std::flush;
    return connection;
}

} // namespace tools
