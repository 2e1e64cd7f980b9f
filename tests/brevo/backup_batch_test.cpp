// The backup batch file: its lines for a table of settings and directories, the values it
// refuses, and the file as it is written and started (its bytes, the start arguments, a file
// that cannot be written, links planted at its names, a session that is still reading an
// earlier file).

#include "BackupBatch.h"
#include "CommandLine.h"
#include "FileRules.h"
#include "FullDisk.h"
#include "ProgramInfo.h"
#include "Unit1.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/random.h>
#include <sys/syscall.h>
#include <unistd.h>

// The system's random source, unless a test pins it: every byte then is 0xab, so the part
// file can take one name only.
static bool PinnedRandom = false;
// A pinned source yields 0xab for each byte, which reads as "ab" in hex. Eight such bytes give
// these sixteen digits, from which the test forms the one possible part-file name.
static const std::string PinnedHexDigits = "abababababababab";

// Because it is defined in the test program with C linkage, this takes the place of the library's
// getrandom for the code under test. When unpinned, it goes straight to the system call, since
// calling getrandom by name would land back here.
extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
    if (!PinnedRandom) return ::syscall(SYS_getrandom, buffer, length, flags);
    // Every requested byte is filled and all are reported as given, whatever the flags.
    std::memset(buffer, 0xab, length);
    return static_cast<ssize_t>(length);
}

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, which no
// expected text equals.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Its inner and trailing blanks are part of the bytes every expected file is compared against.
const std::string Banner = "ECHO                     !! PRESS *HOTSYNC* NOW !!   ";

// The file's text: the lines of the worked example with the given variable parts.
std::string Text(const std::string& rate, const std::string& port, const std::string& speed,
                 const std::string& cd, const std::string& tool, bool pause) {
    // Each line ends in CR LF, in fixed order: off, remark, rate, two notices, speed and port,
    // blank echo, banner, blank echo, CD, tool. That makes eleven lines before the optional pause
    // lines and EXIT.
    std::string text = "@ECHO OFF\r\n"
                       "REM  Automatic generated file by Brevo/2\r\n" +
                       rate +
                       "\r\n"
                       "ECHO Transfer started by \"Brevo\"\r\n"
                       "ECHO You can stop the transfer by pressing CTRL+C or close Brevo !\r\n"
                       "ECHO Speed: " +
                       speed + "  Port: " + port +
                       "\r\n"
                       "ECHO.\r\n" +
                       Banner +
                       "\r\n"
                       "ECHO.\r\n" +
                       cd + "\r\n" + tool + "\r\n";
    // The two pause lines take the count from 12 to 14.
    if (pause) text += "ECHO -Press any key for Exit-\r\nPAUSE >nul\r\n";
    return text + "EXIT\r\n";
}

// Every line gets CR LF, the last included, matching how Text ends with "EXIT\r\n".
std::string Joined(const std::vector<ShortString>& lines) {
    std::string text;
    for (const ShortString& line : lines)
        text += line.bytes() + "\r\n";
    return text;
}

// ---- the lines ---------------------------------------------------------------------------

struct LinesCase {
    const char* label;
    BackupBatchValues values;
    std::string text; // empty: refused
    // Checked only for a refused case; for accepted ones it stays Started and is ignored.
    BackupBatchResult refusal = BackupBatchResult::Started;
};

// Lets gtest name a failing case by its label instead of printing its values.
std::ostream& operator<<(std::ostream& os, const LinesCase& c) {
    return os << c.label;
}

// The program directory as the program forms it from its own path.
ShortString ProgramDirOf(const char* programPath) {
    ShortString dir, name, ext;
    // SplitPath fills all three parts; only the directory is kept.
    SplitPath(programPath, dir, name, ext);
    return dir;
}

BackupBatchValues Example(bool pause = true) {
    // Given in the order programDir, port, speed, pause, option, target, as the expected tool line
    // confirms. The directory's trailing backslash is absent from the expected CD line.
    return {"D:\\PALM\\", "COM2", "57600", pause, "u", "D:\\SAVE\\ME"};
}

template <class F> BackupBatchValues Changed(F change) {
    // Each case starts from the example with pause on and changes only what its lambda sets.
    BackupBatchValues values = Example();
    change(values);
    return values;
}

class BackupBatchLinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(BackupBatchLinesTest, GivesTheLinesOrRefuses) {
    const LinesCase& c = GetParam();
    BackupBatchResult refusal = BackupBatchResult::Started;
    // refusal starts at Started, so a refused case must set it for its check to pass.
    const auto lines = BackupBatchLines(c.values, &refusal);
    if (c.text.empty()) {
        EXPECT_FALSE(lines);
        EXPECT_EQ(refusal, c.refusal);
    } else {
        ASSERT_TRUE(lines);
        EXPECT_EQ(Joined(*lines), c.text);
    }
}

