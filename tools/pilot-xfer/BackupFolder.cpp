#include "BackupFolder.h"

#include "SimulatedHandheld.h"
#include "SuiteFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A folder as a place to look things up in and to make, remove and rename entries in: it need
// not be readable to be passed through.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// The parts of the name, without the separators or "." at its end: "dir/" and "dir/." still
// name dir itself, which a link there would otherwise turn into its target.
std::vector<std::string> partsOf(const fs::path& named) {
    std::vector<std::string> parts;
    for (const fs::path& part : named.relative_path())
        if (!part.empty() && part != ".") parts.push_back(part.string());
    return parts;
}

std::string systemText(int error) {
    return std::generic_category().message(error);
}

std::string linkTarget(int folder, const std::string& name) {
    std::string target(4096, '\0');
    const ssize_t size = ::readlinkat(folder, name.c_str(), target.data(), target.size());
    target.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
    return target;
}

std::string refusalFor(SuitePlace place, const fs::path& program) {
    switch (place) {
    case SuitePlace::ProgramDirectory:
        return "it is the program directory, where the suite lives";
    case SuitePlace::HoldsProgramDirectory:
        return "it holds the program directory (" + RealPlace(program).string() + ")";
    case SuitePlace::InHandhelds:
        return "it lies in the simulated handheld's folder (" + HandheldsFolder(program).string() +
               ")";
    case SuitePlace::Outside:
        break;
    }
    return {};
}

} // namespace

BackupFolder::BackupFolder(const fs::path& named, bool createWhenMissing) : named_(named) {
    open(createWhenMissing);
}

// Part by part from the root (or the current folder), each looked up in the folder opened
// before it, so that what is checked below is the folder that was reached.
void BackupFolder::open(bool createWhenMissing) {
    const std::string refusing = "refusing '" + named_.string() + "': ";
    const std::string nothingDone = "; nothing was done";
    const fs::path program = tools::ProgramDirectory();
    const std::vector<std::string> parts = partsOf(named_);
    int failed = 0;
    folder_ = FileHandle(::open(named_.is_absolute() ? "/" : ".", kFolderFlags));
    if (!folder_) failed = errno;
    for (std::size_t i = 0; i < parts.size() && failed == 0; ++i) {
        const std::string& part = parts[i];
        if (!missing_.empty()) { // below a missing folder the name is all there is
            if (part == "..")
                missing_.pop_back();
            else
                missing_.push_back(part);
            continue;
        }
        const int next = ::openat(folder_.Fd(), part.c_str(), kFolderFlags | O_NOFOLLOW);
        if (next >= 0) {
            folder_ = FileHandle(next);
            continue;
        }
        const int error = errno;
        struct stat info {};
        if (error == ENOENT) {
            missing_.push_back(part);
        } else if ((error == ENOTDIR || error == ELOOP) &&
                   ::fstatat(folder_.Fd(), part.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                   S_ISLNK(info.st_mode)) {
            if (i + 1 == parts.size()) {
                whyNot_ = refusing + "it is a link (to '" + linkTarget(folder_.Fd(), part) +
                          "'), and a backup folder is never followed through a link" + nothingDone;
                return;
            }
            // A link on the way is followed: where it leads is checked below, on what was opened.
            const int target = ::openat(folder_.Fd(), part.c_str(), kFolderFlags);
            if (target < 0) failed = errno;
            folder_ = FileHandle(target);
        } else {
            failed = error;
        }
    }
    // The rule by the name first, as Brevo applies it, then on the folder that was opened.
    std::string why = refusalFor(SuitePlaceOfName(named_, program), program);
    if (why.empty() && failed == 0) {
        std::error_code error;
        fs::path place = fs::read_symlink("/proc/self/fd/" + std::to_string(folder_.Fd()), error);
        for (const std::string& name : missing_)
            place /= name;
        if (error)
            why = "cannot tell where it lies: " + error.message();
        else
            why = refusalFor(SuitePlaceOf(place.lexically_normal(), program), program);
    }
    if (!why.empty())
        whyNot_ = refusing + why + nothingDone;
    else if (failed != 0)
        whyNot_ = "Opening '" + named_.string() + "' failed: " + systemText(failed);
    else if (!missing_.empty() && !createWhenMissing)
        whyNot_ = "Reading '" + named_.string() + "' failed: " + systemText(ENOENT);
}

int BackupFolder::Fd() {
    while (!missing_.empty()) {
        const std::string& name = missing_.front();
        if (::mkdirat(folder_.Fd(), name.c_str(), 0777) != 0 && errno != EEXIST)
            throw fs::filesystem_error("cannot create", named_, {errno, std::generic_category()});
        // Whatever took the name meanwhile is used only when it is a folder, never a link.
        const int made = ::openat(folder_.Fd(), name.c_str(), kFolderFlags | O_NOFOLLOW);
        if (made < 0)
            throw fs::filesystem_error("cannot open", named_, {errno, std::generic_category()});
        folder_ = FileHandle(made);
        missing_.erase(missing_.begin());
    }
    return folder_.Fd();
}
