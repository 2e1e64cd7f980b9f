#include "FileRules.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The target a save replaces: the path itself, or what a link at it points to.
int resolveTarget(const std::string& path, std::string& target) {
    struct stat st {};
    target = path;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return errno;
    target = resolved;
    std::free(resolved);
    return 0;
}

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

PartFile::PartFile(const std::string& folder) : PartFile(AT_FDCWD, folder) {}

PartFile::PartFile(int folder) : PartFile(folder, std::string()) {}

PartFile::PartFile(int folder, const std::string& prefix) : folder_(folder) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned long long tag = 0;
        if (::getrandom(&tag, sizeof tag, 0) != static_cast<ssize_t>(sizeof tag)) {
            error_ = EIO;
            return;
        }
        char digits[20];
        std::snprintf(digits, sizeof digits, "%016llx", tag);
        path_ = prefix + std::string(PartFilePrefix) + digits;
        fd_ = ::openat(folder_, path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       0666);
        if (fd_ < 0 && errno != EEXIST) {
            error_ = errno;
            return;
        }
        if (fd_ < 0) continue;
        // A cleaner that found it before the lock was taken has removed it: take another name.
        int locked = 0;
        while ((locked = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        struct stat st {};
        if (locked == 0 && ::fstat(fd_, &st) == 0 && st.st_nlink > 0) return;
        ::close(fd_);
        fd_ = -1;
    }
    error_ = EEXIST;
}

PartFile::~PartFile() {
    if (fd_ < 0) return;
    if (!committed_) ::unlinkat(folder_, path_.c_str(), 0);
    ::close(fd_);
}

int PartFile::Write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd_, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return errno;
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

int PartFile::Commit(const std::string& target) {
    if (::fsync(fd_) != 0) return errno;
    if (::renameat(folder_, path_.c_str(), folder_, target.c_str()) != 0) return errno;
    committed_ = true;
    return 0;
}

bool IsReadOnlyFile(const std::string& path, bool followLink) {
    struct stat st {};
    const int rc = followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    return rc == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

int ReplaceFileContent(const std::string& path, std::string_view bytes, LinkAtPath link) {
    if (path.empty()) return ENOENT;
    std::string target = path;
    if (link == LinkAtPath::Follow)
        if (const int code = resolveTarget(path, target)) return code;
    struct stat old {};
    const int found = ::lstat(target.c_str(), &old) == 0 ? 0 : errno;
    if (found != 0 && found != ENOENT) return found;
    const bool exists = found == 0 && !S_ISLNK(old.st_mode); // a link to replace keeps nothing
    if (exists && S_ISDIR(old.st_mode)) return EISDIR;
    if (exists && IsReadOnlyFile(target)) return EACCES;
    // Replacing goes through the folder; the file itself must be ours to write all the same.
    if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return errno;

    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "./" : target.substr(0, slash + 1);
    PartFile part(folder);
    if (part.Error() != 0) return part.Error();
    int code = part.Write(bytes);
    if (code == 0 && exists && ::fchmod(part.Fd(), old.st_mode & 07777) != 0) code = errno;
    // Root keeps the file's owner; should that fail, the file is root's, as a new one would be.
    const int ownerKept =
        exists && ::geteuid() == 0 ? ::fchown(part.Fd(), old.st_uid, old.st_gid) : 0;
    (void)ownerKept;
    if (code == 0) code = part.Commit(target);
    if (code != 0) return code;
    syncFolder(folder); // the new name is on disk too
    return 0;
}

std::string SystemErrorText(int code) {
    return std::strerror(code);
}