// The target needs no quotes, having no blank and no command character.
const std::string ExampleTool = "pilot-xfer.exe COM2 -u D:\\SAVE\\ME";

// Line lengths decide several cases. "pilot-xfer.exe COM2 -u " is 23 bytes, so 232 d's reach
// exactly 255 and 233 give 256. 230 d's with a blank need quotes: 23 + 233 = 256. A 203-byte port
// with a 40-byte target makes a 262-byte tool line. "ECHO Speed: " plus 240 nines plus "  Port:
// COM2" is 264 bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupBatchLinesTest,
    testing::Values(
        LinesCase{"worked example, 14 lines", Example(),
                  Text("SET PILOTRATE=57600", "COM2", "57600", "CD D:\\PALM", ExampleTool, true)},
        LinesCase{"without the pause lines, 12 lines", Example(false),
                  Text("SET PILOTRATE=57600", "COM2", "57600", "CD D:\\PALM", ExampleTool, false)},
        LinesCase{
            "115200 asks for the high rate", Changed([](auto& v) { v.speed = "115200"; }),
            Text("SET PILOTRATE=H115200", "COM2", "115200", "CD D:\\PALM", ExampleTool, true)},
        LinesCase{
            "115200 with a trailing blank does not", Changed([](auto& v) { v.speed = "115200 "; }),
            Text("SET PILOTRATE=115200 ", "COM2", "115200 ", "CD D:\\PALM", ExampleTool, true)},
        LinesCase{
            "1152000 does not", Changed([](auto& v) { v.speed = "1152000"; }),
            Text("SET PILOTRATE=1152000", "COM2", "1152000", "CD D:\\PALM", ExampleTool, true)},
        LinesCase{"9600", Changed([](auto& v) { v.speed = "9600"; }),
                  Text("SET PILOTRATE=9600", "COM2", "9600", "CD D:\\PALM", ExampleTool, true)},
        LinesCase{"empty speed", Changed([](auto& v) { v.speed = ""; }),
                  Text("SET PILOTRATE=", "COM2", "", "CD D:\\PALM", ExampleTool, true)},
        LinesCase{"empty port", Changed([](auto& v) { v.port = ""; }),
                  Text("SET PILOTRATE=57600", "", "57600", "CD D:\\PALM",
                       "pilot-xfer.exe  -u D:\\SAVE\\ME", true)},
        LinesCase{"empty target", Changed([](auto& v) { v.target = ""; }),
                  Text("SET PILOTRATE=57600", "COM2", "57600", "CD D:\\PALM",
                       "pilot-xfer.exe COM2 -u ", true)},
        LinesCase{"the root as program directory",
                  Changed([](auto& v) { v.programDir = ProgramDirOf("/brevo"); }),
                  Text("SET PILOTRATE=57600", "COM2", "57600", "CD /", ExampleTool, true)},
        LinesCase{"a port with a trailing blank stands unchanged",
                  Changed([](auto& v) { v.port = "COM2 "; }),
                  Text("SET PILOTRATE=57600", "COM2 ", "57600", "CD D:\\PALM",
                       "pilot-xfer.exe COM2  -u D:\\SAVE\\ME", true)},
        LinesCase{
            "program directory with blanks stays unquoted",
            Changed([](auto& v) { v.programDir = "/home/u/my palm\\"; }),
            Text("SET PILOTRATE=57600", "COM2", "57600", "CD /home/u/my palm", ExampleTool, true)},
        LinesCase{"restore of a directory with blanks: one quoted argument", Changed([](auto& v) {
                      // With option r and a target containing a blank, the target must stay a
                      // single quoted argument.
                      v.option = "r";
                      v.target = "/home/u/Palm Backup";
                  }),
                  Text("SET PILOTRATE=57600", "COM2", "57600", "CD D:\\PALM",
                       "pilot-xfer.exe COM2 -r \"/home/u/Palm Backup\"", true)},
        LinesCase{"command characters are quoted, a quote doubled",
                  Changed([](auto& v) { v.target = "/x/a\"b>c&d|e%f"; }),
                  Text("SET PILOTRATE=57600", "COM2", "57600", "CD D:\\PALM",
                       "pilot-xfer.exe COM2 -u \"/x/a\"\"b>c&d|e%f\"", true)},
        LinesCase{"a code page 850 umlaut stays one byte", Changed([](auto& v) {
                      // The literal is split so that "b" is not taken into the hex escape, which
                      // would otherwise swallow it.
                      v.target = ShortString::fromCp850("/x/\x9a"
                                                        "b");
                  }),
                  Text("SET PILOTRATE=57600", "COM2", "57600", "CD D:\\PALM",
                       "pilot-xfer.exe COM2 -u /x/\x9a"
                       "b",
                       true)},
        LinesCase{"a directory that fills the line to 255",
                  Changed([](auto& v) { v.target = ShortString(std::string(232, 'd')); }),
                  Text("SET PILOTRATE=57600", "COM2", "57600", "CD D:\\PALM",
                       "pilot-xfer.exe COM2 -u " + std::string(232, 'd'), true)},
        LinesCase{"a directory that would cut the line",
                  Changed([](auto& v) { v.target = ShortString(std::string(233, 'd')); }), "",
                  BackupBatchResult::TargetTooLong},
        LinesCase{"quotes that would cut the line",
                  Changed([](auto& v) { v.target = ShortString(std::string(230, 'd') + " "); }), "",
                  BackupBatchResult::TargetTooLong},
        LinesCase{"a directory that pilot-xfer would take for an option",
                  Changed([](auto& v) { v.target = "-rf"; }), "",
                  BackupBatchResult::TargetLikeOption},
        LinesCase{"a line break in the directory",
                  Changed([](auto& v) { v.target = "/x/a\r\nDEL b"; }), "",
                  BackupBatchResult::TargetUnusable},
        LinesCase{"a redirection in the port", Changed([](auto& v) { v.port = "COM1>x"; }), "",
                  BackupBatchResult::PortUnusable},
        LinesCase{"a blank inside the port", Changed([](auto& v) { v.port = "COM1 -r"; }), "",
                  BackupBatchResult::PortUnusable},
        LinesCase{"a port too long for its lines, with a short directory",
                  Changed([](auto& v) { v.port = ShortString("COM" + std::string(240, '7')); }), "",
                  BackupBatchResult::PortUnusable},
        LinesCase{"a directory too long with the port before it", Changed([](auto& v) {
                      v.port = ShortString("COM" + std::string(200, '7'));
                      v.target = ShortString(std::string(40, 'd'));
                  }),
                  "", BackupBatchResult::TargetTooLong},
        LinesCase{"a pipe in the speed", Changed([](auto& v) { v.speed = "9600|x"; }), "",
                  BackupBatchResult::SpeedUnusable},
        LinesCase{"a speed too long for its lines",
                  Changed([](auto& v) { v.speed = ShortString(std::string(240, '9')); }), "",
                  BackupBatchResult::SpeedUnusable},
        LinesCase{"a line break in the program directory",
                  Changed([](auto& v) { v.programDir = "/x/a\nb\\"; }), "",
                  BackupBatchResult::ProgramDirUnusable},
        LinesCase{"a program directory too long for the start", Changed([](auto& v) {
                      // The start argument "/K " + 240 p's + "\" + "$tmpbrv$.cmd" comes to 3 + 241
                      // + 12 = 256 bytes, while the CD line alone would be 243.
                      v.programDir = ShortString(std::string(240, 'p') + "\\");
                  }),
                  "", BackupBatchResult::ProgramDirUnusable}));

