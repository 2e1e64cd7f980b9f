#pragma once
// The handheld that the stand-in tools simulate: a folder per serial port in the program
// directory (the directory of the tool's own executable):
//   handheld/COM1/device.ini     the values install-user reports (written with defaults)
//   handheld/COM1/databases/     one file per database; its modification time is the
//                                database's modify date

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tools {

struct Database {
    std::string name; // the file name
    std::filesystem::path path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
};

struct DeviceValues {
    std::string userName = "Demo Handheld";
    std::uint32_t userId = 4711;
    std::uint64_t romBytes = 1343484;
    std::uint64_t ramBytes = 2097152;
    std::string cardName = "PalmCard";
    std::string manufacturer = "Palm Computing";
    unsigned hotSyncDelay = 0; // seconds the simulated user takes to press the HotSync button
};

class SimulatedHandheld {
public:
    // The handheld on the port (canonical name), in the program directory of this executable.
    explicit SimulatedHandheld(const std::string& port);

    const std::filesystem::path& Folder() const { return folder_; }
    const std::filesystem::path& DatabaseFolder() const { return databases_; }

    // Creates the folders of a handheld never used before. Throws filesystem_error.
    void Prepare() const;
    void Prepare(std::error_code& error) const;
    // Every database, by name (none while its folder is missing). Throws filesystem_error.
    std::vector<Database> Databases() const;
    // The values of device.ini, written with the defaults when missing. Throws runtime_error.
    DeviceValues Values() const;

private:
    std::filesystem::path folder_;
    std::filesystem::path databases_;
};

// The directory of the running executable.
std::filesystem::path ProgramDirectory();

} // namespace tools
