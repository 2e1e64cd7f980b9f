// The install batch file: the argument text for the tool, the eight lines, and the file as it is
// written and started (its bytes, its start arguments, and when it must not start at all).

#include "CommandLine.h"
#include "InstallBatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>

namespace {

std::string Bytes(const ShortString& text) {
    return text.bytes();
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// ---- the argument text -------------------------------------------------------------------

struct AppendCase {
    const char* label;
    std::string before; // CP850 bytes
    std::string name;   // CP850 bytes
    bool fits;
    std::string after;
};

std::ostream& operator<<(std::ostream& os, const AppendCase& c) {
    return os << c.label;
}

class AppendInstallEntryTest : public testing::TestWithParam<AppendCase> {};

TEST_P(AppendInstallEntryTest, QuotesWholeEntriesOrLeavesTheTextAlone) {
    const AppendCase& c = GetParam();
    ShortString args = ShortString::fromCp850(c.before);
    EXPECT_EQ(AppendInstallEntry(args, ShortString::fromCp850(c.name)), c.fits);
    EXPECT_EQ(Bytes(args), c.after);
}

// The tool's line is "pilot-xfer.exe COM1 -i " (23 bytes) and the argument text, 255 at most:
// the text may grow to 232 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, AppendInstallEntryTest,
    testing::Values(
        AppendCase{"plain", "", "/home/u/a.prc", true, R"( "/home/u/a.prc")"},
        AppendCase{"second", R"( "/a.prc")", "/b.pdb", true, R"( "/a.prc" "/b.pdb")"},
        AppendCase{"blanks", "", "/home/u/my app.prc", true, R"( "/home/u/my app.prc")"},
        AppendCase{"quote doubled", "", R"(/x/a"b.prc)", true, R"( "/x/a""b.prc")"},
        AppendCase{"redirect and ampersand stay quoted", "", "/x/a > b & c.prc", true,
                   R"( "/x/a > b & c.prc")"},
        AppendCase{"umlaut as cp850", "",
                   "/x/\x9a"
                   "bung.prc",
                   true,
                   " \"/x/\x9a"
                   "bung.prc\""},
        AppendCase{"empty name", "", "", true, R"( "")"},
        AppendCase{"fits to the last byte", "", std::string(229, 'a'), true,
                   " \"" + std::string(229, 'a') + "\""},
        AppendCase{"one byte too long", "", std::string(230, 'a'), false, ""},
        AppendCase{"doubled quote counts", "", std::string(228, 'a') + "\"", false, ""},
        AppendCase{"no room behind others", std::string(200, 'x'), std::string(30, 'b'), false,
                   std::string(200, 'x')},
        AppendCase{"exactly room behind others", std::string(200, 'x'), std::string(29, 'b'), true,
                   std::string(200, 'x') + " \"" + std::string(29, 'b') + "\""}));

// ---- the eight lines ---------------------------------------------------------------------

const std::string Fixed[] = {
    "@ECHO OFF",
    "REM  Automatic generated file by Kantil/2",
    "ECHO \x9a"
    "bertragung gestartet von \"Kantil\"",
    "ECHO Die \x9a"
    "bertragung kann durch Ende/Stop abgebrochen werden !",
    "ECHO.",
};

struct LinesCase {
    const char* label;
    std::string programDir;
    std::string args;
    std::string cdLine;
    std::string toolLine;
};

std::ostream& operator<<(std::ostream& os, const LinesCase& c) {
    return os << c.label;
}

class InstallBatchLinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(InstallBatchLinesTest, GivesTheLinesInCodePage850) {
    const LinesCase& c = GetParam();
    const InstallBatchText lines =
        InstallBatchLines(ShortString::fromCp850(c.programDir), ShortString::fromCp850(c.args));
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Bytes(lines[i]), Fixed[i]) << "line " << i + 1;
    EXPECT_EQ(Bytes(lines[5]), c.cdLine);
    EXPECT_EQ(Bytes(lines[6]), c.toolLine);
    EXPECT_EQ(Bytes(lines[7]), "EXIT");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InstallBatchLinesTest,
    testing::Values(LinesCase{"drive directory", "C:\\PALM\\", R"( "a.prc")", "CD C:\\PALM",
                              R"(pilot-xfer.exe COM1 -i  "a.prc")"},
                    LinesCase{"drive root", "C:\\", "", "CD C:", "pilot-xfer.exe COM1 -i "},
                    LinesCase{"blanks stay unquoted", "/home/u/my palm\\", R"( "x y.pdb")",
                              "CD /home/u/my palm", R"(pilot-xfer.exe COM1 -i  "x y.pdb")"},
                    LinesCase{"two backslashes lose one", "D:\\A\\\\", "", "CD D:\\A\\",
                              "pilot-xfer.exe COM1 -i "}));

