// The information batch: the batch file's bytes, what is refused, the taking apart of the tool's
// output, and a whole retrieval through a stand-in command processor.

#include "CommandLine.h"
#include "InfoBatch.h"
#include "Session.h"
#include "TextFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives "<missing>", which the checks use to tell absence from an
// empty file.
std::string ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
}

// The ASSERT ends only this helper on failure, so the calling test runs on.
void WriteBytes(const QString& path, const std::string& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The first 255 bytes of a line, the most a batch line is expected to keep.
std::string Cut255(const std::string& line) {
    return line.substr(0, 255);
}

// Every line, the last included, ends in CR LF.
std::string CrLfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

using Values = std::array<std::string, 7>;

// The seven device values in the order every expected Values list uses: ROM, RAM, free, memory
// card, manufacturer, user name, user ID.
Values CurrentValues() {
    return {InfoRom.bytes(),          InfoRam.bytes(),      InfoFree.bytes(),  InfoMemCard.bytes(),
            InfoManufacturer.bytes(), InfoUserName.bytes(), InfoUserId.bytes()};
}

// One marker text for all seven globals, so any value a call leaves untouched shows up in the
// comparison.
void SetValues(const ShortString& text) {
    for (ShortString* value : {&InfoRom, &InfoRam, &InfoFree, &InfoMemCard, &InfoManufacturer,
                               &InfoUserName, &InfoUserId})
        *value = text;
}

// A temporary program directory, written in the programs' own style (trailing backslash).
class ProgramDirFixture {
public:
    // Resets the shared globals, so each test starts from the same program directory, port and
    // speed whatever an earlier test set.
    ProgramDirFixture() {
        ProgramDir = ShortString(dir_.path() + "\\");
        PortSetting = "COM1";
        SpeedSetting = "57600";
    }
    QString Path(const QString& name) const { return dir_.filePath(name); }
    // Forward slash form, for paths spliced into shell scripts.
    std::string Root() const { return dir_.path().toStdString() + "/"; }
    QString BatchPath() const { return Path("$tmpgd$.cmd"); }
    QString OutputPath() const { return Path("$getgd$.tmp"); }

private:
    // QTemporaryDir removes the directory and everything the run left in it when the fixture ends.
    QTemporaryDir dir_;
};

// ---------------------------------------------------------------------------------------------
// The batch file, byte for byte.

struct BatchCase {
    const char* name;
    std::string programDir; // relative to the test's working directory, in the programs' style
    std::string port;
    std::string speed;
    // The nine expected lines without line ends; CrLfLines adds them.
    std::vector<std::string> lines;
};

// Only the rate, echo, CD and call lines vary between cases; the other five are fixed.
std::vector<std::string> Lines(const std::string& rate, const std::string& echo,
                               const std::string& cd, const std::string& call) {
    return {"@ECHO OFF", "REM  Automatic generated file by Galdur/2",
            rate,        "ECHO Get Galdur now...           !! PRESS *HOTSYNC* !!",
            echo,        "ECHO.",
            cd,          call,
            "EXIT"};
}

// Long enough to cut the echo line, short enough for the tool's line to hold it whole.
const std::string LongSpeed(235, '9');

// A speed of exactly 115200 becomes H115200 in the SET line, while blanks, other lengths or an H
// already there leave it as given. The CD line is ProgramDir without its trailing backslash, with
// & ( % passed through unchanged. With LongSpeed's 235 digits the SET line is 14 + 235 = 249 bytes
// and stays whole. The echo line is 12 + 235 + 12 = 259 bytes and is cut to 255.
const BatchCase batchCases[] = {
    {"ToolsDirectory", "D:\\TOOLS\\", "COM2", "57600",
     Lines("SET PILOTRATE=57600", "ECHO Speed: 57600  Port: COM2", "CD D:\\TOOLS",
           "install-user.exe COM2 > $getgd$.tmp")},
    {"HighRate", "D:\\TOOLS\\", "COM1", "115200",
     Lines("SET PILOTRATE=H115200", "ECHO Speed: 115200  Port: COM1", "CD D:\\TOOLS",
           "install-user.exe COM1 > $getgd$.tmp")},
    {"HighRateTrailingBlank", "D:\\TOOLS\\", "COM1", "115200 ",
     Lines("SET PILOTRATE=115200 ", "ECHO Speed: 115200   Port: COM1", "CD D:\\TOOLS",
           "install-user.exe COM1 > $getgd$.tmp")},
    {"HighRateLeadingBlank", "D:\\TOOLS\\", "COM1", " 115200",
     Lines("SET PILOTRATE= 115200", "ECHO Speed:  115200  Port: COM1", "CD D:\\TOOLS",
           "install-user.exe COM1 > $getgd$.tmp")},
    {"HighRateShort", "D:\\TOOLS\\", "COM1", "11520",
     Lines("SET PILOTRATE=11520", "ECHO Speed: 11520  Port: COM1", "CD D:\\TOOLS",
           "install-user.exe COM1 > $getgd$.tmp")},
    {"HighRateLong", "D:\\TOOLS\\", "COM1", "1152000",
     Lines("SET PILOTRATE=1152000", "ECHO Speed: 1152000  Port: COM1", "CD D:\\TOOLS",
           "install-user.exe COM1 > $getgd$.tmp")},
    {"AlreadyHigh", "D:\\TOOLS\\", "COM1", "H115200",
     Lines("SET PILOTRATE=H115200", "ECHO Speed: H115200  Port: COM1", "CD D:\\TOOLS",
           "install-user.exe COM1 > $getgd$.tmp")},
    {"PortWithTrailingBlank", "D:\\TOOLS\\", "COM2 ", "57600",
     Lines("SET PILOTRATE=57600", "ECHO Speed: 57600  Port: COM2 ", "CD D:\\TOOLS",
           "install-user.exe COM2  > $getgd$.tmp")},
    {"EmptyValues", "D:\\TOOLS\\", "", "",
     Lines("SET PILOTRATE=", "ECHO Speed:   Port: ", "CD D:\\TOOLS",
           "install-user.exe  > $getgd$.tmp")},
    {"OtherValuesUnchanged", "D:\\TOOLS\\", "/dev/ttyUSB0", "fast",
     Lines("SET PILOTRATE=fast", "ECHO Speed: fast  Port: /dev/ttyUSB0", "CD D:\\TOOLS",
           "install-user.exe /dev/ttyUSB0 > $getgd$.tmp")},
    {"DriveRoot", "D:\\", "COM1", "57600",
     Lines("SET PILOTRATE=57600", "ECHO Speed: 57600  Port: COM1",
           "CD D:", "install-user.exe COM1 > $getgd$.tmp")},
    {"DirectoryWithBlanks", "My Tools\\", "COM1", "57600",
     Lines("SET PILOTRATE=57600", "ECHO Speed: 57600  Port: COM1", "CD My Tools",
           "install-user.exe COM1 > $getgd$.tmp")},
    {"DirectoryInCodePage850",
     "\xDC"
     "bertragung\\",
     "COM1", "57600",
     Lines("SET PILOTRATE=57600", "ECHO Speed: 57600  Port: COM1",
           "CD \x9A"
           "bertragung",
           "install-user.exe COM1 > $getgd$.tmp")},
    {"DirectoryWithCommandCharacters", "Tom & Jerry (100%)\\", "COM1", "57600",
     Lines("SET PILOTRATE=57600", "ECHO Speed: 57600  Port: COM1", "CD Tom & Jerry (100%)",
           "install-user.exe COM1 > $getgd$.tmp")},
    {"LongSpeedCutsOnlyTheEcho", "D:\\TOOLS\\", "COM1", LongSpeed,
     Lines("SET PILOTRATE=" + LongSpeed, Cut255("ECHO Speed: " + LongSpeed + "  Port: COM1"),
           "CD D:\\TOOLS", "install-user.exe COM1 > $getgd$.tmp")},
};

// gtest messages show only the case name instead of the struct's bytes.
void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.name;
}

