#include "SourceFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLink = "it is a link, never followed";

// Why the file is no file to install, as far as its name tells; empty when it is one.
std::string whyNoFile(int folder, const std::string& name, bool followLink) {
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, followLink ? 0 : AT_SYMLINK_NOFOLLOW) == 0)
        return S_ISREG(info.st_mode) ? "" : S_ISLNK(info.st_mode) ? kLink : "it is not a file";
    const int error = errno;
    if (error != ENOENT) return std::generic_category().message(error);
    // Only a link that leads nowhere is there when its target is not.
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 ? "it is not a file"
                                                                            : "no such file";
}

std::string whyNotOpened(int error, bool followLink) {
    if (error == ELOOP && !followLink) return kLink;
    if (error == EACCES) return "it cannot be read";
    if (error == ENOENT) return "no such file";
    return std::generic_category().message(error);
}

} // namespace

SourceFile::SourceFile(const fs::path& file, bool followLink)
    : SourceFile(AT_FDCWD, file.string(), followLink) {}

SourceFile::SourceFile(int folder, const std::string& name, bool followLink)
    : whyNot_(whyNoFile(folder, name, followLink)) {
    if (!whyNot_.empty()) return;
    // Without waiting: a FIFO put in the file's place meanwhile is refused below.
    fd_ = ::openat(folder, name.c_str(),
                   O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
    struct stat info {};
    if (fd_ < 0)
        whyNot_ = whyNotOpened(errno, followLink);
    else if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))
        whyNot_ = "it is not a file";
}

SourceFile::~SourceFile() {
    if (fd_ >= 0) ::close(fd_);
}

fs::path SourceFile::Opened() const {
    return "/proc/self/fd/" + std::to_string(fd_);
}
