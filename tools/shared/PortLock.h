#pragma once
// A serial port serves one transfer at a time. The stand-ins hold an flock on a file in the
// port's folder while they use the port: the system drops it when its holder ends, however it
// ends, so a killed transfer never leaves the port locked.

#include <filesystem>
#include <optional>

namespace tools {

class PortLock {
public:
    // The name of the lock file in a port's folder.
    static constexpr const char* kFileName = "port.lock";

    // Takes the port at once; nullopt when another process holds it. Throws filesystem_error
    // when the lock file cannot be opened (it is never followed when it is a link).
    static std::optional<PortLock> Take(const std::filesystem::path& portFolder);

    PortLock(PortLock&& other) noexcept;
    PortLock& operator=(PortLock&&) = delete;
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;
    ~PortLock();

private:
    explicit PortLock(int fd) : fd_(fd) {}
    int fd_;
};

} // namespace tools