class BatchFile : public ::testing::TestWithParam<BatchCase> {};

// The program directory is relative, so the test runs inside a temporary working directory and
// restores the previous one before its checks.
TEST_P(BatchFile, HoldsTheNineLinesByteForByte) {
    const BatchCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root.path()));
    // The directory names are code page 850 (Latin-1 in the table for the umlaut); the system
    // sees them as UTF-8 with '/'.
    const ShortString programDir = ShortString(QString::fromLatin1(c.programDir.c_str()));
    ASSERT_TRUE(QDir().mkpath(programDir.toQString().replace('\\', '/')));
    const QString batchPath = programDir.toQString().replace('\\', '/') + "$tmpgd$.cmd";
    WriteBytes(batchPath, std::string(2000, 'x')); // an older, longer file leaves nothing behind

    ProgramDir = programDir;
    // The port and speed bytes are code page 850 and are converted into ShortString as such.
    PortSetting = ShortString::fromCp850(c.port);
    SpeedSetting = ShortString::fromCp850(c.speed);
    FileHandle batch;
    const BatchWrite written = WriteInfoBatch(batch);
    const std::string bytes = ReadBytes(batchPath);
    QDir::setCurrent(previous);

    // The file must hold exactly the expected lines, with nothing of the 2000-byte filler left
    // after them.
    EXPECT_EQ(written, BatchWrite::Written);
    EXPECT_EQ(bytes, CrLfLines(c.lines));
}

