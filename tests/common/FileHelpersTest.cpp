/*
 * Checks the path and file helpers against files that SetUp writes into the fixture's TestDir,
 * which gtest builds anew for each test. StripTrailingBackslash is checked on literal paths alone.
 * FileIsPresent, FileSizeOf, FileSizeText and EraseFile are asked about named files, and each
 * parameterized case gives every expected answer. Every case also requires LastIoError to read 0
 * afterwards, so no helper may leave an error for a later call. Two plain tests check that an
 * earlier failed, unchecked operation changes no later answer, and that a presence check leaves
 * the bytes alone.
 */
#include "FileHelpers.h"
#include "../runtime/TestDir.h"
#include "TextFile.h"

#include <filesystem>
#include <sys/stat.h>

namespace {

struct StripCase {
    const char* path;
    const char* stripped;
};

class StripTrailingBackslashTest : public ::testing::TestWithParam<StripCase> {};

TEST_P(StripTrailingBackslashTest, RemovesOneTrailingBackslashOnly) {
    EXPECT_EQ(StripTrailingBackslash(GetParam().path), ShortString(GetParam().stripped));
}

// At most one backslash is removed, so "C:\\PALM\\\\" keeps one, a forward slash is never stripped
// so "/opt/vndl/" stays, and a lone "\\" becomes the empty string.
INSTANTIATE_TEST_SUITE_P(
    Paths, StripTrailingBackslashTest,
    ::testing::Values(StripCase{"", ""}, StripCase{"C:\\", "C:"},
                      StripCase{"C:\\PALM\\", "C:\\PALM"}, StripCase{"C:\\PALM\\\\", "C:\\PALM\\"},
                      StripCase{"C:\\PALM", "C:\\PALM"}, StripCase{"/opt/vndl/", "/opt/vndl/"},
                      StripCase{"/opt/vndl\\", "/opt/vndl"}, StripCase{"\\", ""}));

// The files every case can point at.
class FileHelpersTest : public ::testing::Test {
protected:
    // readonly.prc gets mode 0444, and the cases expect it to count as neither present nor
    // erasable.
    void SetUp() override {
        dir.write("empty.prc", "");
        dir.write("five.pdb", "12345");
        dir.write("readonly.prc", "locked");
        ::chmod(dir.file("readonly.prc").c_str(), 0444);
        std::filesystem::create_directory(dir.file("folder"));
        dir.write("Übung.prc", "abc");
        // Sizes are 32-bit: these two lie on either side of the largest (sparse, no disk used).
        std::filesystem::resize_file(dir.write("largest.pdb", ""), 0x7fffffff);
        // 0x80000000 is 2147483648, one past the 32-bit maximum 2147483647, so the TwoGiB case
        // expects size -1 although the file is present.
        std::filesystem::resize_file(dir.write("twogib.pdb", ""), 0x80000000);
    }
    // "" stays the empty name; "\\" in a case's name separates directories.
    ShortString name(const std::string& file) const {
        return file.empty() ? ShortString() : ShortString(dir.path() + "\\" + file);
    }
    TestDir dir;
};

// Every case that is not present expects -1 and "-1"; present is not enough for a size, as TwoGiB
// shows.
struct PresenceCase {
    const char* label;
    const char* file;
    bool present;
    std::int32_t size;
    const char* sizeText;
};

class Presence : public FileHelpersTest, public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(Presence, OpensForReadingAndWritingOrNot) {
    const PresenceCase& c = GetParam();
    EXPECT_EQ(FileIsPresent(name(c.file)), c.present);
    EXPECT_EQ(FileSizeOf(name(c.file)), c.size);
    EXPECT_EQ(FileSizeText(name(c.file)), ShortString(c.sizeText));
    EXPECT_EQ(LastIoError(), 0) << "nothing left pending";
}

INSTANTIATE_TEST_SUITE_P(
    Files, Presence,
    ::testing::Values(PresenceCase{"Empty", "empty.prc", true, 0, "0"},
                      PresenceCase{"FiveBytes", "five.pdb", true, 5, "5"},
                      PresenceCase{"Umlaut", "Übung.prc", true, 3, "3"},
                      PresenceCase{"Missing", "missing.prc", false, -1, "-1"},
                      PresenceCase{"ReadOnly", "readonly.prc", false, -1, "-1"},
                      PresenceCase{"Directory", "folder", false, -1, "-1"},
                      PresenceCase{"Largest", "largest.pdb", true, 0x7fffffff, "2147483647"},
                      PresenceCase{"TwoGiB", "twogib.pdb", true, -1, "-1"},
                      PresenceCase{"EmptyName", "", false, -1, "-1"}),
    [](const auto& info) { return std::string(info.param.label); });

struct EraseCase {
    const char* label;
    const char* file;
    bool erased;
    bool existsAfter;
};

class Erase : public FileHelpersTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(Erase, DeletesWhatMayBeDeleted) {
    const EraseCase& c = GetParam();
    EXPECT_EQ(EraseFile(name(c.file)), c.erased);
    // The empty name has no path on disk, so only EraseFile's answer is checked for it.
    if (*c.file) {
        EXPECT_EQ(std::filesystem::exists(dir.file(c.file)), c.existsAfter);
    }
    EXPECT_EQ(LastIoError(), 0) << "nothing left pending";
}

INSTANTIATE_TEST_SUITE_P(Files, Erase,
                         ::testing::Values(EraseCase{"Writable", "five.pdb", true, false},
                                           EraseCase{"Umlaut", "Übung.prc", true, false},
                                           EraseCase{"Missing", "missing.prc", false, false},
                                           EraseCase{"ReadOnly", "readonly.prc", false, true},
                                           EraseCase{"Directory", "folder", false, true},
                                           EraseCase{"EmptyName", "", false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// CreateFile fails in the missing folder "nowhere", its error is never read, and a further failing
// CreateFile comes before each later helper, which must still answer as for the intact five.pdb.
TEST_F(FileHelpersTest, AnEarlierUncheckedFailureDoesNotMakeAFileAbsent) {
    TextFile batch;
    AssignFile(batch, name("nowhere\\$tmpktl$.cmd"));
    CreateFile(batch); // fails and is never asked about
    WriteText(batch, "EXIT");
    EXPECT_TRUE(FileIsPresent(name("five.pdb")));
    CreateFile(batch);
    EXPECT_EQ(FileSizeOf(name("five.pdb")), 5);
    CreateFile(batch);
    EXPECT_TRUE(EraseFile(name("five.pdb")));
}

// The presence and size checks must not truncate or rewrite the file.
TEST_F(FileHelpersTest, PresenceLeavesTheFileAsItWas) {
    EXPECT_TRUE(FileIsPresent(name("five.pdb")));
    EXPECT_EQ(FileSizeOf(name("five.pdb")), 5);
    EXPECT_EQ(ReadAll(dir.file("five.pdb")), "12345");
}

} // namespace
