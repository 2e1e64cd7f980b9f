#include "AtomicFile.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tools {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void fail(const char* what, const fs::path& path, int error = errno) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

std::string randomName() {
    std::array<unsigned char, 8> bytes{};
    if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
        fail("cannot name a part file", {});
    std::string name(kPartFilePrefix);
    for (const unsigned char byte : bytes) {
        name += "0123456789abcdef"[byte >> 4];
        name += "0123456789abcdef"[byte & 15];
    }
    return name;
}

bool flockWaiting(int fd, int operation) {
    int rc = 0;
    while ((rc = ::flock(fd, operation)) != 0 && errno == EINTR) {
    }
    return rc == 0;
}

// A part file of this process: created and locked here, removed again unless it was committed.
class PartFile {
public:
    explicit PartFile(const fs::path& directory) {
        for (;;) {
            path_ = directory / randomName();
            fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
            if (fd_ < 0) {
                if (errno == EEXIST) continue;
                fail("cannot create a part file", path_);
            }
            // A cleaner that found it before the lock was taken has removed it: take another.
            struct stat info {};
            if (flockWaiting(fd_, LOCK_EX) && ::fstat(fd_, &info) == 0 && info.st_nlink > 0) return;
            ::close(fd_);
        }
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    ~PartFile() {
        if (!committed_) ::unlink(path_.c_str());
        ::close(fd_);
    }

    int Fd() const { return fd_; }
    const fs::path& Path() const { return path_; }

    void Write(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(fd_, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) fail("cannot write", path_);
            data += n;
            size -= static_cast<std::size_t>(n);
        }
    }

    // The data reach the disk before the rename makes them the file.
    void Commit(const fs::path& target) {
        if (::fsync(fd_) != 0) fail("cannot write", path_);
        if (::rename(path_.c_str(), target.c_str()) != 0) fail("cannot replace", target);
        committed_ = true;
    }

private:
    fs::path path_;
    int fd_ = -1;
    bool committed_ = false;
};

void setModifyTime(const PartFile& part, fs::file_time_type mtime) {
    using namespace std::chrono;
    const auto since = std::chrono::file_clock::to_sys(mtime).time_since_epoch();
    const auto whole = floor<seconds>(since);
    const std::array<timespec, 2> times{
        timespec{0, UTIME_OMIT},
        timespec{static_cast<time_t>(whole.count()),
                 static_cast<long>(duration_cast<nanoseconds>(since - whole).count())}};
    if (::futimens(part.Fd(), times.data()) != 0) fail("cannot set the time of", part.Path());
}

void copyInto(PartFile& part, const fs::path& from) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) fail("cannot read", from);
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            ::close(in);
            fail("cannot read", from, error);
        }
        if (n == 0) break;
        try {
            part.Write(buffer.data(), static_cast<std::size_t>(n));
        } catch (...) {
            ::close(in);
            throw;
        }
    }
    ::close(in);
}

fs::path directoryOf(const fs::path& target) {
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

} // namespace

bool IsPartFile(const fs::path& path) {
    return path.filename().string().rfind(kPartFilePrefix, 0) == 0;
}

void CopyFileAtomically(const fs::path& from, const fs::path& to, fs::file_time_type mtime) {
    PartFile part(directoryOf(to));
    copyInto(part, from);
    setModifyTime(part, mtime);
    part.Commit(to);
}

void WriteFileAtomically(const fs::path& to, const std::string& text) {
    PartFile part(directoryOf(to));
    part.Write(text.data(), text.size());
    part.Commit(to);
}

void RemoveAbandonedPartFiles(const fs::path& directory) {
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error)) {
        const fs::path path = it->path();
        if (!IsPartFile(path)) continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue; // a link, or not ours to read
        struct stat held {
        }, named{};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino && S_ISREG(named.st_mode))
            ::unlink(path.c_str());
        ::close(fd);
    }
}

} // namespace tools