INSTANTIATE_TEST_SUITE_P(Settings, BatchFile, ::testing::ValuesIn(batchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Values that could change what a batch line does are refused: no batch file, no start.

struct RefusedCase {
    const char* name;
    std::string port;
    std::string speed;
    std::string dirSuffix; // appended to the temporary program directory's name
};

const RefusedCase refusedCases[] = {
    {"PortRedirects", "COM1 > x", "57600", ""},
    {"PortRedirectsWithoutBlank", "COM1>x", "57600", ""},
    {"PortReadsFrom", "COM1<x", "57600", ""},
    {"PortChains", "COM1&rm", "57600", ""},
    {"PortPipes", "COM1|tee", "57600", ""},
    {"PortQuotes", "\"COM1", "57600", ""},
    {"PortExpands", "%PATH%", "57600", ""},
    {"PortEscapes", "COM1^", "57600", ""},
    {"PortWithBlank", "COM 1", "57600", ""},
    {"PortWithTab", "COM1\tx", "57600", ""},
    {"PortWithLineEnd", "COM1\r\nEXIT", "57600", ""},
    {"SpeedRedirects", "COM1", "57600 > x", ""},
    {"SpeedChains", "COM1", "57600&x", ""},
    {"SpeedPipes", "COM1", "57600|x", ""},
    {"SpeedExpands", "COM1", "%x%", ""},
    {"SpeedWithLineEnd", "COM1", "57600\nEXIT", ""},
    {"SpeedWithControl", "COM1",
     std::string("576\x1A"
                 "00"),
     ""},
    {"DirectoryWithLineEnd", "COM1", "57600", "a\nb"},
    {"PortCutsTheRedirection", std::string(225, 'C'), "57600", ""},
    {"DirectoryCutsTheStartArgument", "COM1", "57600", std::string(240, 'd')},
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedBatch : public ::testing::TestWithParam<RefusedCase> {};

// The COMSPEC script only creates the marker, so its presence shows whether anything was started.
// Neither WriteInfoBatch nor the full ReadDeviceInfo may leave a batch file or a marker, and every
// value must stay "kept".
TEST_P(RefusedBatch, WritesNothingStartsNothingAndKeepsTheValues) {
    const RefusedCase& c = GetParam();
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString dir = root.filePath("prog" + QString::fromLatin1(c.dirSuffix.c_str()));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString marker = root.filePath("started");
    const QString comspec = root.filePath("comspec.sh");
    WriteBytes(comspec, "#!/bin/sh\ntouch '" + marker.toStdString() + "'\n");
    QFile::setPermissions(comspec, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // COMSPEC stays set for the whole process; each later test that starts a command processor
    // sets its own.
    qputenv("COMSPEC", comspec.toUtf8());

    ProgramDir = ShortString(dir + "\\");
    PortSetting = ShortString::fromCp850(c.port);
    SpeedSetting = ShortString::fromCp850(c.speed);
    SetValues("kept");

    FileHandle batch;
    EXPECT_EQ(WriteInfoBatch(batch), BatchWrite::Refused);
    ReadDeviceInfo();

    EXPECT_FALSE(QFile::exists(dir + "/$tmpgd$.cmd"));
    EXPECT_FALSE(QFile::exists(marker));
    for (const std::string& value : CurrentValues())
        EXPECT_EQ(value, "kept");
}

INSTANTIATE_TEST_SUITE_P(Values, RefusedBatch, ::testing::ValuesIn(refusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Taking the output file apart.

struct OutputCase {
    const char* name;
    std::string bytes; // the output file; "<none>" for no file at all
    Values expected;
};

// "Pilot user " takes 11 of the 255 bytes, leaving 244 of the 289 N's.
const std::string LongName(289, 'N');
// A first line far past 255 bytes; its values come from its start, so they match the short
// example.
const std::string LongFirstLine = "ABCDEFGHIJKLM100 and 200 bytes (300 x" + std::string(300, 'y');

// ROM starts after the first 13 characters of line one and ends at a blank, so a blank there
// leaves it empty. RAM runs up to "bytes", keeping its trailing blank, and starts right after the
// ROM digits when "and" is missing. Free follows "(". The user lines drop their first 11 and 7
// characters whatever they say. CR LF, CR, LF, mixed ends and an unended last line all work.
// Missing or short lines give empty values, and code page 850 bytes are kept as read.
const OutputCase outputCases[] = {
    {"ToolSample",
     " Card #0 has 1343484 bytes of ROM, and 2097152 bytes of RAM (1001026 of that is free)\r\n"
     " It is called 'PalmCard', and was made by 'Palm Computing'.\r\n"
     "Pilot user Demo Handheld\r\n"
     "UserID 4711 \r\n",
     {"1343484", "2097152 ", "1001026", "PalmCard", "Palm Computing", "Demo Handheld", "4711 "}},
    {"ShortExample",
     CrLfLines({"ABCDEFGHIJKLM100 and 200 bytes (300 x", "xd 'C1', by 'M2'.", "abcdefghijkNAME",
                "abcdefg42"}),
     {"100", "200 ", "300", "C1", "M2", "NAME", "42"}},
    {"NoAnd",
     CrLfLines({"ABCDEFGHIJKLM100 x 200 bytes (300 x", "", "", ""}),
     {"100", " x 200 ", "300", "", "", "", ""}},
    {"NoParenthesis",
     CrLfLines({"ABCDEFGHIJKLM100 and 200 bytes 300 x", "", "", ""}),
     {"100", "200 ", "200", "", "", "", ""}},
    {"FirstLineOf13", CrLfLines({"ABCDEFGHIJKLM", "", "", ""}), {"", "", "", "", "", "", ""}},
    {"BlankAfter13",
     CrLfLines({"ABCDEFGHIJKLM 100 and 200 bytes (300 x", "", "", ""}),
     {"", "200 ", "300", "", "", "", ""}},
    {"FirstDBlankInOld",
     CrLfLines({"", "old card named 'C1', by 'M2'.", "", ""}),
     {"", "", "", "ard named 'C1", "M2", "", ""}},
    {"DotInsideMaker",
     CrLfLines({"", "xd 'C1', by 'Maker Inc.'.", "", ""}),
     {"", "", "", "C1", "Maker In", "", ""}},
    {"NamesWithoutQuotes", CrLfLines({"", "xd C1, by M2.", "", ""}), {"", "", "", "", "", "", ""}},
    {"ShortUserLines", CrLfLines({"", "", "Pilot user ", "UserID "}), {"", "", "", "", "", "", ""}},
    {"UserLinesOneLonger",
     CrLfLines({"", "", "Pilot user X", "UserID 7"}),
     {"", "", "", "", "", "X", "7"}},
    {"CodePage850Kept",
     CrLfLines({"", "", "Pilot user J\x81rgen \x9A", "UserID 1"}),
     {"", "", "", "", "", "J\x81rgen \x9A", "1"}},
    {"LongFirstLine",
     CrLfLines({LongFirstLine, "xd 'C1', by 'M2'.", "abcdefghijkNAME", "abcdefg42"}),
     {"100", "200 ", "300", "C1", "M2", "NAME", "42"}},
    {"LongUserLine",
     CrLfLines({"", "", "Pilot user " + LongName, "UserID 42"}),
     {"", "", "", "", "", std::string(244, 'N'), "42"}},
    {"LoneCr",
     "ABCDEFGHIJKLM100 and 200 bytes (300 x\rxd 'C1', by 'M2'.\rabcdefghijkNAME\rabcdefg42\r",
     {"100", "200 ", "300", "C1", "M2", "NAME", "42"}},
    {"LoneLf",
     "ABCDEFGHIJKLM100 and 200 bytes (300 x\nxd 'C1', by 'M2'.\nabcdefghijkNAME\nabcdefg42\n",
     {"100", "200 ", "300", "C1", "M2", "NAME", "42"}},
    {"MixedEndsLastWithout",
     "ABCDEFGHIJKLM100 and 200 bytes (300 x\r\nxd 'C1', by 'M2'.\nabcdefghijkNAME\rabcdefg42",
     {"100", "200 ", "300", "C1", "M2", "NAME", "42"}},
    {"EmptyLinesBetween",
     "ABCDEFGHIJKLM100 and 200 bytes (300 x\r\n\r\nabcdefghijkNAME\r\n",
     {"100", "200 ", "300", "", "", "NAME", ""}},
    {"OnlyFirstLine",
     "ABCDEFGHIJKLM100 and 200 bytes (300 x\r\n",
     {"100", "200 ", "300", "", "", "", ""}},
    {"EmptyFile", "", {"", "", "", "", "", "", ""}},
    {"NoFile", "<none>", {"", "", "", "", "", "", ""}},
};

void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.name;
}

class OutputFile : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputFile, GivesTheSevenValues) {
    const OutputCase& c = GetParam();
    ProgramDirFixture dir;
    if (c.bytes != "<none>") WriteBytes(dir.OutputPath(), c.bytes);
    SetValues("stale");

    ReadInfoOutput();

    EXPECT_EQ(CurrentValues(), c.expected);
    EXPECT_EQ(LastIoError(), 0) << "nothing left pending for a later file operation";
}

INSTANTIATE_TEST_SUITE_P(Lines, OutputFile, ::testing::ValuesIn(outputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// A whole retrieval through a stand-in command processor that records its arguments and, when
// the file "go" appears, writes the tool's output.

class Retrieval : public ::testing::Test {
protected:
    // The COMSPEC script writes its first argument to "args", polls every 0.05 seconds for "go",
    // then copies "tool-output" to the output file's name, so the test decides when the run ends.
    void SetUp() override {
        const std::string d = dir.Root();
        WriteBytes(dir.Path("comspec.sh"), "#!/bin/sh\n"
                                           "printf '%s' \"$1\" > '" +
                                               d +
                                               "args'\n"
                                               "while [ ! -e '" +
                                               d +
                                               "go' ]; do sleep 0.05; done\n"
                                               "cp '" +
                                               d + "tool-output' '" + d + "$getgd$.tmp'\n");
        QFile::setPermissions(dir.Path("comspec.sh"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("COMSPEC", dir.Path("comspec.sh").toUtf8());
        WriteBytes(dir.Path("tool-output"),
                   CrLfLines({"ABCDEFGHIJKLM100 and 200 bytes (300 x", "xd 'C1', by 'M2'.",
                              "abcdefghijkNAME", "abcdefg42"}));
    }
    // Creates the file the COMSPEC script waits for; it stays for the rest of the test.
    void LetToolFinish() { WriteBytes(dir.Path("go"), ""); }

    ProgramDirFixture dir;
};

// "go" exists before the start, so the script ends at once. Its single argument must be "/K" plus
// the batch path, and both session files must still exist afterwards.
TEST_F(Retrieval, RunsTheBatchThroughComspecAndReadsWhatTheToolWrote) {
    LetToolFinish();
    SetValues("stale");

    ReadDeviceInfo();

    EXPECT_EQ(ReadBytes(dir.Path("args")), "/K " + ProgramDir.toUtf8() + "$tmpgd$.cmd");
    EXPECT_NE(ReadBytes(dir.BatchPath()), "<missing>");
    EXPECT_NE(ReadBytes(dir.OutputPath()), "<missing>");
    EXPECT_EQ(CurrentValues(), (Values{"100", "200 ", "300", "C1", "M2", "NAME", "42"}));
}

TEST_F(Retrieval, ASecondStartWhileOneWaitsIsRefusedAndTheFirstKeepsItsResult) {
    SetValues("earlier");
    std::string refusal;
    Values valuesAfterRefusal;
    // Runs inside the first ReadDeviceInfo's nested event loop while its script still waits. The
    // second start must throw EProcessTerm and leave the values alone, then it releases the first
    // run.
    QTimer::singleShot(100, [&] {
        try {
            ReadDeviceInfo();
        } catch (const EProcessTerm& e) {
            refusal = e.what();
        }
        valuesAfterRefusal = CurrentValues();
        LetToolFinish();
    });

    ReadDeviceInfo();

    EXPECT_EQ(refusal, "Can't create exec termination-Queue");
    EXPECT_EQ(valuesAfterRefusal, (Values{"earlier", "earlier", "earlier", "earlier", "earlier",
                                          "earlier", "earlier"}));
    EXPECT_EQ(CurrentValues(), (Values{"100", "200 ", "300", "C1", "M2", "NAME", "42"}));

    // And the next retrieval starts as usual.
    SetValues("stale");
    // "go" still exists, so this script ends at once and the values are read afresh.
    ReadDeviceInfo();
    EXPECT_EQ(CurrentValues(), (Values{"100", "200 ", "300", "C1", "M2", "NAME", "42"}));
}

// ---------------------------------------------------------------------------------------------
// The files of a retrieval's session, with links planted at their names, through the real
// command processor and a stand-in install-user in the program directory.

class SessionFiles : public ::testing::Test {
protected:
    // printf repeats its format for each argument, so install-user prints the four sample lines
    // with CR LF ends. The victims sit outside the program directory with other bytes, so any read
    // or write through a link shows.
    void SetUp() override {
        const std::string tool = dir.Path("install-user").toStdString();
        WriteBytes(QString::fromStdString(tool),
                   "#!/bin/sh\nprintf '%s\\r\\n' 'ABCDEFGHIJKLM100 and 200 bytes (300 x' "
                   "\"xd 'C1', by 'M2'.\" abcdefghijkNAME abcdefg42\n");
        QFile::setPermissions(QString::fromStdString(tool),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteBytes(root.filePath("victim.cmd"), "victim batch");
        WriteBytes(root.filePath("victim.tmp"),
                   CrLfLines({"ABCDEFGHIJKLM1 and 2 bytes (3 x", "xd 'V', by 'V'.",
                              "abcdefghijkVICTIM", "abcdefg666"}));
    }
    // Names ending in .cmd link to the batch victim, all others to the output victim.
    void PlantLinks(std::initializer_list<QString> names) {
        for (const QString& name : names)
            ASSERT_TRUE(
                QFile::link(root.filePath(name.endsWith(".cmd") ? "victim.cmd" : "victim.tmp"),
                            dir.Path(name)));
    }
    // True while both victims still hold their own bytes.
    bool Victims() {
        return ReadBytes(root.filePath("victim.cmd")) == "victim batch" &&
               ReadBytes(root.filePath("victim.tmp")).find("VICTIM") != std::string::npos;
    }

    ProgramDirFixture dir;
    QTemporaryDir root; // the victims' folder
};

// With links at both session names and the real command processor, the run must read the tool's
// values and leave the victims intact. Both names must end up as regular files, and no .vndl-part-
// file may remain.
TEST_F(SessionFiles, LinksAtTheBatchFileAndTheOutputAreNeverWrittenThrough) {
    PlantLinks({"$tmpgd$.cmd", "$getgd$.tmp"});
    qputenv("COMSPEC", VNDL_CMD_PATH);
    SetValues("stale");

    EXPECT_EQ(ReadDeviceInfo(), DeviceInfoResult::Read);

    EXPECT_TRUE(Victims());
    EXPECT_FALSE(QFileInfo(dir.BatchPath()).isSymLink());
    EXPECT_FALSE(QFileInfo(dir.OutputPath()).isSymLink());
    EXPECT_EQ(CurrentValues(), (Values{"100", "200 ", "300", "C1", "M2", "NAME", "42"}));
    // Hidden files are listed too, since those names start with a dot.
    for (const QString& name : QDir(dir.Path(".")).entryList(QDir::Files | QDir::Hidden))
        EXPECT_FALSE(name.startsWith(".vndl-part-")) << name.toStdString();
}

// A session that wrote no output leaves a link at the output's name: that is nobody's report.
TEST_F(SessionFiles, ALinkAtTheOutputsNameIsNotRead) {
    // quiet.sh exits without running the batch, so only the planted link sits at the output's
    // name, and every value must end empty rather than the victim's.
    PlantLinks({"$getgd$.tmp"});
    WriteBytes(dir.Path("quiet.sh"), "#!/bin/sh\nexit 0\n");
    QFile::setPermissions(dir.Path("quiet.sh"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("COMSPEC", dir.Path("quiet.sh").toUtf8());
    SetValues("stale");

    EXPECT_EQ(ReadDeviceInfo(), DeviceInfoResult::Read);

    EXPECT_TRUE(Victims());
    EXPECT_EQ(CurrentValues(), (Values{"", "", "", "", "", "", ""}));
}

// Its session would run an earlier batch file: nothing starts, and the values stay.
TEST_F(SessionFiles, ABatchFileThatCannotBeWrittenStartsNothing) {
    // A directory at the batch file's name makes writing it fail.
    ASSERT_TRUE(QDir().mkpath(dir.BatchPath())); // a folder in the file's place
    WriteBytes(dir.Path("marker.sh"), "#!/bin/sh\ntouch '" + dir.Root() + "started'\n");
    QFile::setPermissions(dir.Path("marker.sh"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("COMSPEC", dir.Path("marker.sh").toUtf8());
    SetValues("kept");

    // Nothing may start, shown by the missing "started" file, and every value must stay "kept".
    EXPECT_EQ(ReadDeviceInfo(), DeviceInfoResult::BatchNotWritten);

    EXPECT_FALSE(QFile::exists(dir.Path("started")));
    EXPECT_EQ(CurrentValues(), (Values{"kept", "kept", "kept", "kept", "kept", "kept", "kept"}));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv); // the waiting start runs a nested event loop
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
