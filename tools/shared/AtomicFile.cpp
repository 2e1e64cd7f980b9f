/*
 * Writes and copies whole files through a part file beside the target, and cleans up and lists
 * folders. Each public writer builds a ToolPartFile in the target's directory or in an opened
 * folder, fills it through copyInto or Write, optionally stamps its modification time, and only
 * then commits it to the target name, so an exception before Commit leaves the target as it was.
 * ToolPartFile turns PartFile's error codes into filesystem_error through fail. The cleanup pass
 * relies on writers holding an flock on their part file until it is renamed.
 */
#include "AtomicFile.h"

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace tools {
namespace fs = std::filesystem;
namespace {

// errno is the default argument, so it is read at the call, before the exception objects are
// built. Callers that run another system call first, such as close, save errno and pass it in.
[[noreturn]] void fail(const char* what, const fs::path& path, int error = errno) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

// The run-time's part file, which reports failures by code, as the tools' throwing kind.
class ToolPartFile {
public:
    // The directory gets a trailing '/', so "db" becomes "db/". A nonzero Error() makes the
    // constructor throw, so no unusable object escapes.
    explicit ToolPartFile(const fs::path& directory) : part_(FolderOf(directory)) {
        if (part_.Error() != 0) fail("cannot create a part file", directory, part_.Error());
    }
    // In an opened folder; target is the name it is for, for the message.
    ToolPartFile(int folder, const fs::path& target) : part_(folder) {
        if (part_.Error() != 0) fail("cannot create a part file for", target, part_.Error());
    }
    int Fd() const { return part_.Fd(); }
    fs::path Path() const { return part_.Path(); }
    void Write(const char* data, std::size_t size) {
        if (const int error = part_.Write(std::string_view(data, size)))
            fail("cannot write", Path(), error);
    }
    void Commit(const fs::path& target) {
        if (const int error = part_.Commit(target)) fail("cannot replace", target, error);
    }

private:
    static std::string FolderOf(const fs::path& directory) {
        std::string folder = directory.string();
        if (!folder.empty() && folder.back() != '/') folder += '/';
        return folder;
    }
    PartFile part_;
};

void setModifyTime(const ToolPartFile& part, fs::file_time_type mtime) {
    using namespace std::chrono;
    // Whole seconds and a nanosecond rest. floor keeps the rest within 0..999999999 for times
    // before the epoch: -1.5 s gives -2 s and 500000000 ns. The first timespec, UTIME_OMIT, leaves
    // the access time alone.
    const auto since = std::chrono::file_clock::to_sys(mtime).time_since_epoch();
    const auto whole = floor<seconds>(since);
    const std::array<timespec, 2> times{
        timespec{0, UTIME_OMIT},
        timespec{static_cast<time_t>(whole.count()),
                 static_cast<long>(duration_cast<nanoseconds>(since - whole).count())}};
    // The time is set on the part file's handle before Commit, so the target appears with its
    // final time at once.
    if (::futimens(part.Fd(), times.data()) != 0) fail("cannot set the time of", part.Path());
}

void copyInto(ToolPartFile& part, const fs::path& from) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) fail("cannot read", from);
    std::array<char, 65536> buffer{};
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        // An interrupted read is retried. Any other error closes the source first, with errno
        // saved because close may change it.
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
    // A bare name such as "notes.txt" has no parent, so its part file goes in ".".
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

} // namespace

bool IsPartFile(const fs::path& path) {
    return path.filename().string().starts_with(kPartFilePrefix);
}

void CopyFileAtomically(const fs::path& from, const fs::path& to, fs::file_time_type mtime) {
    ToolPartFile part(directoryOf(to));
    copyInto(part, from);
    setModifyTime(part, mtime);
    part.Commit(to);
}

void CopyFileAtomically(const fs::path& from, int folder, const std::string& name,
                        fs::file_time_type mtime) {
    ToolPartFile part(folder, name);
    copyInto(part, from);
    setModifyTime(part, mtime);
    part.Commit(name);
}

void WriteFileAtomically(const fs::path& to, const std::string& text) {
    ToolPartFile part(directoryOf(to));
    part.Write(text.data(), text.size());
    part.Commit(to);
}

void RemoveAbandonedPartFiles(const fs::path& directory) {
    const int folder = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return;
    RemoveAbandonedPartFiles(folder);
    ::close(folder);
}

void RemoveAbandonedPartFiles(int folder) {
    std::vector<std::string> names;
    try {
        names = NamesInFolder(folder, ".");
    } catch (const fs::filesystem_error&) {
        return;
    }
    for (const std::string& name : names) {
        if (!IsPartFile(name)) continue;
        const int fd =
            ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        // O_NONBLOCK keeps the open from waiting on a FIFO that carries a part file's name.
        if (fd < 0) continue; // a link, or not ours to read
        struct stat held {
        }, named{};
        // The non-blocking flock succeeds only when no writer still holds the lock. The name must
        // then still point at the very file opened (same device and inode, a regular file), so a
        // file put under that name meanwhile is not unlinked.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino && S_ISREG(named.st_mode))
            ::unlinkat(folder, name.c_str(), 0);
        ::close(fd);
    }
}

std::vector<std::string> NamesInFolder(int folder, const fs::path& name) {
    // A listing needs a handle of its own, opened for reading: the folder's may be a mere place.
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // fdopendir takes over listed, and closedir closes it. Only when fdopendir fails is listed
    // closed here.
    DIR* const dir = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!dir) {
        const int error = errno;
        if (listed >= 0) ::close(listed);
        fail("cannot read", name, error);
    }
    std::vector<std::string> names;
    int error = 0;
    for (;;) {
        // A null readdir means either the end or an error. Clearing errno first lets a nonzero
        // errno tell them apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        const std::string entryName = entry->d_name;
        if (entryName != "." && entryName != "..") names.push_back(entryName);
    }
    ::closedir(dir);
    if (error != 0) fail("cannot read", name, error);
    return names;
}

} // namespace tools