// ---- the file as written and started -----------------------------------------------------

// A stand-in command processor: records its one argument and copies the batch file it was
// handed, so the test sees what the session saw when it started.
const char* StandIn = R"(#!/bin/sh
printf '%s' "$1" > "$0.args"
f=$(printf '%s' "${1#/K }" | tr '\\' '/')
cp "$f" "$0.seen"
)";

class RunInstallBatchTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        comspec = temp.filePath("comspec.sh").toStdString();
        std::ofstream(comspec) << StandIn;
        std::filesystem::permissions(comspec, std::filesystem::perms::owner_all);
        setenv("COMSPEC", comspec.c_str(), 1);
        savedArgs = InstallArgs;
        savedDir = ProgramDir;
    }
    void TearDown() override {
        InstallArgs = savedArgs;
        ProgramDir = savedDir;
    }
    // A directory under the temp folder in the programs' style: with a trailing backslash.
    std::string MakeDir(const std::string& relative) {
        const std::string path = temp.path().toStdString() + "/" + relative;
        std::filesystem::create_directories(path);
        ProgramDir = ShortString(path + "\\");
        return path;
    }
    bool StandInRan() const { return std::filesystem::exists(comspec + ".args"); }

    QTemporaryDir temp;
    std::string comspec;
    ShortString savedArgs, savedDir;
};

std::string Expected(const std::string& dir, const std::string& args) {
    std::string text;
    for (const std::string& line : Fixed)
        text += line + "\r\n";
    return text + "CD " + dir + "\r\npilot-xfer.exe COM1 -i " + args + "\r\nEXIT\r\n";
}

struct FileCase {
    const char* label;
    std::string dir; // below the temp folder, UTF-8
    std::string args;
};

std::ostream& operator<<(std::ostream& os, const FileCase& c) {
    return os << c.label;
}

class WrittenBatchTest : public RunInstallBatchTest,
                         public testing::WithParamInterface<FileCase> {};

TEST_P(WrittenBatchTest, WritesEightLinesAndStartsTheProcessorWithSlashK) {
    const std::string dir = MakeDir(GetParam().dir);
    InstallArgs = ShortString::fromCp850(GetParam().args);

    ASSERT_EQ(RunInstallBatch(), InstallBatchResult::Finished);

    const std::string batch = dir + "/$tmpktl$.cmd";
    EXPECT_EQ(ReadBytes(batch), Expected(dir, GetParam().args));
    EXPECT_EQ(ReadBytes(comspec + ".seen"), Expected(dir, GetParam().args));
    EXPECT_EQ(ReadBytes(comspec + ".args"), "/K " + dir + "\\$tmpktl$.cmd");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrittenBatchTest,
    testing::Values(FileCase{"empty list text", "bin", ""},
                    FileCase{"one file", "bin", R"( "/home/u/a.prc")"},
                    FileCase{"blanks in directory", "my palm/bin", R"( "/x/b c.pdb")"},
                    FileCase{"hostile name", "bin", R"( "/x/a"" & del >x.prc")"}));

TEST_F(RunInstallBatchTest, EveryRunWritesTheFileAnew) {
    const std::string dir = MakeDir("bin");
    InstallArgs = ShortString(" \"" + std::string(150, 'l') + "\"");
    ASSERT_EQ(RunInstallBatch(), InstallBatchResult::Finished);
    InstallArgs = "";
    ASSERT_EQ(RunInstallBatch(), InstallBatchResult::Finished);
    EXPECT_EQ(ReadBytes(dir + "/$tmpktl$.cmd"), Expected(dir, ""));
}

