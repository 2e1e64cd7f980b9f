// The rules every save keeps to: a file whose owner-write bit is off stays as it is, for root and
// for everyone else, and a whole-file replacement leaves the old file or the new one, with the
// system's reason when it fails.

#include "FileRules.h"
#include "FullDisk.h"
#include "TestDir.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool BecomeNobody() {
    // Drops supplementary groups, then the group, then the user. The user must go last, because
    // once the process is no longer root it cannot change its group. Fails when any step is
    // refused, for instance when the test does not run as root.
    return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
}

// Nothing may grow past a few bytes from here on.
void LimitFileSize() {
    // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of killing the
    // process. The FileTooLarge case expects EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered. It holds for this process from here on, which is why it is
    // set inside the child.
    limit.rlim_cur = 2;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Link: the path is a link, followed; LinkReplaced: the same, saved with LinkAtPath::Replace.
enum class Place { Missing, File, ReadOnly, Folder, Link, LinkReplaced, OwnedByRoot, NoFolder };
enum class Who { Root, Nobody };
enum class Limit { None, FileSize, DiskFull };

struct ReplaceCase {
    const char* label;
    Place place;
    Who who;
    Limit limit;
    int code;
    // code is what ReplaceFileContent must return: 0 or an errno value.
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
        // Every place except NoFolder is saved to this path.
        const std::string list = dir.file("list");
        switch (place) {
        case Place::Missing:
            return list;
        case Place::File:
        case Place::ReadOnly:
        case Place::OwnedByRoot:
            // The three places share an existing "old" file and differ only in mode. With 0666 any
            // user may write it. With 0444 nobody has a write bit. With 0644 only the owner may
            // write, and the owner is the test's user when the file is made.
            dir.write("list", "old");
            ::chmod(list.c_str(), place == Place::ReadOnly ? 0444
                                  : place == Place::File   ? 0666
                                                           : 0644);
            return list;
        case Place::Folder:
            // A folder at the path, for which the table expects EISDIR.
            fs::create_directory(list);
            return list;
        case Place::Link:
        case Place::LinkReplaced:
            ::chmod(dir.write("target", "old").c_str(), 0640);
            // The link target is relative, so it resolves inside the same folder. Its 0640 mode
            // matters only for the link cases.
            fs::create_symlink("target", list);
            return list;
        case Place::NoFolder:
            // The parent folder does not exist, for which the table expects ENOENT.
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
    // The save runs in a child because dropping root, the size limit and the filled disk must not
    // last into the test process. setuid cannot be undone.
    const int code = RunInChild([&] {
        if (c.who == Who::Nobody && !BecomeNobody()) return CannotSetUp;
        if (c.limit == Limit::FileSize) LimitFileSize();
        if (c.limit == Limit::DiskFull && !FillFolder(folder, "list")) return CannotSetUp;
        const int result = ReplaceFileContent(path, "new content",
                                              c.place == Place::LinkReplaced ? LinkAtPath::Replace
                                                                             : LinkAtPath::Follow);
        // The space is freed inside the child, after the save and before it exits, so the checks
        // below run with room on the disk.
        if (c.limit == Limit::DiskFull) EmptyFolder(folder, "list");
        return result;
    });
    // CannotSetUp marks a case this machine could not prepare, which is not a failure of the save.
    if (code == CannotSetUp) GTEST_SKIP() << "this machine does not let the case be set up";
    EXPECT_EQ(code, c.code) << SystemErrorText(code);
    // Following keeps the link at the path, so the content is checked through the target instead.
    if (c.place == Place::Link) {
        EXPECT_TRUE(fs::is_symlink(dir.file("list")));
    }
    if (c.place == Place::LinkReplaced) { // nothing went through the link
        EXPECT_FALSE(fs::is_symlink(dir.file("list")));
        EXPECT_EQ(ReadAll(dir.file("target")), "old");
    }
    const std::string listed = c.place == Place::Link ? dir.file("target") : dir.file("list");
    // "-" means no regular file may exist at the path after the save.
    if (std::string(c.after) == "-") {
        EXPECT_FALSE(fs::is_regular_file(listed));
    } else {
        EXPECT_EQ(ReadAll(listed), c.after);
    }
    // Every case, the failing ones included, must leave no part file in the folder.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(PartFilePrefix))
            << "part file left behind: " << entry.path();
}

// ReadOnlyAsRoot expects EACCES even though root's writes are not stopped by file modes, and the
// folder is open to all. The refusal there comes from ReplaceFileContent itself.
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
        ReplaceCase{"LinkReplaced", Place::LinkReplaced, Who::Root, Limit::None, 0, "new content"},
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
    // Masking with 07777 drops the file-type bits and keeps permissions plus setuid, setgid and
    // sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The file put in place stays open for the caller: it keeps the bytes written, whatever is
// written to its name afterwards, and it is no part file that a cleaner would take for left over.
TEST(ReplaceFileContentTest, KeepsTheFileItPutInPlaceOpen) {
    TestDir dir;
    const std::string path = dir.file("batch");
    FileHandle written;
    ASSERT_EQ(ReplaceFileContent(path, "first", LinkAtPath::Replace, &written), 0);
    ASSERT_TRUE(written);
    struct stat held {
    }, named{};
    ASSERT_EQ(::fstat(written.Fd(), &held), 0);
    ASSERT_EQ(::stat(path.c_str(), &named), 0);
    // Same inode: the held handle refers to the file now at the path, not to a leftover temporary.
    EXPECT_EQ(held.st_ino, named.st_ino);
    const int other = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Another descriptor can take an exclusive lock at once, so the held handle keeps no lock on
    // the file.
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    ::close(other);

    ASSERT_EQ(ReplaceFileContent(path, "second, longer", LinkAtPath::Replace), 0);
    char text[32] = {};
    // The zeroed 32-byte buffer ends the string after the 5 bytes read. The second replacement put
    // a new file at the name and did not rewrite the held one.
    EXPECT_EQ(::pread(written.Fd(), text, sizeof text, 0), 5);
    EXPECT_EQ(std::string(text), "first");
    EXPECT_EQ(ReadAll(path), "second, longer");

    // A failed replacement leaves nothing open.
    FileHandle failed;
    fs::create_directory(dir.file("folder"));
    // A folder at the path makes the replacement fail with EISDIR, and the handle passed in must
    // stay empty.
    EXPECT_EQ(ReplaceFileContent(dir.file("folder"), "x", LinkAtPath::Replace, &failed), EISDIR);
    EXPECT_FALSE(failed);
}

struct ReadOnlyCase {
    const char* label;
    // Mode of the file before the link is checked. With 0 no file is made, so the link dangles.
    mode_t mode; // 0: no file
    bool followLink;
    bool readOnly;
};

class ReadOnly : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(ReadOnly, IsTheOwnerWriteBitAlone) {
    const ReadOnlyCase& c = GetParam();
    TestDir dir;
    if (c.mode != 0) ::chmod(dir.write("file", "x").c_str(), c.mode);
    // The link is made in every case and always checked, so followLink decides whether the file's
    // bits or the link's own count.
    fs::create_symlink("file", dir.file("link"));
    EXPECT_EQ(IsReadOnlyFile(dir.file("link"), c.followLink), c.readOnly);
}

// 0466 is read-only because only others may write. 0200 is not read-only, because the owner may
// write, even without read access. A missing file and a link checked without following it are both
// not read-only.
INSTANTIATE_TEST_SUITE_P(Modes, ReadOnly,
                         ::testing::Values(ReadOnlyCase{"Writable", 0644, true, false},
                                           ReadOnlyCase{"OwnerBitOff", 0444, true, true},
                                           ReadOnlyCase{"OnlyOthersMayWrite", 0466, true, true},
                                           ReadOnlyCase{"OnlyOwnerMayWrite", 0200, true, false},
                                           ReadOnlyCase{"Missing", 0, true, false},
                                           ReadOnlyCase{"LinkItself", 0444, false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
