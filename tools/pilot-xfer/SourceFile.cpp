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
std::string whyNoFile(const fs::path& file, bool followLink) {
    std::error_code error;
    const fs::file_status status =
        followLink ? fs::status(file, error) : fs::symlink_status(file, error);
    if (fs::is_regular_file(status)) return {};
    if (fs::is_symlink(status)) return kLink;
    if (error && error != std::errc::no_such_file_or_directory) return error.message();
    return fs::exists(fs::symlink_status(file, error)) ? "it is not a file" : "no such file";
}

std::string whyNotOpened(int error, bool followLink) {
    if (error == ELOOP && !followLink) return kLink;
    if (error == EACCES) return "it cannot be read";
    if (error == ENOENT) return "no such file";
    return std::generic_category().message(error);
}

} // namespace

SourceFile::SourceFile(const fs::path& file, bool followLink)
    : whyNot_(whyNoFile(file, followLink)) {
    if (!whyNot_.empty()) return;
    // Without waiting: a FIFO put in the file's place meanwhile is refused below.
    fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW));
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
