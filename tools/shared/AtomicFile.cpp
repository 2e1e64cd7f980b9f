#include "AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace tools {
namespace fs = std::filesystem;
namespace {

fs::path partFileFor(const fs::path& target) {
    return target.parent_path() / (std::string(kPartFilePrefix) + std::to_string(::getpid()) + "-" +
                                   target.filename().string());
}

// The data reach the disk before the rename makes them the file.
void syncToDisk(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    const int error = errno;
    if (fd >= 0) ::close(fd);
    if (!synced)
        throw fs::filesystem_error("cannot write", path,
                                   std::error_code(error, std::generic_category()));
}

// Runs write on the part file, then renames it over the target; removes it on any failure.
template <class Write> void replaceAtomically(const fs::path& target, Write write) {
    const fs::path part = partFileFor(target);
    try {
        write(part);
        syncToDisk(part);
        std::error_code error;
        fs::rename(part, target, error);
        if (error) throw fs::filesystem_error("cannot replace", target, error);
    } catch (...) {
        std::error_code ignored;
        fs::remove(part, ignored);
        throw;
    }
}

} // namespace

bool IsPartFile(const fs::path& path) {
    return path.filename().string().rfind(kPartFilePrefix, 0) == 0;
}

void CopyFileAtomically(const fs::path& from, const fs::path& to, fs::file_time_type mtime) {
    replaceAtomically(to, [&](const fs::path& part) {
        fs::copy_file(from, part, fs::copy_options::overwrite_existing);
        fs::last_write_time(part, mtime);
    });
}

void WriteFileAtomically(const fs::path& to, const std::string& text) {
    replaceAtomically(to, [&](const fs::path& part) {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        if (!(file << text) || !file.flush())
            throw fs::filesystem_error("cannot write", part,
                                       std::error_code(errno, std::generic_category()));
    });
}

} // namespace tools
