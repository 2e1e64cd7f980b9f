// The three programs' batch files, line for line as the programs write them (Brevo's from its own
// batch unit), run end to end by vndl-cmd with the stand-in tools.

#include "BackupBatch.h"
#include "DeviceInfoLines.h"
#include "ProgramInfo.h"
#include "ToolRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

// Every batch line built here ends with this pair, so each case also checks that vndl-cmd accepts
// CR LF line ends.
const std::string kCrLf = "\r\n";

// Substring test used on captured output; an empty part always matches.
bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Adds CR LF after each text, the last one included, so {"A", "B"} gives "A\r\nB\r\n".
std::string lines(std::initializer_list<std::string> texts) {
    std::string batch;
    for (const std::string& text : texts)
        batch += text + kCrLf;
    return batch;
}

// The installer's file list: each path quoted, a quote in a path doubled.
std::string installArgs(const std::vector<fs::path>& files) {
    std::string args;
    for (const fs::path& file : files) {
        std::string quoted;
        // A quote inside a path is doubled, so the name say "hi".prc becomes the argument "say
        // ""hi"".prc", which vndl-cmd must turn back into the single name.
        for (const char c : file.string())
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        // Each argument gets a leading blank, so the result starts with one; after "-i " this
        // gives two blanks before the first file, which vndl-cmd must treat as one separator.
        args += " \"" + quoted + "\"";
    }
    return args;
}

// The echo lines carry code page 850 bytes, and the CD line holds the unquoted bin path. The
// transfer call is followed only by a plain EXIT, so it is the last call and takes vndl-cmd's
// place.
std::string installBatch(const fs::path& bin, const std::string& args) {
    return lines({"@ECHO OFF", "REM  Automatic generated file by Kantil/2",
                  "ECHO \x9A"
                  "bertragung gestartet von \"Kantil\"",
                  "ECHO Die \x9A"
                  "bertragung kann durch Ende/Stop abgebrochen werden !",
                  "ECHO.", "CD " + bin.string(), "pilot-xfer.exe COM1 -i " + args, "EXIT"});
}

// Only 115200 gets the H prefix: "115200" gives "SET PILOTRATE=H115200", while "57600" gives "SET
// PILOTRATE=57600".
std::string rateLine(const std::string& speed) {
    return "SET PILOTRATE=" + std::string(speed == "115200" ? "H" : "") + speed;
}

// Brevo's own lines for a program in bin.
std::string backupBatch(const fs::path& bin, const std::string& speed, const std::string& port,
                        const std::string& option, const fs::path& target, bool pause) {
    // The first member, programDir, starts empty and is filled by SplitPath from bin/brevo below;
    // name and ext are not used further.
    BackupBatchValues values{{},    ShortString(port),   ShortString(speed),
                             pause, ShortString(option), ShortString(target.string())};
    ShortString name, ext;
    SplitPath(ShortString((bin / "brevo").string()), values.programDir, name, ext);
    // BackupBatchLines may refuse the values; an empty string is returned then, and the test
    // asserts on it before running anything.
    const auto written = BackupBatchLines(values);
    if (!written) return {};
    std::string batch;
    for (const ShortString& line : *written)
        batch += line.bytes() + kCrLf;
    return batch;
}

// After CD to bin, install-user.exe writes its standard output to $getgd$.tmp in bin, where the
// test reads it back.
std::string infoBatch(const fs::path& bin, const std::string& speed, const std::string& port) {
    return lines({"@ECHO OFF", "REM  Automatic generated file by Galdur/2", rateLine(speed),
                  "ECHO Get Galdur now...           !! PRESS *HOTSYNC* !!",
                  "ECHO Speed: " + speed + "  Port: " + port, "ECHO.", "CD " + bin.string(),
                  "install-user.exe " + port + " > $getgd$.tmp", "EXIT"});
}

// Writes the batch file into the program directory and starts vndl-cmd as the programs do:
// one argument, "/K " and the path in the programs' style, from some other directory.
RunResult runBatch(const ProgramDir& dir, const std::string& name, const std::string& batch) {
    // The batch goes into bin, but vndl-cmd starts in the root with only system folders on PATH.
    // Programs are therefore found only because of the batch's own CD line.
    WriteFile(dir.Bin() / name, batch);
    // The single /K argument joins bin and the name with a backslash, the form the programs pass.
    return dir.Run("vndl-cmd", {.arguments = {"/K " + dir.Bin().string() + "\\" + name},
                                .environment = {{"PATH", "/usr/bin:/bin"}},
                                .workingDirectory = dir.Root()});
}

