// install-user, the stand-in: four lines that the information program takes apart into the
// simulated handheld's seven values.

#include "DeviceInfoLines.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct InfoCase {
    const char* name;
    std::string deviceIni; // empty: none, the defaults are written
    // Each size becomes a dbN.pdb of that many bytes. The cases expect free RAM to be RAM minus
    // their sum, as in 8388608 - 1024 = 8387584, stopping at 0 when 160 exceeds 100.
    std::vector<std::size_t> databaseSizes;
    std::string firstLine; // the tool's first line exactly
    // ram and id keep a trailing blank because TakeApart cuts one before "bytes" and keeps
    // everything after "UserID ".
    DeviceInfo expected;   // bytes in code page 850, as the program reads them
};

// Each parameter is one InfoCase, and each case gets a fresh program directory.
class InstallUserTest : public testing::TestWithParam<InfoCase> {};

TEST_P(InstallUserTest, LinesGiveTheHandheldsValues) {
    const InfoCase& c = GetParam();
    ProgramDir dir;
    const fs::path handheld = dir.Bin() / "handheld" / "COM1";
    // Creating the databases folder puts a handheld on COM1 before the run.
    fs::create_directories(handheld / "databases");
    if (!c.deviceIni.empty()) WriteFile(handheld / "device.ini", c.deviceIni);
    for (std::size_t i = 0; i < c.databaseSizes.size(); ++i)
        WriteFile(handheld / "databases" / ("db" + std::to_string(i) + ".pdb"),
                  std::string(c.databaseSizes[i], 'x'));

    const RunResult run = dir.Run("install-user", {.arguments = {"COM1"}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Going through a file makes FirstFourLines split the output exactly as it splits any file,
    // line ends and 255-byte cut included.
    WriteFile(dir.Root() / "out.tmp", run.out);
    const auto lines = FirstFourLines(dir.Root() / "out.tmp");

    EXPECT_EQ(lines[0], c.firstLine);
    EXPECT_EQ(TakeApart(lines), c.expected);
    // The run leaves a device.ini on the port even when the case wrote none.
    EXPECT_TRUE(fs::exists(handheld / "device.ini"));
    EXPECT_NE(run.err.find("Vindel stand-in"), std::string::npos);
}

// The lambda makes each case's name the test's suffix. OwnValuesInCodePage850 writes umlauts in
// UTF-8 and expects them back as code page 850 bytes.
INSTANTIATE_TEST_SUITE_P(
    Values, InstallUserTest,
    testing::Values(
        InfoCase{"Defaults",
                 "",
                 {},
                 " Card #0 has 1343484 bytes of ROM, and 2097152 bytes of RAM (2097152 of that "
                 "is free)",
                 {"1343484", "2097152 ", "2097152", "PalmCard", "Palm Computing", "Demo Handheld",
                  "4711 "}},
        InfoCase{"OwnValuesInCodePage850",
                 "user=J\xC3\xBCrgen M\xC3\xBCller\nuserid=42\nrom=4194304\nram=8388608\n"
                 "card=Card X\nmaker=ACME Corp\n",
                 {1000, 24},
                 " Card #0 has 4194304 bytes of ROM, and 8388608 bytes of RAM (8387584 of that "
                 "is free)",
                 {"4194304", "8388608 ", "8387584", "Card X", "ACME Corp", "J\x81rgen M\x81ller",
                  "42 "}},
        InfoCase{"FreeNotBelowZero",
                 "ram=100\n",
                 {80, 80},
                 " Card #0 has 1343484 bytes of ROM, and 100 bytes of RAM (0 of that is free)",
                 {"1343484", "100 ", "0", "PalmCard", "Palm Computing", "Demo Handheld", "4711 "}}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares the whole output byte for byte: four LF-ended lines with the default values, with a
// lower-case port name accepted.
TEST(InstallUser, FourLinesInTheirExactForm) {
    ProgramDir dir;
    fs::create_directories(dir.Databases());
    const RunResult run = dir.Run("install-user", {.arguments = {"com1"}});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, " Card #0 has 1343484 bytes of ROM, and 2097152 bytes of RAM (2097152 of "
                       "that is free)\n It is called 'PalmCard', and was made by 'Palm "
                       "Computing'.\nPilot user Demo Handheld\nUserID 4711 \n");
}

struct RefusalCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string deviceIni;
    // nullptr leaves PILOTRATE as the test process has it.
    const char* pilotRate;
    // In these cases 2 marks a bad command line or speed, and 1 a bad device.ini.
    int exitCode;
    std::string message;
};

class InstallUserRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(InstallUserRefusalTest, TellsWhyAndPrintsNoLines) {
    const RefusalCase& c = GetParam();
    ProgramDir dir;
    // A device.ini is written only when the case has one, and it must then come out unchanged.
    if (!c.deviceIni.empty()) {
        fs::create_directories(dir.Bin() / "handheld" / "COM1");
        WriteFile(dir.Bin() / "handheld" / "COM1" / "device.ini", c.deviceIni);
    }
    RunOptions options{.arguments = c.arguments};
    if (c.pilotRate) options.environment["PILOTRATE"] = c.pilotRate;
    const RunResult run = dir.Run("install-user", options);
    EXPECT_EQ(run.exitCode, c.exitCode);
    // A refusal prints nothing on standard output, so no value lines appear.
    EXPECT_EQ(run.out, "");
    // The message need only appear somewhere in standard error.
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    if (!c.deviceIni.empty()) {
        EXPECT_EQ(ReadFile(dir.Bin() / "handheld" / "COM1" / "device.ini"), c.deviceIni);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, InstallUserRefusalTest,
    testing::Values(
        RefusalCase{"NoPort", {}, "", nullptr, 2, "usage: install-user PORT"},
        RefusalCase{"ExtraArgument", {"COM1", "Name"}, "", nullptr, 2, "usage"},
        RefusalCase{"BadPort", {"COM0"}, "", nullptr, 2, "'COM0' is not a serial port"},
        RefusalCase{"BadRate", {"COM1"}, "", "H9", 2, "PILOTRATE 'H9' is not a serial speed"},
        RefusalCase{"BadNumber", {"COM1"}, "rom=lots\n", nullptr, 1, "'rom' is not a number"},
        RefusalCase{"UnknownKey", {"COM1"}, "colour=red\n", nullptr, 1, "unknown key 'colour'"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
