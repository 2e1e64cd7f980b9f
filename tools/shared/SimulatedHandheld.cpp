/*
 * Keeps the simulated handheld in the program directory: one folder per port, holding device.ini
 * for its values and a databases folder of files. Values reads device.ini line by line through
 * parseSettings. When the file is missing, it writes the defaults atomically and returns them.
 * Databases lists the regular files of the database folder, skipping part files, sorted by name.
 */
#include "SimulatedHandheld.h"

#include "AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tools {
namespace fs = std::filesystem;
namespace {

constexpr const char* kSettingsName = "device.ini";
constexpr std::uint64_t kMaxHotSyncDelay = 600;

// hotsync-delay is not written, so a handheld created with defaults has no delay until that key is
// added to the file.
std::string settingsText(const DeviceValues& values) {
    std::ostringstream text;
    text << "# The simulated handheld's own values, as install-user reports them (UTF-8).\n"
         << "user=" << values.userName << "\n"
         << "userid=" << values.userId << "\n"
         << "rom=" << values.romBytes << "\n"
         << "ram=" << values.ramBytes << "\n"
         << "card=" << values.cardName << "\n"
         << "maker=" << values.manufacturer << "\n";
    return text.str();
}

std::uint64_t number(const std::string& key, const std::string& value, std::uint64_t limit) {
    // At most nineteen digits keeps stoull from throwing out_of_range, since every 19-digit number
    // fits in 64 bits; the limit then decides. For example, userid "4294967296" is one above
    // 0xFFFFFFFF and is refused.
    const bool digits =
        !value.empty() && value.size() <= 19 && std::all_of(value.begin(), value.end(), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c));
        });
    if (!digits || std::stoull(value) > limit)
        throw std::runtime_error("'" + key + "' is not a number up to " + std::to_string(limit) +
                                 ": '" + value + "'");
    return std::stoull(value);
}

DeviceValues parseSettings(std::istream& in) {
    DeviceValues values;
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // A trailing CR is dropped, so files with CRLF line ends parse the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        // Only the first '=' splits, so a value may contain '='. A repeated key keeps its last
        // value, and an unknown key or a line without '=' stops parsing with the line number.
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? "" : line.substr(equals + 1);
        if (equals == std::string::npos)
            throw std::runtime_error("line " + std::to_string(lineNumber) + " is not key=value");
        if (key == "user")
            values.userName = value;
        else if (key == "userid")
            values.userId = static_cast<std::uint32_t>(number(key, value, 0xFFFFFFFFu));
        else if (key == "rom")
            values.romBytes = number(key, value, UINT64_MAX / 2);
        else if (key == "ram")
            values.ramBytes = number(key, value, UINT64_MAX / 2);
        else if (key == "card")
            values.cardName = value;
        else if (key == "maker")
            values.manufacturer = value;
        else if (key == "hotsync-delay")
            values.hotSyncDelay = static_cast<unsigned>(number(key, value, kMaxHotSyncDelay));
        else
            throw std::runtime_error("unknown key '" + key + "' in line " +
                                     std::to_string(lineNumber));
    }
    return values;
}

} // namespace

fs::path ProgramDirectory() {
    // Taken from /proc/self/exe, so the handheld is found beside the tool whatever the current
    // directory.
    return fs::read_symlink("/proc/self/exe").parent_path();
}

SimulatedHandheld::SimulatedHandheld(const std::string& port)
    : folder_(ProgramDirectory() / "handheld" / port), databases_(folder_ / "databases") {}

void SimulatedHandheld::Prepare() const {
    fs::create_directories(databases_);
}

void SimulatedHandheld::Prepare(std::error_code& error) const {
    fs::create_directories(databases_, error);
}

std::vector<Database> SimulatedHandheld::Databases() const {
    std::vector<Database> result;
    // A missing folder gives an empty list rather than the iterator's exception.
    if (!fs::exists(fs::symlink_status(databases_))) return result; // none installed yet
    for (const fs::directory_entry& entry : fs::directory_iterator(databases_)) {
        if (!entry.is_regular_file() || IsPartFile(entry.path())) continue;
        result.push_back({entry.path().filename().string(), entry.path(), entry.file_size(),
                          entry.last_write_time()});
    }
    std::sort(result.begin(), result.end(),
              [](const Database& a, const Database& b) { return a.name < b.name; });
    return result;
}

DeviceValues SimulatedHandheld::Values() const {
    const fs::path settings = folder_ / kSettingsName;
    std::error_code error;
    // Only a missing file means "use the defaults"; any other status error is reported.
    const fs::file_status status = fs::status(settings, error);
    if (error && error != std::errc::no_such_file_or_directory)
        throw std::runtime_error("cannot read " + settings.string() + ": " + error.message());
    if (!fs::exists(status)) {
        const DeviceValues defaults;
        WriteFileAtomically(settings, settingsText(defaults));
        return defaults;
    }
    if (!fs::is_regular_file(status))
        throw std::runtime_error(settings.string() + " is not a file");
    std::ifstream in(settings, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + settings.string());
    try {
        DeviceValues values = parseSettings(in);
        // bad() separates a read failure from the normal end of the file, which sets only eof and
        // fail.
        if (in.bad()) throw std::runtime_error("it cannot be read");
        return values;
    } catch (const std::exception& bad) {
        // Every failure is reported with the settings path in front, so the message names the
        // file.
        throw std::runtime_error(settings.string() + ": " + bad.what());
    }
}

} // namespace tools
