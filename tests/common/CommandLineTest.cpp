#include "CommandLine.h"
#include "ProgramInfo.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string ExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

struct CommandLineCase {
    const char* label;
    std::vector<std::string> parameters;
    unsigned total;
    std::vector<std::string> kept; // entries 1 to total
};

class ReadCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(ReadCommandLineTest, FillsTableTotalAndProgramDir) {
    const CommandLineCase& c = GetParam();
    // A longer command line first, so that entries left over from it would show.
    std::vector<std::string> args{"kantil"};
    for (int i = 0; i < 12; ++i)
        args.push_back("old" + std::to_string(i));
    for (int round = 0; round < 2; ++round) {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        InitProgramArguments(static_cast<int>(argv.size()), argv.data());
        ReadCommandLine();
        args = {"kantil"};
        args.insert(args.end(), c.parameters.begin(), c.parameters.end());
    }

    EXPECT_EQ(ParamTotal, c.total);
    EXPECT_EQ(ParamTable[0].toUtf8(), ExecutablePath());
    for (std::size_t i = 1; i < ParamTable.size(); ++i) {
        const std::string expected = i <= c.kept.size() ? c.kept[i - 1] : std::string();
        EXPECT_EQ(ParamTable[i], ShortString(expected)) << "entry " << i;
    }
    std::string dir = ExecutablePath();
    dir.replace(dir.rfind('/'), std::string::npos, "\\");
    EXPECT_EQ(ProgramDir.toUtf8(), dir);
}

std::vector<std::string> Numbered(int count) {
    std::vector<std::string> list;
    for (int i = 1; i <= count; ++i)
        list.push_back("file" + std::to_string(i) + ".prc");
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadCommandLineTest,
    ::testing::Values(
        CommandLineCase{"None", {}, 0, {}},
        CommandLineCase{"OneWithBlanks", {"/home/u/my file.prc"}, 1, {"/home/u/my file.prc"}},
        CommandLineCase{"Two", {"/a.prc", "b.pdb"}, 2, {"/a.prc", "b.pdb"}},
        CommandLineCase{"ExactlyNine", Numbered(9), 9, Numbered(9)},
        CommandLineCase{"MoreThanNineKeepsTheFirstNine", Numbered(12), 9, Numbered(9)},
        CommandLineCase{"TwoHundredFiftySix", Numbered(256), 9, Numbered(9)},
        CommandLineCase{"LongCutAt255", {std::string(300, 'p')}, 1, {std::string(255, 'p')}},
        CommandLineCase{"Umlaut", {"/tmp/Übung.prc"}, 1, {"/tmp/Übung.prc"}}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
