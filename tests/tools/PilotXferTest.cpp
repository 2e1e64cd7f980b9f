// pilot-xfer, the stand-in: install, backup, update, sync and restore against a simulated
// handheld; failed runs lose nothing.

#include "ToolRun.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

fs::file_time_type secondsAgo(std::chrono::seconds age) {
    return std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() - age);
}

// Puts a file on the handheld as a database with the given modify date.
void putDatabase(const ProgramDir& dir, const std::string& port, const std::string& name,
                 const std::string& content, fs::file_time_type modified) {
    fs::create_directories(dir.Databases(port));
    WriteFile(dir.Databases(port) / name, content);
    fs::last_write_time(dir.Databases(port) / name, modified);
}

// The arguments of a case, with {root} standing for the test's own directory.
std::vector<std::string> withRoot(const ProgramDir& dir,
                                  const std::vector<std::string>& arguments) {
    std::vector<std::string> result;
    for (std::string text : arguments) {
        if (const auto at = text.find("{root}"); at != std::string::npos)
            text.replace(at, 6, dir.Root().string());
        result.push_back(text);
    }
    return result;
}

TEST(PilotXfer, InstallBackupUpdateSyncRestoreRoundTrip) {
    ProgramDir dir;
    const fs::path source = dir.Root() / "new files";
    const fs::path backup = dir.Root() / "backup dir";
    fs::create_directories(source);
    WriteFile(source / "Memo.pdb", "memo data");
    WriteFile(source / "Game App.prc", "game code");
    const fs::file_time_type memoDate = secondsAgo(3600s);
    fs::last_write_time(source / "Memo.pdb", memoDate);

    RunResult run =
        dir.Run("pilot-xfer", {.arguments = {"COM1", "-i", (source / "Memo.pdb").string(),
                                             (source / "Game App.prc").string()}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "Installing " + (source / "Memo.pdb").string() + "... OK"));
    EXPECT_TRUE(contains(run.out, "Install done"));
    EXPECT_EQ(FilesOf(dir.Databases()),
              (std::map<std::string, std::string>{{"Game App.prc", "game code"},
                                                  {"Memo.pdb", "memo data"}}));
    EXPECT_EQ(fs::last_write_time(dir.Databases() / "Memo.pdb"), memoDate);

    run = dir.Run("pilot-xfer", {.arguments = {"COM1", "-b", backup.string()}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "Backing up 'Memo.pdb'... OK"));
    EXPECT_TRUE(contains(run.out, "Backup done."));
    EXPECT_EQ(FilesOf(backup), FilesOf(dir.Databases()));
    for (const char* name : {"Memo.pdb", "Game App.prc"})
        EXPECT_EQ(fs::last_write_time(backup / name), fs::last_write_time(dir.Databases() / name));

    // The handheld changes one database; the update copies only that one.
    putDatabase(dir, "COM1", "Memo.pdb", "memo edited", secondsAgo(60s));
    run = dir.Run("pilot-xfer", {.arguments = {"COM1", "-u", backup.string()}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "No change, skipping 'Game App.prc'."));
    EXPECT_TRUE(contains(run.out, "Backing up 'Memo.pdb'... OK"));
    EXPECT_EQ(ReadFile(backup / "Memo.pdb"), "memo edited");

    // A backup whose database is gone from the handheld is removed by the sync.
    WriteFile(backup / "Old.pdb", "old");
    run = dir.Run("pilot-xfer", {.arguments = {"COM1", "-s", backup.string()}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "No change, skipping 'Memo.pdb'."));
    EXPECT_TRUE(contains(run.out, "Removing 'Old.pdb'."));
    EXPECT_EQ(FilesOf(backup), FilesOf(dir.Databases()));

    // Restoring onto another handheld brings every database back.
    fs::create_directories(dir.Databases("COM2"));
    run = dir.Run("pilot-xfer", {.arguments = {"COM2", "-r", backup.string()}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(contains(run.out, "Installing " + (backup / "Memo.pdb").string() + "... OK"));
    EXPECT_TRUE(contains(run.out, "Restore done"));
    EXPECT_EQ(FilesOf(dir.Databases("COM2")), FilesOf(dir.Databases("COM1")));
}

TEST(PilotXfer, PathsInTheProgramsStyleAreAccepted) {
    ProgramDir dir;
    WriteFile(dir.Root() / "a.prc", "a");
    std::string path = (dir.Root() / "a.prc").string();
    path[path.rfind('/')] = '\\';
    const RunResult run = dir.Run("pilot-xfer", {.arguments = {"com1", "-i", path}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FilesOf(dir.Databases()), (std::map<std::string, std::string>{{"a.prc", "a"}}));
}

struct RateCase {
    const char* name;
    const char* pilotRate; // nullptr: not set
    int exitCode;
    std::string says;
};

class PilotXferRateTest : public testing::TestWithParam<RateCase> {};

TEST_P(PilotXferRateTest, SaysTheRateOrRefusesIt) {
    ProgramDir dir;
    fs::create_directories(dir.Databases());
    RunOptions options{.arguments = {"COM1", "-b", (dir.Root() / "b").string()}};
    if (GetParam().pilotRate)
        options.environment["PILOTRATE"] = GetParam().pilotRate;
    else
        options.unset = {"PILOTRATE"};
    const RunResult run = dir.Run("pilot-xfer", options);
    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_TRUE(contains(run.out + run.err, GetParam().says)) << run.out << run.err;
    if (GetParam().exitCode != 0) {
        EXPECT_FALSE(fs::exists(dir.Root() / "b"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, PilotXferRateTest,
    testing::Values(RateCase{"Unset", nullptr, 0, "Connected at 9600 bps.\n"},
                    RateCase{"Empty", "", 0, "Connected at 9600 bps.\n"},
                    RateCase{"Plain", "57600", 0, "Connected at 57600 bps.\n"},
                    RateCase{"High", "H115200", 0, "Connected at 115200 bps (high rate).\n"},
                    RateCase{"NotARate", "fast", 2, "PILOTRATE 'fast' is not a serial speed"},
                    RateCase{"OnlyH", "H", 2, "PILOTRATE 'H' is not a serial speed"},
                    RateCase{"OddSpeed", "12345", 2, "PILOTRATE '12345' is not a serial speed"},
                    RateCase{"TrailingBlank", "115200 ", 2, "is not a serial speed"}),
    [](const auto& info) { return std::string(info.param.name); });

// Every failing run: a message, a non-zero exit, the handheld as it was.
struct FailureCase {
    const char* name;
    std::vector<std::string> arguments; // {root} stands for the test's own directory
    int exitCode;
    std::string message;
};

class PilotXferFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(PilotXferFailureTest, LosesNothing) {
    ProgramDir dir;
    const fs::file_time_type keptDate = secondsAgo(600s);
    putDatabase(dir, "COM1", "Kept.pdb", "kept", keptDate);
    fs::create_directories(dir.Databases() / "Folder.prc"); // a name no file can take
    WriteFile(dir.Root() / "New.prc", "new");
    WriteFile(dir.Root() / "Folder.prc", "folder");
    WriteFile(dir.Root() / "plain file", "x");
    fs::create_directories(dir.Root() / "restore");
    WriteFile(dir.Root() / "restore" / "Kept.pdb", "other");
    WriteFile(dir.Root() / "restore" / "Folder.prc", "folder");
    const auto before = FilesOf(dir.Databases());

    const RunResult run = dir.Run("pilot-xfer", {.arguments = withRoot(dir, GetParam().arguments)});

    EXPECT_EQ(run.exitCode, GetParam().exitCode);
    EXPECT_TRUE(contains(run.err, GetParam().message)) << run.err;
    EXPECT_EQ(FilesOf(dir.Databases()), before);
    EXPECT_EQ(fs::last_write_time(dir.Databases() / "Kept.pdb"), keptDate);
    for (const auto& entry : fs::directory_iterator(dir.Databases()))
        EXPECT_EQ(entry.path().filename().string().find(".vndl-part-"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PilotXferFailureTest,
    testing::Values(
        FailureCase{"MissingFile", {"COM1", "-i", "{root}/Missing.prc"}, 1, "Missing.prc"},
        FailureCase{
            "FolderInTheWayFailsTheCopy", {"COM1", "-i", "{root}/Folder.prc"}, 1, "cannot install"},
        FailureCase{"RestoreFromMissingDirectory", {"COM1", "-r", "{root}/none"}, 1, "none"},
        FailureCase{"BackupIntoAFile", {"COM1", "-b", "{root}/plain file"}, 1, "plain file"},
        FailureCase{"BadPort", {"LPT1", "-i", "{root}/New.prc"}, 2, "'LPT1' is not a serial port"},
        FailureCase{"UnknownCommand", {"COM1", "-x", "{root}"}, 2, "unknown command '-x'"},
        FailureCase{"InstallWithoutFiles", {"COM1", "-i"}, 2, "-i needs at least one file"},
        FailureCase{"DirectorySplitAtABlank",
                    {"COM1", "-b", "{root}/backup", "dir"},
                    2,
                    "-b needs exactly one directory, 2 given"},
        FailureCase{"NoCommand", {"COM1"}, 2, "a port and a command are needed"}),
    [](const auto& info) { return std::string(info.param.name); });

// A command that a port refuses: which tool, its arguments ({root}: the test's directory).
struct PortCase {
    const char* name;
    std::string tool;
    std::vector<std::string> arguments;
};

std::string portCaseName(const testing::TestParamInfo<PortCase>& info) {
    return info.param.name;
}

// A port serves one transfer at a time: a second one is refused at once and changes nothing;
// a transfer killed on the way leaves the port free.
class BusyPortTest : public testing::TestWithParam<PortCase> {};

TEST_P(BusyPortTest, SecondTransferIsRefusedAndChangesNothing) {
    ProgramDir dir;
    putDatabase(dir, "COM1", "Kept.pdb", "kept", secondsAgo(600s));
    const fs::path deviceIni = dir.Bin() / "handheld" / "COM1" / "device.ini";
    WriteFile(deviceIni, "hotsync-delay=120\n"); // the first transfer holds the port meanwhile
    fs::create_directories(dir.Root() / "backup");
    WriteFile(dir.Root() / "backup" / "Other.pdb", "other");
    WriteFile(dir.Root() / "New.prc", "new");
    const auto handheldBefore = FilesOf(dir.Databases());
    const auto backupBefore = FilesOf(dir.Root() / "backup");

    const auto first =
        dir.Start("pilot-xfer", {.arguments = {"COM1", "-b", (dir.Root() / "first").string()}});
    ASSERT_TRUE(WaitForOutput(*first, "Waiting for connection on COM1"));
    const std::vector<std::string> arguments = withRoot(dir, GetParam().arguments);
    const RunResult second = dir.Run(GetParam().tool, {.arguments = arguments});

    EXPECT_EQ(second.exitCode, 1);
    EXPECT_TRUE(contains(second.err, "COM1 is in use by another transfer")) << second.err;
    EXPECT_FALSE(contains(second.out + second.err, "Connected"));
    EXPECT_EQ(FilesOf(dir.Databases()), handheldBefore);
    EXPECT_EQ(FilesOf(dir.Root() / "backup"), backupBefore);
    EXPECT_FALSE(fs::exists(dir.Root() / "second"));

    first->kill();
    first->waitForFinished();
    WriteFile(deviceIni, "");
    const RunResult after = dir.Run(GetParam().tool, {.arguments = arguments});
    EXPECT_EQ(after.exitCode, 0) << after.err;
}

INSTANTIATE_TEST_SUITE_P(
    SecondTransfers, BusyPortTest,
    testing::Values(PortCase{"Backup", "pilot-xfer", {"COM1", "-b", "{root}/second"}},
                    PortCase{"Update", "pilot-xfer", {"COM1", "-u", "{root}/second"}},
                    PortCase{"Sync", "pilot-xfer", {"com1", "-s", "{root}/backup"}},
                    PortCase{"Restore", "pilot-xfer", {"COM1", "-r", "{root}/backup"}},
                    PortCase{"Install", "pilot-xfer", {"COM1", "-i", "{root}/New.prc"}},
                    PortCase{"UserInformation", "install-user", {"COM1"}}),
    portCaseName);

// A port where no handheld was ever put: every command but an install fails and changes
// nothing; the handheld does not come into being.
class NoHandheldTest : public testing::TestWithParam<PortCase> {};

TEST_P(NoHandheldTest, NoHandheldAnswers) {
    ProgramDir dir;
    putDatabase(dir, "COM1", "Kept.pdb", "kept", secondsAgo(600s));
    fs::create_directories(dir.Root() / "backup");
    WriteFile(dir.Root() / "backup" / "Other.pdb", "other");
    const auto backupBefore = FilesOf(dir.Root() / "backup");

    const RunResult run =
        dir.Run(GetParam().tool, {.arguments = withRoot(dir, GetParam().arguments)});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.err, "no handheld answers on COM7")) << run.err;
    EXPECT_FALSE(fs::exists(dir.Bin() / "handheld" / "COM7"));
    EXPECT_EQ(FilesOf(dir.Root() / "backup"), backupBefore);
    EXPECT_FALSE(fs::exists(dir.Root() / "new"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, NoHandheldTest,
    testing::Values(PortCase{"Backup", "pilot-xfer", {"COM7", "-b", "{root}/new"}},
                    PortCase{"Update", "pilot-xfer", {"COM7", "-u", "{root}/new"}},
                    PortCase{"Sync", "pilot-xfer", {"COM7", "-s", "{root}/backup"}},
                    PortCase{"Restore", "pilot-xfer", {"COM7", "-r", "{root}/backup"}},
                    PortCase{"UserInformation", "install-user", {"com7"}}),
    portCaseName);

TEST(PilotXfer, FirstInstallPutsAHandheldOnThePort) {
    ProgramDir dir;
    WriteFile(dir.Root() / "a.prc", "a");
    RunResult run =
        dir.Run("pilot-xfer", {.arguments = {"COM7", "-i", (dir.Root() / "a.prc").string()}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = dir.Run("pilot-xfer", {.arguments = {"COM7", "-b", (dir.Root() / "new").string()}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(FilesOf(dir.Root() / "new"), (std::map<std::string, std::string>{{"a.prc", "a"}}));
}

// Installs and restores take the files one after the other: one that fails gets its message and
// keeps none of the others off the handheld, and the run ends with exit code 1.
struct EachFileCase {
    const char* name;
    std::vector<std::string> arguments; // {root}: the test's own directory
    std::map<std::string, std::string> handheldAfter;
    std::vector<std::string> errors; // {root} as above
};

class EachFileTest : public testing::TestWithParam<EachFileCase> {};

TEST_P(EachFileTest, OneFailureKeepsNoOtherFileBack) {
    ProgramDir dir;
    putDatabase(dir, "COM1", "Kept.pdb", "kept", secondsAgo(600s));
    fs::create_directories(dir.Databases() / "Folder.prc"); // a name no file can take
    WriteFile(dir.Root() / "New.prc", "new");
    WriteFile(dir.Root() / "Folder.prc", "folder");
    fs::create_directories(dir.Root() / "restore");
    WriteFile(dir.Root() / "restore" / "Kept.pdb", "other");
    WriteFile(dir.Root() / "restore" / "Folder.prc", "folder");

    const RunResult run = dir.Run("pilot-xfer", {.arguments = withRoot(dir, GetParam().arguments)});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(FilesOf(dir.Databases()), GetParam().handheldAfter);
    for (const std::string& error : withRoot(dir, GetParam().errors))
        EXPECT_TRUE(contains(run.err, error)) << run.err;
    for (const auto& entry : fs::directory_iterator(dir.Databases()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".vndl-part-"));
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, EachFileTest,
    testing::Values(
        EachFileCase{"InstallPastAMissingFile",
                     {"COM1", "-i", "{root}/New.prc", "{root}/Missing.prc", "{root}/Folder.prc"},
                     {{"Kept.pdb", "kept"}, {"New.prc", "new"}},
                     {"cannot install '{root}/Missing.prc': no such file",
                      "cannot install '{root}/Folder.prc'", "2 of 3 files could not be installed"}},
        EachFileCase{"InstallPastADirectory",
                     {"COM1", "-i", "{root}/restore", "{root}/New.prc"},
                     {{"Kept.pdb", "kept"}, {"New.prc", "new"}},
                     {"cannot install '{root}/restore': it is not a file",
                      "1 of 2 files could not be installed"}},
        EachFileCase{
            "RestorePastAFailure",
            {"COM1", "-r", "{root}/restore"},
            {{"Kept.pdb", "other"}},
            {"cannot install '{root}/restore/Folder.prc'", "1 of 2 files could not be restored"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Holds an flock on a file for as long as it lives, as a writer at work holds its part file.
class HeldFile {
public:
    explicit HeldFile(const fs::path& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT, 0644)) {
        if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot hold a file");
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    ~HeldFile() { ::close(fd_); }

private:
    int fd_;
};

TEST(PilotXfer, PartFilesOfAWriterThatIsGoneAreRemoved) {
    ProgramDir dir;
    putDatabase(dir, "COM1", "Memo.pdb", "memo", secondsAgo(600s));
    const fs::path backup = dir.Root() / "backup";
    fs::create_directories(backup);
    const fs::path port = dir.Bin() / "handheld" / "COM1";
    const std::vector<fs::path> abandoned = {dir.Databases() / ".vndl-part-4242-Memo.pdb",
                                             dir.Databases() / ".vndl-part-0123456789abcdef",
                                             port / ".vndl-part-17-device.ini",
                                             backup / ".vndl-part-99-Old.pdb"};
    for (const fs::path& path : abandoned)
        WriteFile(path, "half written");
    const fs::path atWork = backup / ".vndl-part-fedcba9876543210";
    const HeldFile held(atWork);
    WriteFile(dir.Root() / "outside", "precious");
    fs::create_symlink(dir.Root() / "outside", backup / ".vndl-part-link");

    const RunResult run = dir.Run("pilot-xfer", {.arguments = {"COM1", "-b", backup.string()}});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const fs::path& path : abandoned)
        EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(fs::exists(atWork));
    EXPECT_TRUE(fs::is_symlink(backup / ".vndl-part-link"));
    EXPECT_EQ(ReadFile(dir.Root() / "outside"), "precious");
    EXPECT_EQ(ReadFile(backup / "Memo.pdb"), "memo");
}

TEST(PilotXfer, NamesOf255BytesTravelWhole) {
    ProgramDir dir;
    const std::string name = std::string(251, 'n') + ".pdb";
    WriteFile(dir.Root() / name, "long");
    RunResult run =
        dir.Run("pilot-xfer", {.arguments = {"COM1", "-i", (dir.Root() / name).string()}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = dir.Run("pilot-xfer", {.arguments = {"COM1", "-b", (dir.Root() / "backup").string()}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir.Root() / "backup" / name), "long");
}

// Anyone who can write into a backup directory may plant links there. A link where a part file
// would go is never written through; a link at the target is replaced, not written through.
TEST(PilotXfer, PlantedLinksAreNeverWrittenThrough) {
    ProgramDir dir;
    putDatabase(dir, "COM1", "Memo.pdb", "memo", secondsAgo(600s));
    const fs::path backup = dir.Root() / "backup";
    fs::create_directories(backup);
    WriteFile(dir.Root() / "outside", "precious");
    WriteFile(dir.Root() / "outside too", "precious too");
    fs::create_symlink(dir.Root() / "outside too", backup / "Memo.pdb");
    // A name made of the tool's process id and the target's name is known before the run: the
    // shell plants a link under it, then becomes the tool (exec keeps its process id).
    const RunResult run =
        dir.Run("/bin/sh", {.arguments = {"-c",
                                          "ln -s \"$1\" \"$2/.vndl-part-$$-Memo.pdb\" && "
                                          "exec \"$3\" COM1 -b \"$2\"",
                                          "sh", (dir.Root() / "outside").string(), backup.string(),
                                          dir.Tool("pilot-xfer").string()}});

    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadFile(dir.Root() / "outside"), "precious");
    EXPECT_EQ(ReadFile(dir.Root() / "outside too"), "precious too");
    EXPECT_FALSE(fs::is_symlink(backup / "Memo.pdb"));
    EXPECT_EQ(ReadFile(backup / "Memo.pdb"), "memo");
}

// A device.ini that is no file is a wrong one: the handheld cannot be read.
TEST(PilotXfer, DeviceIniThatIsADirectoryIsRefused) {
    ProgramDir dir;
    fs::create_directories(dir.Bin() / "handheld" / "COM1" / "device.ini");
    for (const auto& [tool, arguments] :
         std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"install-user", {"COM1"}},
             {"pilot-xfer", {"COM1", "-b", (dir.Root() / "backup").string()}}}) {
        const RunResult run = dir.Run(tool, {.arguments = arguments});
        EXPECT_EQ(run.exitCode, 1) << tool;
        EXPECT_TRUE(contains(run.err, "device.ini is not a file")) << run.err;
        EXPECT_FALSE(fs::exists(dir.Root() / "backup"));
    }
}

} // namespace
