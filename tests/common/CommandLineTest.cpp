/*
 * Checks that ReadCommandLine fills ParamTable, ParamTotal, RefusedParams and ProgramDir from the
 * arguments that InitProgramArguments receives. Kept names come out absolute, with relative ones
 * prefixed by the current folder. A second suite runs a probe program copied into a folder made
 * for each case. The probe must either print that folder with a trailing backslash as its program
 * directory or refuse it with an error that names the folder.
 */
#include "CommandLine.h"
#include "ProgramInfo.h"

#include <climits>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Reads the /proc link to the running binary; readlink adds no terminating null, so the length n
// bounds the string, which is empty on failure.
std::string ExecutablePath() {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

struct CommandLineCase {
    const char* label;
    std::vector<std::string> parameters;
    // How many parameters were kept.
    unsigned total;
    std::vector<std::string> kept;     // entries 1 to total; "@/" stands for the current folder
    std::vector<RefusedParam> refused; // positions on the command line, and why
};

class ReadCommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

// Two rounds run: first with thirteen parameters, then with the case's own, and only the second
// round's result is checked.
TEST_P(ReadCommandLineTest, FillsTableTotalAndProgramDir) {
    const CommandLineCase& c = GetParam();
    // A longer command line first, so that entries left over from it would show.
    std::vector<std::string> args{"kantil"};
    for (int i = 0; i < 12; ++i)
        args.push_back("/old" + std::to_string(i));
    // Refused in the first round, so a RefusedParams entry left over from that round would break
    // every case's refusal count.
    args.push_back("/€");
    for (int round = 0; round < 2; ++round) {
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        // argv points into the strings of args, which are replaced only after ReadCommandLine has
        // returned.
        InitProgramArguments(static_cast<int>(argv.size()), argv.data());
        ReadCommandLine();
        args = {"kantil"};
        args.insert(args.end(), c.parameters.begin(), c.parameters.end());
    }

    EXPECT_EQ(ParamTotal, c.total);
    // Entry 0 is the binary's real path, not the "kantil" passed as argv[0].
    EXPECT_EQ(ParamTable[0].toUtf8(), ExecutablePath());
    const std::string here = std::filesystem::current_path().string() + "/";
    // Every entry past the kept ones must be empty: for "None", a leftover like "/old0" from round
    // one would fail here.
    for (std::size_t i = 1; i < ParamTable.size(); ++i) {
        std::string expected = i <= c.kept.size() ? c.kept[i - 1] : std::string();
        if (expected.rfind("@/", 0) == 0) expected.replace(0, 2, here);
        EXPECT_EQ(ParamTable[i].toUtf8(), expected) << "entry " << i;
    }
    // An ASSERT, so that a size mismatch stops the test before the loop below indexes past either
    // list.
    ASSERT_EQ(RefusedParams.size(), c.refused.size());
    for (std::size_t i = 0; i < c.refused.size(); ++i) {
        EXPECT_EQ(RefusedParams[i].position, c.refused[i].position);
        EXPECT_EQ(RefusedParams[i].fit, c.refused[i].fit);
        std::string name = c.refused[i].name;
        if (name.rfind("@/", 0) == 0) name.replace(0, 2, here);
        EXPECT_EQ(RefusedParams[i].name, name);
    }
    // ProgramDir is the binary's folder ending in a backslash: "/a/b/test" gives "/a/b\".
    std::string dir = ExecutablePath();
    dir.replace(dir.rfind('/'), std::string::npos, "\\");
    EXPECT_EQ(ProgramDir.toUtf8(), dir);
}

// Numbered(3) gives "/file1.prc" to "/file3.prc", and with an empty folder the names are relative.
std::vector<std::string> Numbered(int count, const std::string& folder = "/") {
    std::vector<std::string> list;
    for (int i = 1; i <= count; ++i)
        list.push_back(folder + "file" + std::to_string(i) + ".prc");
    return list;
}

// Only the first nine parameters are read: in "RefusedAmongMoreThanNine" the refused "/€" still
// uses a place, so eight are kept and "/10" is not taken instead. "Exactly255" keeps "/" plus 254
// characters, while "LongOnceAbsolute" is refused because the current folder's prefix pushes it
// past 255. An empty parameter is kept and counted.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadCommandLineTest,
    ::testing::Values(
        CommandLineCase{"None", {}, 0, {}, {}},
        CommandLineCase{"OneWithBlanks", {"/home/u/my file.prc"}, 1, {"/home/u/my file.prc"}, {}},
        CommandLineCase{"Two", {"/a.prc", "/b.pdb"}, 2, {"/a.prc", "/b.pdb"}, {}},
        CommandLineCase{"ExactlyNine", Numbered(9), 9, Numbered(9), {}},
        CommandLineCase{"MoreThanNineKeepsTheFirstNine", Numbered(12), 9, Numbered(9), {}},
        CommandLineCase{"TwoHundredFiftySix", Numbered(256), 9, Numbered(9), {}},
        CommandLineCase{"Umlaut", {"/tmp/Übung.prc"}, 1, {"/tmp/Übung.prc"}, {}},
        // A relative name counts from the folder the program was started in.
        CommandLineCase{"Relative", {"Rechner.prc"}, 1, {"@/Rechner.prc"}, {}},
        CommandLineCase{"RelativeNumbered", Numbered(9, ""), 9, Numbered(9, "@/"), {}},
        CommandLineCase{"RelativeUp", {"../x.pdb", "./y.prc"}, 2, {"@/../x.pdb", "@/./y.prc"}, {}},
        // A backslash of its own would separate folders where the name reaches the system.
        CommandLineCase{"RelativeWithBackslash",
                        {"sub\\a.prc", "/b.prc"},
                        1,
                        {"/b.prc"},
                        {{1, TextFit::Backslash, "@/sub\\a.prc"}}},
        CommandLineCase{"AbsoluteWithBackslash",
                        {"/x/i1/a\\b.prc"},
                        0,
                        {},
                        {{1, TextFit::Backslash, "/x/i1/a\\b.prc"}}},
        CommandLineCase{"EmptyStaysEmpty", {""}, 1, {""}, {}},
        // A name a short string cannot hold whole would name another file: it is left out.
        CommandLineCase{"NotInCodePage850",
                        {"/a.prc", "/tmp/€uro.prc", "/b.prc"},
                        2,
                        {"/a.prc", "/b.prc"},
                        {{2, TextFit::NotCp850, "/tmp/€uro.prc"}}},
        CommandLineCase{"NotUtf8",
                        {"/tmp/\xE9t\xE9.prc"},
                        0,
                        {},
                        {{1, TextFit::NotCp850, "/tmp/\xE9t\xE9.prc"}}},
        CommandLineCase{"CombiningMark",
                        {"/tmp/U\xCC\x88"
                         "bung.prc"},
                        0,
                        {},
                        {{1, TextFit::NotCp850,
                          "/tmp/U\xCC\x88"
                          "bung.prc"}}},
        CommandLineCase{"Longer255",
                        {"/" + std::string(300, 'p')},
                        0,
                        {},
                        {{1, TextFit::TooLong, "/" + std::string(300, 'p')}}},
        CommandLineCase{
            "Exactly255", {"/" + std::string(254, 'p')}, 1, {"/" + std::string(254, 'p')}, {}},
        CommandLineCase{"LongOnceAbsolute",
                        {std::string(254, 'q')},
                        0,
                        {},
                        {{1, TextFit::TooLong, "@/" + std::string(254, 'q')}}},
        CommandLineCase{"RefusedAmongMoreThanNine",
                        {"/1", "/€", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/10"},
                        8,
                        {"/1", "/3", "/4", "/5", "/6", "/7", "/8", "/9"},
                        {{2, TextFit::NotCp850, "/€"}}}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace

namespace {

// The probe program, copied into a folder of the case's name and run from there.
struct ProgramDirCase {
    const char* label;
    std::string folder;
    // The error must begin with this text.
    const char* refusal; // the start of the error, or nullptr when the folder is taken
};

class ProgramDirTest : public ::testing::TestWithParam<ProgramDirCase> {};

// Each case makes its folder under a temporary root named by process id, copies the probe into it,
// runs it and collects its output.
TEST_P(ProgramDirTest, IsTakenWholeOrRefusedWithAClearError) {
    const ProgramDirCase& c = GetParam();
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vndl-probe-" + std::to_string(::getpid()));
    const std::filesystem::path folder = root / c.folder;
    std::filesystem::create_directories(folder);
    const std::filesystem::path probe = folder / "probe";
    std::filesystem::copy_file(PROGRAM_DIR_PROBE, probe);
    // Single quotes keep the path one word for the shell.
    FILE* pipe = ::popen(("'" + probe.string() + "'").c_str(), "r");
    std::string output;
    char buffer[512];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    if (pipe) ::pclose(pipe);
    // Removed before the checks, so a failed check leaves nothing behind.
    std::filesystem::remove_all(root);

    if (c.refusal) {
        // A found position of 0 means the output starts with the refusal text.
        EXPECT_EQ(output.rfind(c.refusal, 0), 0u) << output;
        EXPECT_NE(output.find(folder.string()), std::string::npos) << "names the folder";
    } else {
        // The whole output must be exactly the folder and one backslash, with no line break.
        std::string expected = folder.string() + "\\";
        EXPECT_EQ(output, expected);
    }
}

// Three of these joined by slashes make 302 characters, past 255 even before the temporary root.
const std::string Long(100, 'l');

INSTANTIATE_TEST_SUITE_P(
    Folders, ProgramDirTest,
    ::testing::Values(
        ProgramDirCase{"Plain", "prog", nullptr}, ProgramDirCase{"Umlaut", "Übung", nullptr},
        ProgramDirCase{"NotInCodePage850", "prog€",
                       "refused: The program directory cannot be used: its path holds a "
                       "character that code page 850 cannot hold: "},
        ProgramDirCase{"Longer255", Long + "/" + Long + "/" + Long,
                       "refused: The program directory cannot be used: its path is longer than "
                       "255 characters: "},
        ProgramDirCase{"Backslash", "a\\b",
                       "refused: The program directory cannot be used: its path holds a "
                       "backslash, which would separate folders: "}),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
