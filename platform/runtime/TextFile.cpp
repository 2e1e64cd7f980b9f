/*
 * Carries out the run-time's file calls on POSIX descriptors. Each public call resolves the
 * assigned name through SystemPath and then opens, reads or writes. On failure it only stores an
 * errno-style code in one process-wide variable, which LastIoError hands out and clears. Reading
 * goes through a per-file buffer of up to 4096 read-ahead bytes that fill and peek share with
 * ReadText and ReadLineEnd, and writing first gives back any unread part of that buffer. Every
 * open closes whatever the record held before.
 */
#include "TextFile.h"

#include "FileRules.h"
#include "ProgramInfo.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only failures set it, and a later failure overwrites an earlier one; a success leaves an older
// code in place until LastIoError clears it.
int recordedError = 0;

void record(int code) {
    recordedError = code;
}

// A directory is no text file; a read-only one is refused as every save of the suite refuses it.
int refuseReadOnly(const std::string& path, bool followLink) {
    struct stat st {};
    const int rc = followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    if (rc != 0) return 0; // let the real call report why
    if (S_ISDIR(st.st_mode)) return EISDIR;
    return IsReadOnlyFile(path, followLink) ? EACCES : 0;
}

void closeHandle(TextFile& file) {
    if (file.handle >= 0) ::close(file.handle);
    file.handle = -1;
    file.readBuffer.clear();
    file.readPos = 0;
    file.atEnd = false;
}

// Closing first means a failed open leaves the record with handle -1, so later reads and writes
// record EBADF. O_CLOEXEC keeps the descriptor out of programs this process starts.
void openAs(TextFile& file, int flags) {
    closeHandle(file);
    const std::string path = SystemPath(file.name);
    if (path.empty()) return record(ENOENT);
    // Without O_NOFOLLOW the check looks at a link's target, as open will; with it, the check
    // looks at the name itself.
    if (int refused = refuseReadOnly(path, (flags & O_NOFOLLOW) == 0)) return record(refused);
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return record(errno);
    file.handle = fd;
}

// Makes at least one unread byte available; false at the end of the file or on an error.
bool fill(TextFile& file) {
    if (file.readPos < file.readBuffer.size()) return true;
    if (file.handle < 0) {
        record(EBADF);
        return false;
    }
    // Once read has returned 0, no further read is tried.
    if (file.atEnd) return false;
    char chunk[4096];
    ssize_t got;
    do
        got = ::read(file.handle, chunk, sizeof chunk);
    while (got < 0 && errno == EINTR);
    if (got < 0) {
        record(errno);
        return false;
    }
    file.readBuffer.assign(chunk, static_cast<std::size_t>(got));
    file.readPos = 0;
    file.atEnd = got == 0;
    return got > 0;
}

int peek(TextFile& file) {
    // Returning the byte as unsigned char keeps 0xFF apart from the -1 that means end or error.
    return fill(file) ? static_cast<unsigned char>(file.readBuffer[file.readPos]) : -1;
}

void writeBytes(TextFile& file, const std::string& bytes) {
    if (file.handle < 0) return record(EBADF);
    // Bytes read ahead but not consumed are given back, so writing goes on where reading stood.
    if (const std::size_t ahead = file.readBuffer.size() - file.readPos; ahead > 0)
        ::lseek(file.handle, -static_cast<off_t>(ahead), SEEK_CUR);
    file.readBuffer.clear();
    file.readPos = 0;
    std::size_t done = 0;
    // write may take fewer bytes than asked. The loop resumes after the written part, retries on
    // EINTR and stops at any other error.
    while (done < bytes.size()) {
        const ssize_t put = ::write(file.handle, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return record(errno);
        done += static_cast<std::size_t>(put);
    }
}

} // namespace

void AssignFile(TextFile& file, const ShortString& name) {
    closeHandle(file);
    file.name = name;
}

void CreateFile(TextFile& file) {
    openAs(file, O_WRONLY | O_CREAT | O_TRUNC);
}

void OpenFile(TextFile& file, int recordSize) {
    openAs(file, O_RDWR);
    file.recordSize = recordSize > 0 ? recordSize : 1;
}

void OpenFileNoLink(TextFile& file) {
    openAs(file, O_RDWR | O_NOFOLLOW);
    file.recordSize = 1;
}

std::int32_t OpenFileSize(TextFile& file) {
    struct stat st {};
    if (file.handle < 0) {
        record(EBADF);
        return -1;
    }
    if (::fstat(file.handle, &st) != 0) {
        record(errno);
        return -1;
    }
    // Only whole records count: 1000 bytes at 128 per record give 7.
    const auto records = st.st_size / file.recordSize;
    if (records > std::numeric_limits<std::int32_t>::max()) {
        record(EOVERFLOW);
        return -1;
    }
    return static_cast<std::int32_t>(records);
}

void CloseFile(TextFile& file) {
    if (file.handle < 0) return record(EBADF);
    closeHandle(file);
}

void DeleteFile(TextFile& file) {
    const std::string path = SystemPath(file.name);
    if (path.empty()) return record(ENOENT);
    // The name itself is checked rather than a link's target, because unlink removes the link.
    if (int refused = refuseReadOnly(path, false)) return record(refused);
    if (::unlink(path.c_str()) != 0) record(errno);
}

void RenameFile(TextFile& file, const ShortString& newName) {
    const std::string from = SystemPath(file.name);
    const std::string to = SystemPath(newName);
    if (from.empty() || to.empty()) return record(ENOENT);
    // Only the target is checked. The assigned name changes only after rename succeeds.
    if (int refused = refuseReadOnly(to, false)) return record(refused);
    if (::rename(from.c_str(), to.c_str()) != 0) return record(errno);
    file.name = newName;
}

void WriteText(TextFile& file, const ShortString& text) {
    writeBytes(file, text.bytes());
}

void WriteLineEnd(TextFile& file) {
    writeBytes(file, "\r\n");
}

ShortString ReadText(TextFile& file) {
    std::string line;
    // The CR or LF is left unread for ReadLineEnd. Of a longer line, the rest stays to be read.
    while (line.size() < ShortString::MaxLength) {
        const int c = peek(file);
        if (c < 0 || c == '\r' || c == '\n') break;
        line.push_back(static_cast<char>(c));
        ++file.readPos;
    }
    return ShortString::fromCp850(line);
}

void ReadLineEnd(TextFile& file) {
    int c = peek(file);
    while (c >= 0 && c != '\r' && c != '\n') {
        ++file.readPos;
        c = peek(file);
    }
    if (c < 0) return;
    ++file.readPos;
    // CR LF counts as one line end. LF followed by CR consumes only the LF, so the CR ends a
    // following empty line.
    if (c == '\r' && peek(file) == '\n') ++file.readPos;
}

int LastIoError() {
    const int code = recordedError;
    recordedError = 0;
    return code;
}
