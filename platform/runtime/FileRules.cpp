/*
 * Replaces files whole. PartFile creates an exclusively locked part file with a random name.
 * FileReplacement checks the existing target, then writes through a PartFile in the target's
 * folder. On Commit it copies the old mode (and, for root, the owner), fsyncs, and renames the
 * part over the target, then fsyncs the folder. Until the rename, destroying the PartFile removes
 * the part; after it, TakeFd hands out the descriptor.
 */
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
    // A path that is missing or is not a link is its own target; only a link is resolved.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return 0;
    char* resolved = ::realpath(path.c_str(), nullptr);
    // A link whose destination does not exist makes realpath fail, and its errno is returned.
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
    // Up to sixteen random names are tried; only EEXIST moves to the next, and any other open
    // error ends at once.
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned long long tag = 0;
        if (::getrandom(&tag, sizeof tag, 0) != static_cast<ssize_t>(sizeof tag)) {
            error_ = EIO;
            return;
        }
        char digits[20];
        // Sixteen hex digits and the zero fit the 20-byte buffer.
        std::snprintf(digits, sizeof digits, "%016llx", tag);
        path_ = prefix + std::string(PartFilePrefix) + digits;
        // O_EXCL with O_NOFOLLOW fails on any existing name, a link included, instead of opening
        // it.
        fd_ = ::openat(folder_, path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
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
        // st_nlink 0 means the name was removed while the lock was awaited, so this file can no
        // longer be renamed into place.
        if (locked == 0 && ::fstat(fd_, &st) == 0 && st.st_nlink > 0) return;
        ::close(fd_);
        fd_ = -1;
    }
    error_ = EEXIST;
}

PartFile::~PartFile() {
    if (fd_ < 0) return;
    // An uncommitted part is removed by name; after TakeFd fd_ is -1, so nothing is removed or
    // closed.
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
    // fsync comes before the rename, so the target's name never points at data still unwritten.
    if (::renameat(folder_, path_.c_str(), folder_, target.c_str()) != 0) return errno;
    committed_ = true;
    return 0;
}

int PartFile::TakeFd() {
    // Only a committed file is handed out, and unlocked, since it now holds the target's name.
    if (!committed_) return -1;
    ::flock(fd_, LOCK_UN);
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

FileHandle::FileHandle(FileHandle&& other) noexcept : fd_(other.fd_) {
    other.fd_ = -1;
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) ::close(fd_);
}

bool IsReadOnlyFile(const std::string& path, bool followLink) {
    struct stat st {};
    const int rc = followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    return rc == 0 && !S_ISLNK(st.st_mode) && (st.st_mode & S_IWUSR) == 0;
}

FileReplacement::FileReplacement(const std::string& path, LinkAtPath link) : target_(path) {
    if (path.empty()) {
        error_ = ENOENT;
        return;
    }
    if (link == LinkAtPath::Follow)
        if ((error_ = resolveTarget(path, target_)) != 0) return;
    const int found = ::lstat(target_.c_str(), &old_) == 0 ? 0 : errno;
    if (found != 0 && found != ENOENT) {
        error_ = found;
        return;
    }
    // A link at target_, left when links are not followed, is replaced by a plain file and passes
    // on no mode or owner.
    exists_ = found == 0 && !S_ISLNK(old_.st_mode); // a link to replace keeps nothing
    if (exists_ && S_ISDIR(old_.st_mode))
        error_ = EISDIR;
    else if (exists_ && IsReadOnlyFile(target_))
        error_ = EACCES;
    // Replacing goes through the folder; the file itself must be ours to write all the same.
    else if (exists_ && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)
        error_ = errno;
    if (error_ != 0) return;

    const std::size_t slash = target_.rfind('/');
    // The part goes in the target's folder, so renameat stays within one folder: "a.txt" gives
    // "./", "/d/a.txt" gives "/d/".
    folder_ = slash == std::string::npos ? "./" : target_.substr(0, slash + 1);
    part_ = std::make_unique<PartFile>(folder_);
    error_ = part_->Error();
}

FileReplacement::~FileReplacement() = default;

int FileReplacement::Fd() const {
    return part_ ? part_->Fd() : -1;
}

int FileReplacement::Write(std::string_view bytes) {
    return error_ != 0 ? error_ : part_->Write(bytes);
}

int FileReplacement::Commit() {
    if (error_ != 0) return error_;
    // Only permission, set-id and sticky bits are copied; a new file keeps the mode the part file
    // was created with.
    if (exists_ && ::fchmod(part_->Fd(), old_.st_mode & 07777) != 0) return errno;
    // Root keeps the file's owner; should that fail, the file is root's, as a new one would be.
    const int ownerKept =
        exists_ && ::geteuid() == 0 ? ::fchown(part_->Fd(), old_.st_uid, old_.st_gid) : 0;
    (void)ownerKept;
    if (const int code = part_->Commit(target_)) return code;
    syncFolder(folder_); // the new name is on disk too
    return 0;
}

FileHandle FileReplacement::TakeWritten() {
    return FileHandle(part_ ? part_->TakeFd() : -1);
}

int ReplaceFileContent(const std::string& path, std::string_view bytes, LinkAtPath link,
                       FileHandle* written) {
    FileReplacement replacement(path, link);
    if (replacement.Error() != 0) return replacement.Error();
    int code = replacement.Write(bytes);
    if (code == 0) code = replacement.Commit();
    if (code != 0) return code;
    // The descriptor is handed out only after a successful commit, open on the file now at the
    // target.
    if (written) *written = replacement.TakeWritten();
    return 0;
}

std::string SystemErrorText(int code) {
    return std::strerror(code);
}