TEST(BatchShapes, InstallBatchInstallsEveryListedFile) {
    ProgramDir dir;
    const fs::path files = dir.Root() / "my files";
    fs::create_directories(files);
    // These names test quoting: a blank, embedded quotes that installArgs doubles, and & | >
    // characters that must stay inside one quoted argument.
    const std::vector<fs::path> list = {files / "Memo DB.pdb", files / "say \"hi\".prc",
                                        files / "a&b|c>d.prc"};
    for (const fs::path& file : list)
        WriteFile(file, "content of " + file.filename().string());

    // The batch file name is the one the installer uses; runBatch overwrites any earlier file of
    // that name.
    const RunResult run = runBatch(dir, "$tmpktl$.cmd", installBatch(dir.Bin(), installArgs(list)));

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // rfind with position 0 returns 0 only when the output starts with the first echo line, so
    // nothing was echoed before it; this shows ECHO OFF took effect on its own line.
    EXPECT_EQ(run.out.rfind("Übertragung gestartet von \"Kantil\"\n", 0), 0u) << run.out;
    EXPECT_TRUE(contains(run.out, "Install done\n")) << run.out;
    std::map<std::string, std::string> expected;
    for (const fs::path& file : list)
        expected[file.filename().string()] = "content of " + file.filename().string();
    // FilesOf maps names to contents, so each listed file must arrive exactly once, with its own
    // content, in the databases folder.
    EXPECT_EQ(FilesOf(dir.Databases()), expected);
}

// One backup run. Option, speed and port feed the batch, and pause decides the final prompt.
// blankInTarget places the target under the root in a folder with a blank in its name.
// targetBefore fills the target beforehand, and says lists output lines that must appear. The two
// maps afterwards are compared whole.
struct BackupCase {
    const char* name;
    std::string option;
    std::string speed;
    std::string port; // the handheld is on COM2
    bool pause;
    bool blankInTarget;
    std::map<std::string, std::string> targetBefore;
    std::vector<std::string> says;
    std::map<std::string, std::string> targetAfter;
    std::map<std::string, std::string> handheldAfter;
};

class BackupBatchTest : public testing::TestWithParam<BackupCase> {};

TEST_P(BackupBatchTest, RunsTheTransfer) {
    const BackupCase& c = GetParam();
    ProgramDir dir;
    // One hour back, floored to whole seconds, so the time set on the files compares equal after a
    // copy without being cut by sub-second precision.
    const auto modified = std::chrono::floor<std::chrono::seconds>(
        fs::file_time_type::clock::now() - std::chrono::hours(1));
    // The handheld's databases live in a per-port folder; every case reads from the COM2 folder.
    fs::create_directories(dir.Databases("COM2"));
    for (const auto& [name, content] : {std::pair{"Memo.pdb", "memo"}, {"App.prc", "app"}}) {
        WriteFile(dir.Databases("COM2") / name, content);
        fs::last_write_time(dir.Databases("COM2") / name, modified);
    }
    // Temporary folder outside the program directory, giving a target path without blanks; it is
    // removed when the test ends.
    QTemporaryDir plain(QDir::tempPath() + "/vndl-save-XXXXXX");
    const fs::path target =
        c.blankInTarget ? dir.Root() / "save me" : fs::path(plain.path().toStdString()) / "save";
    fs::create_directories(target);
    for (const auto& [name, content] : c.targetBefore) {
        WriteFile(target / name, content);
        // A "stale" file keeps its fresh write time and so differs from the handheld copy. Update
        // therefore backs App.prc up again, while Memo.pdb, which shares the handheld's time, is
        // skipped.
        if (content != "stale") fs::last_write_time(target / name, modified);
    }

    const std::string batch = backupBatch(dir.Bin(), c.speed, c.port, c.option, target, c.pause);
    // An empty batch means BackupBatchLines returned nothing for these values.
    ASSERT_NE(batch, "") << "Brevo refused the values";
    const RunResult run = runBatch(dir, "$tmpbrv$.cmd", batch);

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The first output line must be the transfer banner, which shows that ECHO OFF suppressed the
    // echo of commands.
    EXPECT_EQ(run.out.rfind("Transfer started by \"Brevo\"\n", 0), 0u) << run.out;
    for (const std::string& line : c.says)
        EXPECT_TRUE(contains(run.out, line + "\n")) << run.out;
    // The exit prompt must appear exactly when the case asks for a pause, and never otherwise.
    EXPECT_EQ(contains(run.out, "-Press any key for Exit-"), c.pause);
    EXPECT_EQ(FilesOf(target), c.targetAfter);
    EXPECT_EQ(FilesOf(dir.Databases("COM2")), c.handheldAfter);
}

