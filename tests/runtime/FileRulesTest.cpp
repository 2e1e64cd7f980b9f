// The rules every save keeps to: a file whose owner-write bit is off stays as it is, for root and
// for everyone else, and a whole-file replacement leaves the old file or the new one, with the
// system's reason when it fails.

#include "FileRules.h"
#include "TestDir.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int CannotSetUp = 200; // the child could not make the case (no rights to mount)

int RunInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool BecomeNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

// Nothing may grow past a few bytes from here on.
void LimitFileSize() {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 2;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// The folder becomes a small file system of its own, already full.
bool FillFolder(const std::string& folder) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const std::string old = ReadAll(folder + "/list");
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0) return false;
    std::ofstream(folder + "/list", std::ios::binary) << old;
    std::ofstream filler(folder + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 16 && filler; ++i)
        filler << block << std::flush;
    return true;
}

enum class Place { Missing, File, ReadOnly, Folder, Link, OwnedByRoot, NoFolder };
enum class Who { Root, Nobody };
enum class Limit { None, FileSize, DiskFull };

struct ReplaceCase {
    const char* label;
    Place place;
    Who who;
    Limit limit;
    int code;
    const char* after; // the content of the list file afterwards; "-" for none
};

void PrintTo(const ReplaceCase& c, std::ostream* out) {
    *out << c.label;
}

class Replace : public ::testing::TestWithParam<ReplaceCase> {
protected:
    // Sets the place up and gives the path that is saved to.
    std::string Prepare(Place place) {
        ::chmod(dir.path().c_str(), 0777); // another user may create files here
        const std::string list = dir.file("list");
        switch (place) {
        case Place::Missing:
            return list;
        case Place::File:
        case Place::ReadOnly:
        case Place::OwnedByRoot:
            dir.write("list", "old");
            ::chmod(list.c_str(), place == Place::ReadOnly ? 0444
                                  : place == Place::File   ? 0666
                                                           : 0644);
            return list;
        case Place::Folder:
            fs::create_directory(list);
            return list;
        case Place::Link:
            ::chmod(dir.write("target", "old").c_str(), 0640);
            fs::create_symlink("target", list);
            return list;
        case Place::NoFolder:
            return dir.file("missing/list");
        }
        return list;
    }
    TestDir dir;
};

TEST_P(Replace, LeavesTheOldFileOrTheNewOne) {
    const ReplaceCase& c = GetParam();
    const std::string path = Prepare(c.place);
    const std::string folder = dir.path();
    const int code = RunInChild([&] {
        if (c.who == Who::Nobody && !BecomeNobody()) return CannotSetUp;
        if (c.limit == Limit::FileSize) LimitFileSize();
        if (c.limit == Limit::DiskFull && !FillFolder(folder)) return CannotSetUp;
        const int result = ReplaceFileContent(path, "new content");
        if (c.limit == Limit::DiskFull) { // what the full file system held is brought out
            const std::string held = ReadAll(folder + "/list");
            ::umount(folder.c_str());
            std::ofstream(folder + "/list", std::ios::binary) << held;
        }
        return result;
    });
    if (code == CannotSetUp) GTEST_SKIP() << "this machine does not let the case be set up";
    EXPECT_EQ(code, c.code) << SystemErrorText(code);
    if (c.place == Place::Link) {
        EXPECT_TRUE(fs::is_symlink(dir.file("list")));
    }
    const std::string listed = c.place == Place::Link ? dir.file("target") : dir.file("list");
    if (std::string(c.after) == "-") {
        EXPECT_FALSE(fs::is_regular_file(listed));
    } else {
        EXPECT_EQ(ReadAll(listed), c.after);
    }
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".vndl-save-", 0), std::string::npos)
            << "part file left behind: " << entry.path();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Replace,
    ::testing::Values(
        ReplaceCase{"NewFile", Place::Missing, Who::Root, Limit::None, 0, "new content"},
        ReplaceCase{"Existing", Place::File, Who::Root, Limit::None, 0, "new content"},
        ReplaceCase{"ReadOnlyAsRoot", Place::ReadOnly, Who::Root, Limit::None, EACCES, "old"},
        ReplaceCase{"ReadOnlyAsOtherUser", Place::ReadOnly, Who::Nobody, Limit::None, EACCES,
                    "old"},
        ReplaceCase{"OthersFileAsOtherUser", Place::OwnedByRoot, Who::Nobody, Limit::None, EACCES,
                    "old"},
        ReplaceCase{"WritableAsOtherUser", Place::File, Who::Nobody, Limit::None, 0, "new content"},
        ReplaceCase{"Folder", Place::Folder, Who::Root, Limit::None, EISDIR, "-"},
        ReplaceCase{"FolderMissing", Place::NoFolder, Who::Root, Limit::None, ENOENT, "-"},
        ReplaceCase{"ThroughALink", Place::Link, Who::Root, Limit::None, 0, "new content"},
        ReplaceCase{"FileTooLarge", Place::File, Who::Root, Limit::FileSize, EFBIG, "old"},
        ReplaceCase{"DiskFull", Place::File, Who::Root, Limit::DiskFull, ENOSPC, "old"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ReplaceFileContentTest, KeepsTheModeOfTheFileItReplaces) {
    TestDir dir;
    const std::string list = dir.write("list", "old");
    ::chmod(list.c_str(), 0640);
    ASSERT_EQ(ReplaceFileContent(list, "new"), 0);
    struct stat st {};
    ASSERT_EQ(::stat(list.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

struct ReadOnlyCase {
    const char* label;
    mode_t mode; // 0: no file
    bool followLink;
    bool readOnly;
};

class ReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnly, IsTheOwnerWriteBitAlone) {
    const ReadOnlyCase& c = GetParam();
    TestDir dir;
    if (c.mode != 0) ::chmod(dir.write("file", "x").c_str(), c.mode);
    fs::create_symlink("file", dir.file("link"));
    EXPECT_EQ(IsReadOnlyFile(dir.file("link"), c.followLink), c.readOnly);
}

INSTANTIATE_TEST_SUITE_P(Modes, ReadOnly,
                         ::testing::Values(ReadOnlyCase{"Writable", 0644, true, false},
                                           ReadOnlyCase{"OwnerBitOff", 0444, true, true},
                                           ReadOnlyCase{"OnlyOthersMayWrite", 0466, true, true},
                                           ReadOnlyCase{"OnlyOwnerMayWrite", 0200, true, false},
                                           ReadOnlyCase{"Missing", 0, true, false},
                                           ReadOnlyCase{"LinkItself", 0444, false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