// ---- the file as written and started -----------------------------------------------------

// A stand-in command processor: records its one argument and copies the batch file it was
// handed.
const char* StandIn = R"(#!/bin/sh
printf '%s' "$1" > "$0.args"
f=$(printf '%s' "${1#/K }" | tr '\\' '/')
# Copied under another name first, so a reader never sees half of it.
cp "$f" "$0.part" && mv "$0.part" "$0.seen"
)";

class RunBackupBatchTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp.isValid());
        comspec = temp.filePath("comspec.sh").toStdString();
        std::ofstream(comspec) << StandIn;
        std::filesystem::permissions(comspec, std::filesystem::perms::owner_all);
        setenv("COMSPEC", comspec.c_str(), 1);
        // The blank in the name makes the CD line and the start argument carry a blank.
        dir = temp.path().toStdString() + "/my palm";
        std::filesystem::create_directories(dir);
        // The trailing backslash matches how the program forms its own directory.
        ProgramDir = ShortString(dir + "\\");
        PortSetting = "COM2";
        SpeedSetting = "57600";
        // With pause off, every file here has the 12 lines that Expected builds.
        PauseSetting = false;
        TransferOption = "b";
        TransferTarget = "/home/u/save";
    }
    // The stand-in runs in the background: wait until its copy of the file is there whole.
    std::string Seen() {
        // Waits at most 500 × 10 ms, about five seconds, then reads whatever is there; an absent
        // copy reads as empty.
        for (int i = 0; i < 500 && !std::filesystem::exists(comspec + ".seen"); ++i)
            usleep(10000);
        return ReadBytes(comspec + ".seen");
    }
    bool StandInRan() const {
        // A fixed 200 ms wait, so a false result only says no argument file appeared within that
        // time.
        usleep(200000);
        return std::filesystem::exists(comspec + ".args");
    }
    // The path uses a slash for this test's own reads, whereas the start argument uses a
    // backslash.
    std::string Batch() const { return dir + "/$tmpbrv$.cmd"; }
    std::string Expected(const std::string& option, const std::string& target) const {
        return Text("SET PILOTRATE=57600", "COM2", "57600", "CD " + dir,
                    "pilot-xfer.exe COM2 -" + option + " " + target, false);
    }

    QTemporaryDir temp;
    std::string comspec;
    std::string dir;
};

