/*
 * Takes a port by holding a non-blocking exclusive flock on the lock file in the port's folder.
 * The PortLock owns the descriptor, and closing it on destruction releases the lock.
 */
#include "PortLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace tools {
namespace fs = std::filesystem;

std::optional<PortLock> PortLock::Take(const fs::path& portFolder) {
    const fs::path file = portFolder / kFileName;
    // O_NOFOLLOW makes both opens fail rather than follow a link at the lock file's name.
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | flags, 0666);
    // Another user's lock file: a lock taken through a read-only handle counts all the same.
    if (fd < 0 && errno == EACCES) fd = ::open(file.c_str(), O_RDONLY | flags);
    if (fd < 0)
        throw fs::filesystem_error("cannot open the port's lock file", file,
                                   std::error_code(errno, std::generic_category()));
    int rc = 0;
    // An interrupted flock is retried. EWOULDBLOCK, meaning another holder, is the one failure
    // that gives nullopt.
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (rc == 0) return PortLock(fd);
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return std::nullopt;
    throw fs::filesystem_error("cannot lock the port", file,
                               std::error_code(error, std::generic_category()));
}

PortLock::PortLock(PortLock&& other) noexcept : fd_(other.fd_) {
    // The moved-from object gets -1, so its destructor closes nothing and only one object releases
    // the lock.
    other.fd_ = -1;
}

PortLock::~PortLock() {
    if (fd_ >= 0) ::close(fd_);
}

} // namespace tools
