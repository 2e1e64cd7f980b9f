// The batch writers and vndl-cmd agree on every program directory that the writers accept: the
// CD line they write takes vndl-cmd into exactly that directory. A port is refused only for
// what would change its line.

#include "BatchText.h"
#include "ProgramInfo.h"

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace fs = std::filesystem;

namespace {

struct DirectoryCase {
    const char* name;
    std::string directory; // UTF-8; relative ones lie in the test's folder, "/" is the root
    bool accepted;
    std::string decoy = {}; // a sibling that a wrong reading would take
};

void PrintTo(const DirectoryCase& c, std::ostream* out) {
    *out << c.name;
}

// The directory vndl-cmd is in after the batch file's CD line; empty when it did not change.
std::string DirectoryAfterCd(const fs::path& work, const std::string& cdLine) {
    const fs::path batch = work / "cd test.cmd";
    std::ofstream(batch, std::ios::binary) << "@ECHO OFF\r\n" << cdLine << "\r\nCD\r\nEXIT\r\n";
    QProcess process;
    // vndl-cmd shows the directory in the locale's character set: UTF-8, as the cases are written.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString((work / "elsewhere").string()));
    process.start(QString::fromStdString(VNDL_PROGRAM_DIR "/vndl-cmd"),
                  {QString::fromStdString("/K " + batch.string())});
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) return {};
    std::string shown = process.readAllStandardOutput().toStdString();
    if (!shown.empty() && shown.back() == '\n') shown.pop_back();
    return shown == (work / "elsewhere").string() ? std::string() : shown;
}

class ProgramDirAgreement : public testing::TestWithParam<DirectoryCase> {};

TEST_P(ProgramDirAgreement, AcceptedDirectoriesAreWhereCdGoes) {
    const DirectoryCase& c = GetParam();
    QTemporaryDir temp(QDir::tempPath() + "/vndl agree XXXXXX");
    ASSERT_TRUE(temp.isValid());
    const fs::path work = temp.path().toStdString();
    fs::create_directories(work / "elsewhere");
    const fs::path directory = c.directory == "/" ? fs::path("/") : work / c.directory;
    fs::create_directories(directory);
    if (!c.decoy.empty()) fs::create_directories(work / c.decoy);

    // The program directory as a program in that directory forms it.
    ShortString programDir, name, ext;
    const std::string program = (directory / "kantil").lexically_normal().string();
    SplitPath(ShortString(program), programDir, name, ext);

    const bool accepted = ProgramDirFitsBatch(programDir, "$tmpktl$.cmd");
    EXPECT_EQ(accepted, c.accepted);
    const std::string reached = DirectoryAfterCd(work, "CD " + CdDirectory(programDir).bytes());
    if (accepted) {
        EXPECT_EQ(reached, directory.string());
    }
}

const DirectoryCase kCases[] = {
    {"Plain", "palm", true},
    {"Blanks", "my palm dir", true},
    {"TrailingBlank", "pd ", true, "pd"},
    {"TrailingBlanks", "pd   ", true, "pd"},
    {"CommandCharacters", "a&b|c>d<e%f^g", true},
    {"Quotes", "say \"hi\"", true},
    {"QuotedName", "\"q\"", true, "q"},
    {"CodePage850",
     "\xC3\x9c"
     "bertragung",
     true},
    {"LeadingBlankName", " lead", true},
    {"Root", "/", true},
    {"Tab", "a\tb", false},
    {"StartArgumentTooLong", std::string(220, 'l'), false},
};

INSTANTIATE_TEST_SUITE_P(Directories, ProgramDirAgreement, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Directories only a caller can hand over, never a program's own place (which is absolute).
TEST(ProgramDirFitsBatch, RefusesWhatCdWouldReadOtherwise) {
    EXPECT_FALSE(ProgramDirFitsBatch(ShortString("\"x y\"\\"), "$tmpbrv$.cmd"));
    EXPECT_FALSE(ProgramDirFitsBatch(ShortString(" x\\"), "$tmpbrv$.cmd"));
    EXPECT_TRUE(ProgramDirFitsBatch(ShortString("D:\\TOOLS\\"), "$tmpbrv$.cmd"));
}

struct ArgumentCase {
    const char* name;
    std::string argument;
    bool refused;
};

void PrintTo(const ArgumentCase& c, std::ostream* out) {
    *out << c.name;
}

class PortArgument : public testing::TestWithParam<ArgumentCase> {};

// A port stands unquoted as one argument: only what would change its line is refused.
TEST_P(PortArgument, RefusesOnlyWhatChangesTheLine) {
    EXPECT_EQ(SplitsOrCarriesCommandSyntax(ShortString::fromCp850(GetParam().argument)),
              GetParam().refused);
}

INSTANTIATE_TEST_SUITE_P(Ports, PortArgument,
                         testing::Values(ArgumentCase{"Plain", "COM2", false},
                                         ArgumentCase{"TrailingBlank", "COM2 ", false},
                                         ArgumentCase{"LeadingBlanks", "  COM2", false},
                                         ArgumentCase{"BlanksOnly", "   ", false},
                                         ArgumentCase{"Device", "/dev/ttyUSB0", false},
                                         ArgumentCase{"BlankInside", "COM 2", true},
                                         ArgumentCase{"OptionAfterBlank", "COM2 -r", true},
                                         ArgumentCase{"Redirection", "COM2>x", true},
                                         ArgumentCase{"Quote", "\"COM2", true},
                                         ArgumentCase{"Variable", "%PORT%", true},
                                         ArgumentCase{"TrailingTab", "COM2\t", true},
                                         ArgumentCase{"LineBreak", "COM2\r\nEXIT", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
