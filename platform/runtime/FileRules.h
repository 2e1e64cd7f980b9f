#pragma once
// What every save of the suite keeps to, whoever runs it: text files, the class library's
// whole-file saves and the settings store all go through these. Paths are in the system's form.

#include <memory>
#include <string>
#include <string_view>
#include <sys/stat.h>

// A file whose owner-write bit is off is read-only, also for root, whom the system would let
// write. A missing file is not. A link counts by its target; with followLink false the link
// itself is meant, and a link is never read-only.
bool IsReadOnlyFile(const std::string& path, bool followLink = true);

// Names of part files start with this, followed by 16 random hex digits.
inline constexpr std::string_view PartFilePrefix = ".vndl-part-";

// Where a whole-file write goes before a rename makes it the file: the one mechanism of every
// such write of the suite, the tools' included. Its name is one nobody can foresee, of one length
// whatever the target's; it is created new (never an existing file or a link), written through
// its own handle only, and held with an flock until it is renamed, so that a part file nobody
// holds was left by a writer that is gone. It is removed unless it was committed.
class PartFile {
public:
    // Creates the part file in the folder ("" or ending in '/'); see Error.
    explicit PartFile(const std::string& folder);
    // The same in an opened folder, which must stay open while the part file lives: every step
    // goes through it, whatever its name stands for meanwhile. Path is then the part file's name
    // in it, and Commit's target a name in it.
    explicit PartFile(int folder);
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;
    ~PartFile();

    // 0 when the part file was created, else the system's error code.
    int Error() const { return error_; }
    // Open for reading too, so that what was written can be handed on (see TakeFd).
    int Fd() const { return fd_; }
    const std::string& Path() const { return path_; }
    // 0, or the error code of the write that failed.
    int Write(std::string_view bytes);
    // The data reach the disk, then the part file replaces the target. 0, or the error code.
    int Commit(const std::string& target);
    // After a Commit: the descriptor of the file now at the target, for the caller to close; -1
    // before. It is no part file any more, so it is no longer held.
    int TakeFd();

private:
    PartFile(int folder, const std::string& prefix);

    int folder_; // the folder's handle, or AT_FDCWD when path_ names the file from here
    std::string path_;
    int fd_ = -1;
    int error_ = 0;
    bool committed_ = false;
};

// What a save does with a link at the path it replaces.
enum class LinkAtPath {
    Follow,  // the link's target gets the content, the link stays (a user's own link)
    Replace, // the link itself is replaced by the file: nothing is written through it
};

// An open file descriptor, closed when its holder goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    int Fd() const { return fd_; } // -1 when none
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A whole-file replacement whose content comes through a descriptor, for content that another
// program writes (a command's redirected output): the same checks and the same PartFile as
// ReplaceFileContent, which is built on it.
class FileReplacement {
public:
    // Checks the target and creates the part file beside it; see Error.
    FileReplacement(const std::string& path, LinkAtPath link);
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;
    ~FileReplacement();

    // 0 when the part file is ready for the content, else the error code (EACCES for a read-only
    // target); nothing was changed then.
    int Error() const { return error_; }
    int Fd() const;
    // 0, or the error code of the write that failed.
    int Write(std::string_view bytes);
    // The part file replaces the target, which keeps its permissions (and, for root, its
    // owner). 0, or the error code, and the old file is then as it was.
    int Commit();
    // After a Commit: the file that was put in place, still open for reading and writing.
    FileHandle TakeWritten();

private:
    std::string target_;
    std::string folder_;
    struct stat old_ {};
    bool exists_ = false;
    int error_ = 0;
    std::unique_ptr<PartFile> part_;
};

// Replaces the file's content with bytes in one step, through a PartFile beside it: a crash
// leaves the old file or the new one whole, never a part. An existing file keeps its permissions.
// Returns 0, or the error code of the step that failed (EACCES for a read-only file), and the old
// file is then as it was. With written given, a successful replacement leaves there the very
// file that was put in place, open: whatever is written to the path afterwards, that file keeps
// these bytes.
int ReplaceFileContent(const std::string& path, std::string_view bytes,
                       LinkAtPath link = LinkAtPath::Follow, FileHandle* written = nullptr);

// The system's words for an error code ("No space left on device").
std::string SystemErrorText(int code);