TEST_F(RunBackupBatchTest, WritesTheFileAndStartsItWithoutWaiting) {
    ASSERT_EQ(RunBackupBatch(), BackupBatchResult::Started);
    EXPECT_EQ(ReadBytes(Batch()), Expected("b", "/home/u/save"));
    EXPECT_EQ(Seen(), Expected("b", "/home/u/save"));
    EXPECT_EQ(ReadBytes(comspec + ".args"), "/K " + dir + "\\$tmpbrv$.cmd");
    // Only the batch file is left in the program directory.
    std::vector<std::string> names;
    // A single name here shows that no part file outlived the write.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"$tmpbrv$.cmd"});
}

TEST_F(RunBackupBatchTest, ASecondCallLeavesOnlyItsOwnLines) {
    // A 150-byte target makes the first file longer than the second. If the second were written
    // over the first without truncation, a tail of the first would remain and the whole-byte
    // comparison would catch it.
    TransferTarget = ShortString(std::string(150, 'l'));
    ASSERT_EQ(RunBackupBatch(), BackupBatchResult::Started);
    TransferOption = "s";
    TransferTarget = "/s";
    ASSERT_EQ(RunBackupBatch(), BackupBatchResult::Started);
    EXPECT_EQ(ReadBytes(Batch()), Expected("s", "/s"));
}

// A session that opened the earlier file reads that file whole, not the new one.
TEST_F(RunBackupBatchTest, AnEarlierReaderKeepsItsWholeFile) {
    ASSERT_EQ(RunBackupBatch(), BackupBatchResult::Started);
    std::ifstream earlier(Batch(), std::ios::binary);
    char first[10];
    // Opening and reading ten bytes makes this stream a reader of the first file before the second
    // call.
    earlier.read(first, sizeof first);
    TransferOption = "r";
    ASSERT_EQ(RunBackupBatch(), BackupBatchResult::Started);
    std::ostringstream rest;
    rest << earlier.rdbuf();
    // The earlier stream still yields the first file to its end, which holds only if the second
    // file replaced the name instead of rewriting the same file.
    EXPECT_EQ(std::string(first, sizeof first) + rest.str(), Expected("b", "/home/u/save"));
    EXPECT_EQ(ReadBytes(Batch()), Expected("r", "/home/u/save"));
}

struct UnwritableCase {
    const char* label;
    // Spoils the program directory; the earlier batch file, if any, is there already.
    void (*spoil)(const std::string& dir);
    // False for the case that removes the earlier file itself.
    bool earlierFileKept;
    bool diskFull = false; // the program directory is a full file system while Brevo writes
};

std::ostream& operator<<(std::ostream& os, const UnwritableCase& c) {
    return os << c.label;
}

class UnwritableBatchTest : public RunBackupBatchTest,
                            public testing::WithParamInterface<UnwritableCase> {
protected:
    // Any value other than NotWritten fails the test's check, so a leftover file shows up as a
    // failure.
    static constexpr int LeftBehind = 99; // the full disk's child found a part file left
    // RunBackupBatch on the spoilt directory; on a full disk, in a child process of its own.
    std::optional<BackupBatchResult> RunSpoilt() {
        if (!GetParam().diskFull) {
            // Spoiled and run in this process; only the full-disk case needs a child.
            GetParam().spoil(dir);
            return RunBackupBatch();
        }
        // The child's result comes back as its exit code. dir/filler is removed before listing, so
        // any name besides the batch file is a leftover part file. CannotSetUp turns into nullopt,
        // and the test then skips.
        const int code = RunInChild([&] {
            if (!FillFolder(dir, "$tmpbrv$.cmd")) return CannotSetUp;
            int result = static_cast<int>(RunBackupBatch());
            std::filesystem::remove(dir + "/filler");
            for (const auto& entry : std::filesystem::directory_iterator(dir))
                if (entry.path().filename() != "$tmpbrv$.cmd") result = LeftBehind;
            EmptyFolder(dir, "$tmpbrv$.cmd");
            return result;
        });
        if (code == CannotSetUp) return std::nullopt;
        return static_cast<BackupBatchResult>(code);
    }
};

