// pilot-xfer, the stand-in: install, backup, update, sync and restore against a simulated
// handheld; failed runs lose nothing.

#include "ProfileDir.h"
#include "ToolRun.h"

#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// The arguments of a case, with {root} standing for the test's own directory and {bin} for its
// program directory.
std::vector<std::string> withRoot(const ProgramDir& dir,
                                  const std::vector<std::string>& arguments) {
    std::vector<std::string> result;
    for (std::string text : arguments) {
        for (const auto& [name, path] : {std::pair{"{root}", dir.Root()}, {"{bin}", dir.Bin()}})
            if (const auto at = text.find(name); at != std::string::npos)
                text.replace(at, std::string(name).size(), path.string());
        result.push_back(text);
    }
    return result;
}

// Every entry under folder, links not followed: a link as where it points, a folder as
// "folder", a small file as its content, a large one (a program) as its size and inode, which a
// file written in place or replaced does not keep.
std::map<std::string, std::string> treeOf(const fs::path& folder) {
    std::map<std::string, std::string> tree;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        struct stat info {};
        if (entry.is_symlink())
            tree[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            tree[name] = "folder";
        else if (entry.file_size() <= 4096)
            tree[name] = ReadFile(entry.path());
        else if (::stat(entry.path().c_str(), &info) == 0)
            tree[name] = std::to_string(info.st_size) + " bytes, inode " +
                         std::to_string(info.st_ino) + ", modified " +
                         std::to_string(info.st_mtim.tv_sec) + "." +
                         std::to_string(info.st_mtim.tv_nsec);
    }
    return tree;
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
    EXPECT_TRUE(contains(run.err, "the first install onto the port puts one there: pilot-xfer "
                                  "COM7 -i FILE"))
        << run.err;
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

// Anyone who may write into a backup folder may put links there. A restore takes only the plain
// files and says which links it skipped, a sync removes only plain files, an update takes a link
// for no backup and replaces it; nothing a link points to is read or changed. An install takes
// the files the user named, links among them included.
struct LinkCase {
    const char* name;
    std::vector<std::string> arguments;             // {root}: the test's own directory
    std::map<std::string, std::string> backupAfter; // as treeOf gives it
    std::map<std::string, std::string> handheldAfter;
    std::vector<std::string> says; // {root} as above
};

class LinksInTheBackupFolderTest : public testing::TestWithParam<LinkCase> {};

TEST_P(LinksInTheBackupFolderTest, AreNeverFollowed) {
    ProgramDir dir;
    const fs::file_time_type memoDate = secondsAgo(600s);
    putDatabase(dir, "COM1", "Memo.pdb", "memo", memoDate);
    const fs::path backup = dir.Root() / "backup";
    fs::create_directories(backup);
    WriteFile(dir.Root() / "secret", "secret");
    fs::permissions(dir.Root() / "secret", fs::perms::owner_read | fs::perms::owner_write);
    WriteFile(dir.Root() / "outside memo", "outside");
    fs::last_write_time(dir.Root() / "outside memo", memoDate); // the date an update skips at
    fs::create_symlink("../outside memo", backup / "Memo.pdb");
    fs::create_symlink("../secret", backup / "Secret.pdb");
    WriteFile(backup / "Old.pdb", "old");

    const RunResult run = dir.Run("pilot-xfer", {.arguments = withRoot(dir, GetParam().arguments)});

    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const std::string& line : withRoot(dir, GetParam().says))
        EXPECT_TRUE(contains(run.out, line)) << run.out;
    EXPECT_EQ(treeOf(backup), GetParam().backupAfter);
    EXPECT_EQ(FilesOf(dir.Databases()), GetParam().handheldAfter);
    EXPECT_EQ(ReadFile(dir.Root() / "secret"), "secret");
    EXPECT_EQ(ReadFile(dir.Root() / "outside memo"), "outside");
    EXPECT_EQ(fs::last_write_time(dir.Root() / "outside memo"), memoDate);
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, LinksInTheBackupFolderTest,
    testing::Values(
        LinkCase{"Restore",
                 {"COM1", "-r", "{root}/backup"},
                 {{"Memo.pdb", "link to ../outside memo"},
                  {"Secret.pdb", "link to ../secret"},
                  {"Old.pdb", "old"}},
                 {{"Memo.pdb", "memo"}, {"Old.pdb", "old"}},
                 {"Skipping {root}/backup/Memo.pdb: it is a link, never followed.\n",
                  "Skipping {root}/backup/Secret.pdb: it is a link, never followed.\n",
                  "Installing {root}/backup/Old.pdb... OK\nRestore done\n"}},
        LinkCase{"Sync",
                 {"COM1", "-s", "{root}/backup"},
                 {{"Memo.pdb", "memo"}, {"Secret.pdb", "link to ../secret"}},
                 {{"Memo.pdb", "memo"}},
                 {"Backing up 'Memo.pdb'... OK", "Removing 'Old.pdb'.\nBackup done."}},
        LinkCase{"Update",
                 {"COM1", "-u", "{root}/backup"},
                 {{"Memo.pdb", "memo"}, {"Secret.pdb", "link to ../secret"}, {"Old.pdb", "old"}},
                 {{"Memo.pdb", "memo"}},
                 {"Backing up 'Memo.pdb'... OK"}},
        LinkCase{"Backup",
                 {"COM1", "-b", "{root}/backup"},
                 {{"Memo.pdb", "memo"}, {"Secret.pdb", "link to ../secret"}, {"Old.pdb", "old"}},
                 {{"Memo.pdb", "memo"}},
                 {"Backing up 'Memo.pdb'... OK"}},
        LinkCase{"InstallTakesTheNamedFile",
                 {"COM1", "-i", "{root}/backup/Secret.pdb"},
                 {{"Memo.pdb", "link to ../outside memo"},
                  {"Secret.pdb", "link to ../secret"},
                  {"Old.pdb", "old"}},
                 {{"Memo.pdb", "memo"}, {"Secret.pdb", "secret"}},
                 {"Installing {root}/backup/Secret.pdb... OK"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder of a backup, update, sync or restore is the user's own: never the program
// directory, a folder that holds it, a folder in the simulated handheld's, or a link, however
// its name reaches them. Refused with a message; nothing anywhere changes.
struct RefusedFolderCase {
    const char* name;
    std::string option;
    std::string folder; // {root}: the test's own directory, {bin}: its program directory
    std::string says;
};

class RefusedFolderTest : public testing::TestWithParam<RefusedFolderCase> {};

TEST_P(RefusedFolderTest, ChangesNothing) {
    ProgramDir dir;
    putDatabase(dir, "COM1", "Memo.pdb", "memo", secondsAgo(600s));
    const fs::path port = dir.Bin() / "handheld" / "COM1";
    WriteFile(port / "device.ini", "user=Kept\n");
    WriteFile(port / "port.lock", "");
    WriteFile(dir.Bin() / "VNDL.INI", "[Profiles]\n");
    fs::create_directories(dir.Root() / "backup");
    WriteFile(dir.Root() / "backup" / "Old.pdb", "old");
    fs::create_symlink(dir.Bin() / "handheld", dir.Root() / "way");
    fs::create_symlink("/", dir.Root() / "link to root");
    fs::create_symlink("backup", dir.Root() / "link to backup");
    const auto before = treeOf(dir.Root());

    const std::vector<std::string> arguments =
        withRoot(dir, {"COM1", GetParam().option, GetParam().folder});
    const RunResult run = dir.Run("pilot-xfer", {.arguments = arguments});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(contains(run.err, "pilot-xfer: refusing '" + arguments[2] +
                                      "': " + withRoot(dir, {GetParam().says})[0]))
        << run.err;
    EXPECT_FALSE(contains(run.out, "Connected"));
    EXPECT_EQ(treeOf(dir.Root()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, RefusedFolderTest,
    testing::Values(
        RefusedFolderCase{"SyncThePort", "-s", "{bin}/handheld/COM1",
                          "it lies in the simulated handheld's folder ({bin}/handheld)"},
        RefusedFolderCase{"BackupIntoTheDatabases", "-b", "{bin}/handheld/COM1/databases",
                          "it lies in the simulated handheld's folder"},
        RefusedFolderCase{"UpdateIntoANewFolderThere", "-u", "{bin}/handheld/COM9/new",
                          "it lies in the simulated handheld's folder"},
        RefusedFolderCase{"SyncThroughALink", "-s", "{root}/way/COM1/",
                          "it lies in the simulated handheld's folder"},
        RefusedFolderCase{"SyncTheProgramDirectory", "-s", "{bin}",
                          "it is the program directory, where the suite lives"},
        RefusedFolderCase{"SyncARelativeNameThroughAMissingFolder", "-s",
                          "program dir/bin/nothing-here/..", "it is the program directory"},
        RefusedFolderCase{"SyncAnEmptyName", "-s", "", "it holds the program directory ({bin})"},
        RefusedFolderCase{"RestoreFromTheProgramDirectory", "-r", "{bin}/handheld/..",
                          "it is the program directory"},
        RefusedFolderCase{"SyncAFolderThatHoldsIt", "-s", "{root}",
                          "it holds the program directory ({bin})"},
        RefusedFolderCase{"SyncTheRoot", "-s", "/", "it holds the program directory"},
        RefusedFolderCase{"RestoreFromALinkToTheRoot", "-r", "{root}/link to root/",
                          "it is a link (to '/'), and a backup folder is never followed"},
        RefusedFolderCase{"SyncALinkToABackupFolder", "-s", "{root}/link to backup/.",
                          "it is a link (to 'backup')"}),
    [](const auto& info) { return std::string(info.param.name); });

// Beside the handheld, the program directory may hold the user's own folders.
TEST(PilotXfer, FoldersBesideTheHandheldAreTheUsers) {
    ProgramDir dir;
    putDatabase(dir, "COM1", "Memo.pdb", "memo", secondsAgo(600s));
    for (const char* name : {"backup", "handheld2"}) {
        const RunResult run =
            dir.Run("pilot-xfer", {.arguments = {"COM1", "-s", (dir.Bin() / name).string()}});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(FilesOf(dir.Bin() / name), FilesOf(dir.Databases()));
    }
}

// Which folders are the suite's own is one rule, Brevo's and the tool's: each spelling of the
// program directory, a folder that holds it and the handheld's folders gets the same answer from
// both. The tool refuses those with exit code 1 and changes nothing; the others it syncs.
struct SuiteFolderCase {
    const char* name;
    std::string folder; // {root}, {bin} as above, {holder} the folder that holds {bin}
    bool suite;
};

class SuiteFolderRuleTest : public testing::TestWithParam<SuiteFolderCase> {};

TEST_P(SuiteFolderRuleTest, BrevoAndTheToolAgree) {
    ProgramDir dir;
    putDatabase(dir, "COM1", "Memo.pdb", "memo", secondsAgo(600s));
    const fs::path port = dir.Bin() / "handheld" / "COM1";
    WriteFile(port / "device.ini", "user=Kept\n");
    WriteFile(port / "port.lock", "");
    WriteFile(dir.Bin() / "VNDL.INI", "settings");
    WriteFile(dir.Bin().parent_path() / "beside.txt", "beside");
    fs::create_directories(dir.Root() / "backup");
    WriteFile(dir.Root() / "backup" / "Old.pdb", "old");
    fs::create_symlink(dir.Bin(), dir.Root() / "to bin");
    fs::create_symlink(dir.Bin().parent_path(), dir.Root() / "to holder");
    std::string folder = GetParam().folder;
    if (const auto at = folder.find("{holder}"); at != std::string::npos)
        folder.replace(at, 8, dir.Bin().parent_path().string());
    folder = withRoot(dir, {folder})[0];
    const auto before = treeOf(dir.Root());

    // Brevo holds its program directory in its own style, with a backslash at its end.
    const bool brevoRefuses =
        IsSuiteFolder(ShortString(folder), ShortString(dir.Bin().string() + "\\"));
    const RunResult run = dir.Run("pilot-xfer", {.arguments = {"COM1", "-s", folder}});
    const bool toolRefuses = run.exitCode == 1 && contains(run.err, "refusing '" + folder + "'");

    EXPECT_EQ(brevoRefuses, GetParam().suite);
    EXPECT_EQ(toolRefuses, GetParam().suite) << run.err;
    EXPECT_EQ(run.exitCode, GetParam().suite ? 1 : 0) << run.err;
    if (GetParam().suite) {
        EXPECT_FALSE(contains(run.out, "Connected"));
        EXPECT_EQ(treeOf(dir.Root()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, SuiteFolderRuleTest,
    testing::Values(
        SuiteFolderCase{"ProgramDirThroughAMissingFolder", "{bin}/nothing-here/..", true},
        SuiteFolderCase{"ProgramDirThroughAMissingFolderAndSlash", "{bin}/nothing-here/../", true},
        SuiteFolderCase{"HolderThroughAMissingFolder", "{holder}/new/..", true},
        SuiteFolderCase{"ProgramDirWithDot", "{bin}/./", true},
        SuiteFolderCase{"ProgramDirWithDoubleSlash", "{holder}//bin", true},
        SuiteFolderCase{"ProgramDirWithTrailingSlash", "{bin}/", true},
        SuiteFolderCase{"HolderWithTrailingSlash", "{holder}/", true},
        SuiteFolderCase{"ProgramDirThroughALinkToIt", "{root}/to bin/.", true},
        SuiteFolderCase{"ProgramDirThroughALinkToTheHolder", "{root}/to holder/bin", true},
        SuiteFolderCase{"HolderThroughALinkAndUp", "{root}/to bin/..", true},
        SuiteFolderCase{"TheHandhelds", "{bin}/handheld", true},
        SuiteFolderCase{"APort", "{bin}/handheld/COM1", true},
        SuiteFolderCase{"ThePortsDatabases", "{bin}/handheld/COM1/missing/../databases", true},
        SuiteFolderCase{"ANewFolderInAPort", "{bin}/handheld/COM9/new", true},
        SuiteFolderCase{"AUserFolder", "{root}/backup", false},
        SuiteFolderCase{"AUserFolderThroughAMissingOne", "{root}/backup/new/..", false},
        SuiteFolderCase{"AFolderBesideTheHandhelds", "{bin}/handheld/../backup", false},
        SuiteFolderCase{"AFolderNamedLikeThem", "{bin}/handheld2", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder is opened once, before the HotSync wait, and everything is done through that
// handle. Whoever can rename in its parent (a shared folder) swaps the folder, or the parent,
// for a link during the wait: the transfer still acts on the folder that was checked, and
// nothing the link leads to changes.
struct SwapCase {
    const char* name;
    std::string option;
    std::string swapped; // "folder" or "parent"
    bool folderExists;   // whether shared/COM1 is there at the start
    int exitCode;
    std::map<std::string, std::string> checkedAfter;  // the folder that was checked, where it went
    std::map<std::string, std::string> handheldAfter; // the databases on COM1
};

class SwappedDuringTheWaitTest : public testing::TestWithParam<SwapCase> {};

TEST_P(SwappedDuringTheWaitTest, TheCheckedFolderIsTheOneUsed) {
    const SwapCase& swap = GetParam();
    ProgramDir dir;
    putDatabase(dir, "COM1", "Memo.pdb", "memo", secondsAgo(600s));
    const fs::path handhelds = dir.Bin() / "handheld";
    // The simulated user takes long enough to press the button for the swap to happen first.
    WriteFile(handhelds / "COM1" / "device.ini", "hotsync-delay=2\n");
    WriteFile(handhelds / "COM1" / "port.lock", "");
    const fs::path shared = dir.Root() / "shared";
    const fs::path checked = shared / "COM1";
    fs::create_directories(shared);
    if (swap.folderExists) {
        fs::create_directories(checked);
        WriteFile(checked / "Old.pdb", "old");
    }
    // A folder swap points the name at another user's folder, a parent swap at the handheld's.
    const fs::path victim = dir.Root() / "victim";
    fs::create_directories(victim);
    WriteFile(victim / "thesis.doc", "thesis");
    WriteFile(victim / "Shadow.pdb", "shadow");
    const fs::path target = swap.swapped == "folder" ? victim : handhelds;
    const auto victimBefore = treeOf(target);
    const auto programBefore = treeOf(dir.Bin());

    const auto tool =
        dir.Start("pilot-xfer", {.arguments = {"COM1", swap.option, checked.string()}});
    ASSERT_TRUE(WaitForOutput(*tool, "Waiting for connection on COM1"));
    fs::path movedTo;
    if (swap.swapped == "folder") {
        movedTo = shared / "COM1.moved";
        if (swap.folderExists) fs::rename(checked, movedTo);
        fs::create_directory_symlink(victim, checked);
    } else {
        movedTo = dir.Root() / "shared.moved" / "COM1";
        fs::rename(shared, dir.Root() / "shared.moved");
        fs::create_directory_symlink(handhelds, shared);
    }
    ASSERT_TRUE(tool->waitForFinished(120000));
    const std::string out = tool->readAllStandardOutput().toStdString();
    const std::string err = tool->readAllStandardError().toStdString();

    EXPECT_EQ(tool->exitCode(), swap.exitCode) << out << err;
    EXPECT_EQ(treeOf(target), victimBefore);
    EXPECT_EQ(FilesOf(movedTo), swap.checkedAfter);
    EXPECT_EQ(FilesOf(dir.Databases()), swap.handheldAfter);
    if (swap.option != "-r") {
        EXPECT_EQ(treeOf(dir.Bin()), programBefore);
    }
}

const std::map<std::string, std::string> kMemoOnly{{"Memo.pdb", "memo"}};

INSTANTIATE_TEST_SUITE_P(
    Swaps, SwappedDuringTheWaitTest,
    testing::Values(
        SwapCase{"Backup",
                 "-b",
                 "folder",
                 true,
                 0,
                 {{"Memo.pdb", "memo"}, {"Old.pdb", "old"}},
                 kMemoOnly},
        SwapCase{"Update",
                 "-u",
                 "folder",
                 true,
                 0,
                 {{"Memo.pdb", "memo"}, {"Old.pdb", "old"}},
                 kMemoOnly},
        SwapCase{"Sync", "-s", "folder", true, 0, kMemoOnly, kMemoOnly},
        SwapCase{"Restore",
                 "-r",
                 "folder",
                 true,
                 0,
                 {{"Old.pdb", "old"}},
                 {{"Memo.pdb", "memo"}, {"Old.pdb", "old"}}},
        SwapCase{"SyncWithTheParentSwapped", "-s", "parent", true, 0, kMemoOnly, kMemoOnly},
        SwapCase{"BackupIntoANewFolderWithTheParentSwapped", "-b", "parent", false, 0, kMemoOnly,
                 kMemoOnly},
        SwapCase{"BackupIntoANewFolderThatBecameALink", "-b", "folder", false, 1, {}, kMemoOnly}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
