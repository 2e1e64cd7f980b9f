/*
 * Tests the argument, path, environment and system-path helpers of ProgramInfo.h. InitWith stands
 * in for the program's own start: it builds a null-terminated argv from strings and hands it to
 * InitProgramArguments. The tests then check several rules. Argument 0 is the real executable and
 * not what argv says. The other arguments are counted without argument 0, converted to the
 * single-byte code page and cut to 255 bytes. Indexes out of range give an empty string.
 * SplitPath, EnvironmentValue and SystemPath are checked case by case against fixed expected
 * strings.
 */
#include "ProgramInfo.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// readlink writes no terminating null, so the string is built from the returned length; a failure
// (-1) or an empty result gives an empty string.
std::string ExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

void InitWith(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    InitProgramArguments(static_cast<int>(args.size()), argv.data());
    // Moving the vector into a static hands over its storage without moving the strings, so the
    // pointers put into argv stay valid after this call; they last until the next InitWith
    // replaces them.
    static std::vector<std::string> keep;
    keep = std::move(args);
}

TEST(ProgramArguments, ArgumentZeroIsTheProgramFileNotWhatArgvSays) {
    // argv[0] is given as a bare name on purpose; the expected value comes from /proc/self/exe,
    // and the second check makes sure it is an absolute path.
    InitWith({"some-name", "x"});
    EXPECT_EQ(ProgramArgument(0).toUtf8(), ExecutablePath());
    EXPECT_EQ(ProgramArgument(0).toUtf8().front(), '/');
}

TEST(ProgramArguments, TheRestAsPassedAndEmptyBeyond) {
    const std::string umlaut = "Übung.prc";
    // Five strings give a count of 4, because argument 0 is not counted. The 300-byte argument
    // comes back cut to 255 bytes, and the UTF-8 Ü in argument 3 comes back as one byte.
    InitWith({"prog", "a b", "\"quoted\"", umlaut, std::string(300, 'p')});
    EXPECT_EQ(ProgramArgumentCount(), 4);
    EXPECT_EQ(ProgramArgument(1), ShortString("a b"));
    EXPECT_EQ(ProgramArgument(2), ShortString("\"quoted\""));
    EXPECT_EQ(ProgramArgument(3).bytes(), "\x9a"
                                          "bung.prc");
    EXPECT_EQ(ProgramArgument(4).length(), 255u);
    // Index 5 is one past the last argument and -1 is below the first; both must give an empty
    // string rather than fail.
    EXPECT_EQ(ProgramArgument(5), ShortString());
    EXPECT_EQ(ProgramArgument(-1), ShortString());
}

TEST(ProgramArguments, NoArguments) {
    InitWith({"prog"});
    EXPECT_EQ(ProgramArgumentCount(), 0);
    EXPECT_EQ(ProgramArgument(1), ShortString());
}

struct SplitCase {
    const char* path;
    const char* dir;
    const char* name;
    const char* ext;
};

class SplitPathTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPathTest, DirectoryNameExtension) {
    const SplitCase c = GetParam();
    // The outputs start as "old", so each expectation proves that SplitPath overwrote that output,
    // empty results included.
    ShortString dir = "old", name = "old", ext = "old";
    SplitPath(c.path, dir, name, ext);
    EXPECT_EQ(dir, ShortString(c.dir));
    EXPECT_EQ(name, ShortString(c.name));
    EXPECT_EQ(ext, ShortString(c.ext));
}

// The directory keeps its final separator, and that separator comes out as a backslash even when
// the path used slashes, as in "/x/build/bin\\". A drive "C:" with no separator stays as it is.
// The extension starts at the last dot of the name part only: "a/b.c/d" has none, and ".profile"
// is all extension.
INSTANTIATE_TEST_SUITE_P(
    Paths, SplitPathTest,
    ::testing::Values(SplitCase{"C:\\PALM\\KANTIL.EXE", "C:\\PALM\\", "KANTIL", ".EXE"},
                      SplitCase{"C:\\KANTIL.EXE", "C:\\", "KANTIL", ".EXE"},
                      SplitCase{"/x/build/bin/kantil", "/x/build/bin\\", "kantil", ""},
                      SplitCase{"/kantil", "\\", "kantil", ""},
                      SplitCase{"C:foo.txt", "C:", "foo", ".txt"},
                      SplitCase{"a/b.c/d", "a/b.c\\", "d", ""},
                      SplitCase{"dir\\archive.tar.gz", "dir\\", "archive.tar", ".gz"},
                      SplitCase{"kantil", "", "kantil", ""},
                      SplitCase{"/home/u/.profile", "/home/u\\", "", ".profile"},
                      SplitCase{"/a/b/", "/a/b\\", "", ""}, SplitCase{"", "", "", ""},
                      SplitCase{"/Übung/Grüße.prc", "/Übung\\", "Grüße", ".prc"}));

TEST(Environment, ValueCutAndConverted) {
    ::setenv("VNDL_TEST_LONG", std::string(300, 'v').c_str(), 1);
    ::setenv("VNDL_TEST_UMLAUT", "Grüße", 1);
    ::setenv("VNDL_TEST_EMPTY", "", 1);
    ::unsetenv("VNDL_TEST_UNSET");
    EXPECT_EQ(EnvironmentValue("VNDL_TEST_LONG").length(), 255u);
    // Ü and ß each become a single byte after conversion, so "Grüße" is five bytes long.
    EXPECT_EQ(EnvironmentValue("VNDL_TEST_UMLAUT").bytes(), "Gr\x81\xe1"
                                                            "e");
    EXPECT_EQ(EnvironmentValue("VNDL_TEST_EMPTY"), ShortString());
    EXPECT_EQ(EnvironmentValue("VNDL_TEST_UNSET"), ShortString());
    // An unset variable, an empty one and an empty name all give the same empty string.
    EXPECT_EQ(EnvironmentValue(""), ShortString());
}

TEST(SystemPathTest, BackslashesBecomeSlashesAndTextUtf8) {
    EXPECT_EQ(SystemPath("/opt/vndl\\$tmpktl$.cmd"), "/opt/vndl/$tmpktl$.cmd");
    // The input is built from code-page bytes. The conversion back to UTF-8 and the
    // backslash-to-slash change happen together.
    EXPECT_EQ(SystemPath(ShortString::fromCp850("\\\x9a\\a/b")), "/Ü/a/b");
    EXPECT_EQ(SystemPath(""), "");
}

} // namespace