// Both handheld files with their contents: the target after Complete, Update and Sync, and the
// handheld afterwards in those cases.
const std::map<std::string, std::string> kBoth = {{"App.prc", "app"}, {"Memo.pdb", "memo"}};

// Complete copies both files. Update skips the matching Memo.pdb and recopies the stale App.prc.
// Sync also removes Gone.pdb, which the handheld lacks. Restore puts Old.pdb on the handheld and
// leaves the target unchanged. The Update port has a trailing blank, yet the COM2 folder is still
// used.
INSTANTIATE_TEST_SUITE_P(
    Options, BackupBatchTest,
    testing::Values(BackupCase{"Complete",
                               "b",
                               "115200",
                               "COM2",
                               true,
                               false,
                               {},
                               {"Connected at 115200 bps (high rate).",
                                "Backing up 'App.prc'... OK", "Backing up 'Memo.pdb'... OK",
                                "Backup done."},
                               kBoth,
                               kBoth},
                    BackupCase{"Update",
                               "u",
                               "57600",
                               "COM2 ",
                               false,
                               false,
                               {{"Memo.pdb", "memo"}, {"App.prc", "stale"}},
                               {"Connected at 57600 bps.", "No change, skipping 'Memo.pdb'.",
                                "Backing up 'App.prc'... OK", "Backup done."},
                               kBoth,
                               kBoth},
                    BackupCase{"Sync",
                               "s",
                               "9600",
                               "COM2",
                               true,
                               true,
                               {{"Memo.pdb", "memo"}, {"Gone.pdb", "gone"}},
                               {"No change, skipping 'Memo.pdb'.", "Backing up 'App.prc'... OK",
                                "Removing 'Gone.pdb'.", "Backup done."},
                               kBoth,
                               kBoth},
                    BackupCase{"Restore",
                               "r",
                               "38400",
                               "COM2",
                               false,
                               false,
                               {{"Old.pdb", "old"}},
                               {"Restore done"},
                               {{"Old.pdb", "old"}},
                               {{"App.prc", "app"}, {"Memo.pdb", "memo"}, {"Old.pdb", "old"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The connection message goes to standard error, while install-user.exe's standard output goes to
// the file. Standard output therefore holds only the two echo lines and the empty line from ECHO.
TEST(BatchShapes, InfoBatchWritesTheFileTheProgramTakesApart) {
    ProgramDir dir;
    fs::create_directories(dir.Databases("COM3"));
    WriteFile(dir.Databases("COM3") / "Memo.pdb", std::string(1000, 'm'));

    // 1000 bytes in Memo.pdb feed the memory figures that come back in the file.
    const RunResult run = runBatch(dir, "$tmpgd$.cmd", infoBatch(dir.Bin(), "57600", "COM3"));

    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "Get Galdur now...           !! PRESS *HOTSYNC* !!\n"
                       "Speed: 57600  Port: COM3\n\n");
    EXPECT_TRUE(contains(run.err, "Connected at 57600 bps.")) << run.err;
    // TakeApart parses the first four lines of that file; some expected fields keep a trailing
    // blank, exactly as parsed.
    const DeviceInfo info = TakeApart(FirstFourLines(dir.Bin() / "$getgd$.tmp"));
    EXPECT_EQ(info, (DeviceInfo{"1343484", "2097152 ", "2096152", "PalmCard", "Palm Computing",
                                "Demo Handheld", "4711 "}));
}

} // namespace