TEST_P(UnwritableBatchTest, IsNeverStartedAndLeavesTheEarlierFile) {
    TransferOption = "r"; // an earlier restore: running it in place of a backup would be harmful
    ASSERT_EQ(RunBackupBatch(), BackupBatchResult::Started);
    Seen();
    // Removing the argument file means StandInRan later reports only a start from the second call.
    std::filesystem::remove(comspec + ".args");
    const std::string earlier = ReadBytes(Batch());

    TransferOption = "b";
    const std::optional<BackupBatchResult> result = RunSpoilt();
    if (!result) GTEST_SKIP() << "this machine does not let the case be set up";
    EXPECT_EQ(*result, BackupBatchResult::NotWritten);
    EXPECT_FALSE(StandInRan());
    // Checked only where the spoiling leaves the earlier file in place.
    if (GetParam().earlierFileKept) {
        EXPECT_EQ(ReadBytes(Batch()), earlier);
    }
    // No part file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename(), "$tmpbrv$.cmd");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableBatchTest,
                         testing::Values(UnwritableCase{"read-only batch file (also for root)",
                                                        [](const std::string& dir) {
                                                            // Root can write despite the permission bits, so
                                                            // this case relies on the program refusing a
                                                            // read-only file itself.
                                                            std::filesystem::permissions(
                                                                dir + "/$tmpbrv$.cmd",
                                                                std::filesystem::perms::owner_read);
                                                        },
                                                        true},
                                         UnwritableCase{"a folder in the file's place",
                                                        [](const std::string& dir) {
                                                            std::filesystem::remove(
                                                                dir + "/$tmpbrv$.cmd");
                                                            // A directory now stands at the batch file's name
                                                            // and the earlier file is gone, hence false for
                                                            // earlierFileKept.
                                                            std::filesystem::create_directory(
                                                                dir + "/$tmpbrv$.cmd");
                                                        },
                                                        false},
                                         UnwritableCase{"a full disk", nullptr, true, true}));

// Someone else's file, and links to it planted at every name the writer could use: the batch
// file's own name, the name of the part file (its random source pinned, so that there is only
// one) and the part file's name of earlier versions.
TEST_F(RunBackupBatchTest, NeverWritesThroughALink) {
    // The victim lies outside the program directory; its contents must stay "victim" throughout.
    const std::string victim = temp.filePath("victim").toStdString();
    std::ofstream(victim) << "victim";
    const std::string part = std::string(PartFilePrefix) + PinnedHexDigits;
    // The third name carries this process's id, matching what a writer using that pattern would
    // choose.
    for (const std::string& name :
         {std::string("$tmpbrv$.cmd"), part, "$brv" + std::to_string(getpid()) + ".tmp"})
        std::filesystem::create_symlink(victim, dir + "/" + name);

    // Pinned only around each call, so no other test's random draws are affected.
    PinnedRandom = true;
    EXPECT_EQ(RunBackupBatch(), BackupBatchResult::NotWritten); // no name was left to write
    PinnedRandom = false;
    EXPECT_FALSE(StandInRan());
    EXPECT_EQ(ReadBytes(victim), "victim");

    // With the part file's name free, the batch file takes the place of the link at its name.
    std::filesystem::remove(dir + "/" + part);
    PinnedRandom = true;
    EXPECT_EQ(RunBackupBatch(), BackupBatchResult::Started);
    PinnedRandom = false;
    // The link at the batch file's name has been replaced by a regular file, while the victim
    // stays untouched.
    EXPECT_FALSE(std::filesystem::is_symlink(Batch()));
    EXPECT_EQ(ReadBytes(Batch()), Expected("b", "/home/u/save"));
    EXPECT_EQ(Seen(), Expected("b", "/home/u/save"));
    EXPECT_EQ(ReadBytes(victim), "victim");
}

} // namespace

int main(int argc, char** argv) {
    // Set before the application object and gtest take the arguments, so it applies to everything
    // the tests start.
    qputenv("VNDL_TERMINAL", "none");
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