TEST_F(RunInstallBatchTest, ABatchFileThatCannotBeCreatedIsNotStarted) {
    const std::string dir = MakeDir("bin");
    std::filesystem::create_directory(dir + "/$tmpktl$.cmd"); // a folder in the file's place
    EXPECT_EQ(RunInstallBatch(), InstallBatchResult::NotWritten);
    EXPECT_FALSE(StandInRan());
}

TEST_F(RunInstallBatchTest, ABatchFileThatCannotBeWrittenWhollyIsNotStarted) {
    const std::string dir = MakeDir("bin");
    const std::string earlier = "@ECHO OFF\r\nEXIT\r\n";
    std::ofstream(dir + "/$tmpktl$.cmd") << earlier;
    {
        // No file may grow past a few bytes, as on a full disk.
        const auto signal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit few{16, limit.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &few);
        const InstallBatchResult result = RunInstallBatch();
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, signal);
        EXPECT_EQ(result, InstallBatchResult::NotWritten);
    }
    EXPECT_FALSE(StandInRan());
    // The earlier file is as it was, and no part file is left beside it.
    EXPECT_EQ(ReadBytes(dir + "/$tmpktl$.cmd"), earlier);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "$tmpktl$.cmd");
}

// Someone else's file, and a link to it planted at the batch file's name: the link is replaced by
// the batch file, never written through.
TEST_F(RunInstallBatchTest, NeverWritesThroughALinkAtItsName) {
    const std::string dir = MakeDir("bin");
    const std::string victim = temp.filePath("victim").toStdString();
    std::ofstream(victim) << "victim";
    std::filesystem::create_symlink(victim, dir + "/$tmpktl$.cmd");
    InstallArgs = R"( "/home/u/a.prc")";

    ASSERT_EQ(RunInstallBatch(), InstallBatchResult::Finished);

    EXPECT_EQ(ReadBytes(victim), "victim");
    EXPECT_FALSE(std::filesystem::is_symlink(dir + "/$tmpktl$.cmd"));
    EXPECT_EQ(ReadBytes(dir + "/$tmpktl$.cmd"), Expected(dir, R"( "/home/u/a.prc")"));
    EXPECT_EQ(ReadBytes(comspec + ".seen"), Expected(dir, R"( "/home/u/a.prc")"));
}

struct DirCase {
    const char* label;
    std::size_t length; // of the directory without its trailing separator
    std::string inName; // put into the last folder's name
    InstallBatchResult result;
};

std::ostream& operator<<(std::ostream& os, const DirCase& c) {
    return os << c.label;
}

class ProgramDirTest : public RunInstallBatchTest, public testing::WithParamInterface<DirCase> {};

// "/K " + directory + separator + "$tmpktl$.cmd" must stay whole: 239 bytes of directory fit.
TEST_P(ProgramDirTest, ADirectoryThatDoesNotFitTheLinesIsRefused) {
    const DirCase& c = GetParam();
    // Folders of at most 100 bytes, so that every name stays within the system's limit.
    const std::string base = temp.path().toStdString();
    std::string relative;
    while (c.length - base.size() - relative.size() > 102)
        relative += "/" + std::string(100, 'd');
    const std::size_t rest = c.length - base.size() - relative.size() - 1 - c.inName.size();
    relative += "/" + std::string(rest, 'd') + c.inName;
    relative.erase(0, 1);
    const std::string dir = MakeDir(relative);
    ASSERT_EQ(dir.size(), c.length);
    InstallArgs = R"( "a.prc")";
    EXPECT_EQ(RunInstallBatch(), c.result);
    EXPECT_EQ(StandInRan(), c.result == InstallBatchResult::Finished);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramDirTest,
    testing::Values(DirCase{"fits exactly", 239, "", InstallBatchResult::Finished},
                    DirCase{"one byte too long", 240, "", InstallBatchResult::DirectoryUnusable},
                    DirCase{"line break in a folder name", 80, "a\nb",
                            InstallBatchResult::DirectoryUnusable}));

} // namespace

int main(int argc, char** argv) {
    qputenv("VNDL_TERMINAL", "none");
    QCoreApplication app(argc, argv); // the waiting start runs an event loop
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
