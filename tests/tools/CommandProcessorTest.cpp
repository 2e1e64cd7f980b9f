// vndl-cmd runs batch files line by line: the commands it knows, program calls with quoted
// arguments and "> file", and a clear refusal for everything else. The last program call, with
// only a plain EXIT after it, takes vndl-cmd's place instead of running as a second process.

#include "ToolRun.h"

#include <QProcess>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// A file listed with this content must not exist after the run.
constexpr const char* kAbsent = "<absent>";

// One session: the batch text, the standard input, the expected standard output, the exit code and
// the checks on standard error and files. Placeholders are filled in only after the run.
struct CmdCase {
    const char* name;
    std::string batch; // code page 850 bytes; {bin} stands for the program directory
    std::string input;
    std::string out; // {cwd}: the directory vndl-cmd starts in; {test}, {session}: the process
                     // ids of the test and of vndl-cmd, {bin} as above
    int exitCode;    // -1: a signal ended the session
    std::string errContains; // empty: nothing may appear on standard error
    // Values also get {bin} replaced and are added to, or override, a PATH that starts with bin.
    std::map<std::string, std::string> env = {};
    std::map<std::string, std::string> files = {};    // in the starting directory afterwards
    std::map<std::string, std::string> programs = {}; // executable files put there beforehand
};

// Makes gtest print only the case name on failure instead of the struct's raw bytes.
void PrintTo(const CmdCase& c, std::ostream* out) {
    *out << c.name;
}

// The search resumes after the inserted value, so a value that contains the key does not loop. For
// example, replacing "{b}" with "{b}{b}" in "x{b}" gives "x{b}{b}".
std::string replaced(std::string text, const std::string& key, const std::string& value) {
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
        text.replace(at, key.size(), value), at += value.size();
    return text;
}

// The programs hand over the path in their own style: the last separator is a backslash.
std::string programsStyle(const fs::path& path) {
    std::string text = path.string();
    // For /tmp/x/batch file.cmd this gives /tmp/x\batch file.cmd, so vndl-cmd must accept a
    // backslash before the file name.
    text[text.rfind('/')] = '\\';
    return text;
}

class CommandProcessorTest : public testing::TestWithParam<CmdCase> {};

TEST_P(CommandProcessorTest, RunsTheBatchFile) {
    const CmdCase& c = GetParam();
    ProgramDir dir;
    const fs::path batch = dir.Root() / "batch file.cmd";
    // The batch is written into the root, which is also where vndl-cmd starts, so a relative ">
    // file" lands next to it.
    WriteFile(batch, replaced(c.batch, "{bin}", dir.Bin().string()));
    for (const auto& [name, content] : c.programs) {
        // Names may contain a folder, as in "pd /tool", so the folder is created first.
        fs::create_directories((dir.Root() / name).parent_path());
        WriteFile(dir.Root() / name, content);
        // owner_all makes each file executable, so vndl-cmd tries to start it; a text file such as
        // bad.exe then fails to start.
        fs::permissions(dir.Root() / name, fs::perms::owner_all);
    }
    RunOptions options;
    options.arguments = {"/K " + programsStyle(batch)};
    // bin comes first on PATH, so the test tools are found by name unless a case replaces PATH.
    options.environment = {{"PATH", dir.Bin().string() + ":/usr/bin:/bin"}};
    for (const auto& [name, value] : c.env)
        options.environment[name] = replaced(value, "{bin}", dir.Bin().string());
    options.input = c.input;

    const RunResult result = dir.Run("vndl-cmd", options);

    // Filled after the run because {session} needs vndl-cmd's pid. {test} is this process, the
    // parent of a program that took vndl-cmd's place.
    const auto expected = [&](const std::string& text) {
        std::string filled = replaced(text, "{cwd}", dir.Root().string());
        filled = replaced(filled, "{bin}", dir.Bin().string());
        filled = replaced(filled, "{test}", std::to_string(::getpid()));
        return replaced(filled, "{session}", std::to_string(result.pid));
    };
    EXPECT_EQ(result.out, expected(c.out));
    EXPECT_EQ(result.exitCode, c.exitCode);
    // An empty errContains demands an empty standard error; otherwise the text only has to occur
    // somewhere in it.
    if (c.errContains.empty())
        EXPECT_EQ(result.err, "");
    else
        EXPECT_NE(result.err.find(c.errContains), std::string::npos) << result.err;
    // Paths are relative to the root, where vndl-cmd started.
    for (const auto& [name, content] : c.files) {
        if (content == kAbsent)
            EXPECT_FALSE(fs::exists(dir.Root() / name)) << name;
        else
            EXPECT_EQ(ReadFile(dir.Root() / name), expected(content)) << name;
    }
}

// Cases without EXIT go on to read the standard input; when that input ends, the session exits
// with the last error level. A refused line sets level 1, or 127 for an unknown command, and the
// session continues with the next line unless the case shows otherwise.
const CmdCase kCases[] = {
    {"Cp850TextIsWrittenAsUtf8",
     "@ECHO OFF\r\nREM  Automatic | & < % > text\r\nECHO \x9A"
     "bertragung gestartet von \"Kantil\"\r\nECHO Die \x9A"
     "bertragung kann durch Ende/Stop abgebrochen werden !\r\nECHO.\r\nEXIT\r\n",
     "",
     "Übertragung gestartet von \"Kantil\"\nDie Übertragung kann durch Ende/Stop abgebrochen "
     "werden !\n\n",
     0, ""},
    {"LinesEndedByLfAndCommandsInAnyCase", "@echo off\nEcho one\necho.\nExit\n", "", "one\n\n", 0,
     ""},
    {"EchoKeepsBlanks",
     "@ECHO OFF\r\nECHO                     !! PRESS *HOTSYNC* NOW !!   \r\nEXIT\r\n", "",
     "                    !! PRESS *HOTSYNC* NOW !!   \n", 0, ""},
    {"EchoOnShowsEachLineBeforeItRuns", "ECHO hi\r\n@ECHO OFF\r\nECHO quiet\r\nEXIT\r\n", "",
     "{cwd}>ECHO hi\nhi\nquiet\n", 0, ""},
    {"QuotedArgumentsReachTheProgramWhole",
     "@ECHO OFF\r\nshow-args.exe COM1 -i  \"/a b/c d.prc\" \"say \"\"hi\"\".pdb\" "
     "\"x>y&z|w<v%p%\" \"\" plain\r\nEXIT\r\n",
     "", "[COM1]\n[-i]\n[/a b/c d.prc]\n[say \"hi\".pdb]\n[x>y&z|w<v%p%]\n[]\n[plain]\n", 0, ""},
    {"RedirectionWritesTheFile",
     "@ECHO OFF\r\nshow-args.exe a \"b c\" > out.txt\r\nshow-args.exe d >\"with blank.txt\"\r\n"
     "ECHO text > echo.txt\r\nshow-args.exe gone > nul\r\nEXIT\r\n",
     "",
     "",
     0,
     "",
     {},
     {{"out.txt", "[a]\n[b c]\n"}, {"with blank.txt", "[d]\n"}, {"echo.txt", "text\n"}}},
    {"SetIsSeenByLaterPrograms",
     "@ECHO OFF\r\nSET PILOTRATE=H115200\r\nshow-args.exe\r\nSET PILOTRATE=\r\n"
     "show-args.exe\r\nEXIT\r\n",
     "",
     "PILOTRATE=H115200\nPILOTRATE unset\n",
     0,
     "",
     {{"SHOW_ENV", "PILOTRATE"}}},
    {"CdTakesTheRestOfTheLineAndProgramsAreFoundThere",
     "@ECHO OFF\r\nCD {bin}\r\nshow-args.exe here\r\nEXIT\r\n",
     "",
     "[here]\n",
     0,
     "",
     {{"PATH", "/usr/bin:/bin"}}},
    {"ProgramsAreFoundOnPathWithoutExe", "@ECHO OFF\r\ntrue.exe\r\nshow-args.exe x\r\nEXIT\r\n", "",
     "[x]\n", 0, ""},
    {"PauseReturnsAtEndOfInput",
     "@ECHO OFF\r\nECHO -Press any key for Exit-\r\nPAUSE >nul\r\nECHO after\r\nEXIT\r\n", "",
     "-Press any key for Exit-\nafter\n", 0, ""},
    {"PauseTakesOneLineAndLeavesTheRest", "@ECHO OFF\r\nPAUSE\r\nECHO after\r\n",
     "x\nECHO typed\nEXIT 0\n", "Press any key to continue . . . \nafter\ntyped\n", 0, ""},
    {"ExitGivesTheLastProgramsCode",
     "@ECHO OFF\r\nshow-args.exe\r\nEXIT\r\nECHO never\r\n",
     "",
     "",
     3,
     "",
     {{"SHOW_EXIT", "3"}}},
    {"ExitWithANumber", "@ECHO OFF\r\nEXIT 5\r\n", "", "", 5, ""},
    {"WithoutExitTheSessionReadsInput", "@ECHO OFF\r\nECHO batch\r\n",
     "ECHO typed\nEXIT 6\nECHO never\n", "batch\ntyped\n", 6, ""},
    {"EndOfInputGivesTheLastErrorLevel",
     "@ECHO OFF\r\nshow-args.exe\r\n",
     "",
     "",
     4,
     "",
     {{"SHOW_EXIT", "4"}}},
    {"UnknownLineIsReportedAndTheNextLineRuns", "@ECHO OFF\r\nFROBNICATE now\r\nECHO next\r\n", "",
     "next\n", 127, "line 2: 'FROBNICATE' is not a command"},
    {"MisspelledProgramIsNotGuessed", "@ECHO OFF\r\nshow-arg.exe x\r\nEXIT\r\n", "", "", 127,
     "show-arg.exe x"},
    {"AmpersandOutsideQuotesIsRefused",
     "@ECHO OFF\r\nshow-args.exe a & show-args.exe b\r\nECHO next\r\nEXIT\r\n", "", "next\n", 1,
     "'&' is not supported"},
    {"PipeIsRefused", "@ECHO OFF\r\nshow-args.exe a | show-args.exe b\r\nEXIT\r\n", "", "", 1,
     "pipes"},
    {"VariablesAreRefused", "@ECHO OFF\r\nECHO %PATH%\r\nEXIT\r\n", "", "", 1, "variables"},
    {"UnbalancedQuoteIsRefused", "@ECHO OFF\r\nshow-args.exe \"abc\r\nEXIT\r\n", "", "", 1,
     "not closed"},
    {"NumberedHandleIsRefused",
     "@ECHO OFF\r\nshow-args.exe a 2> err.txt\r\nEXIT\r\n",
     "",
     "",
     1,
     "numbered handle",
     {},
     {{"err.txt", kAbsent}}},
    {"RedirectionWithoutFileIsRefused", "@ECHO OFF\r\nshow-args.exe a >\r\nEXIT\r\n", "", "", 1,
     "names no file"},
    {"FailedCdStopsTheBatch", "@ECHO OFF\r\nCD /no/such/dir\r\nshow-args.exe x\r\nEXIT 0\r\n", "",
     "", 1, "cannot change to the directory '/no/such/dir'"},
};

// The case name becomes the test name, so every name here must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Lines, CommandProcessorTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// kShowParent makes the tool print its parent's pid; kNotAProgram is an executable file holding
// text, which cannot be started.
const std::map<std::string, std::string> kShowParent = {{"SHOW_PARENT", "1"}};
const std::map<std::string, std::string> kNotAProgram = {{"bad.exe", "not a program\n"}};

// The last call, with nothing but empty lines, REM lines and a plain EXIT after it: its parent is
// the test itself, since vndl-cmd has become the program.
const CmdCase kLastCallCases[] = {
    {"GetsArgumentsEnvironmentAndDirectory",
     "@ECHO OFF\r\nSET VNDL_SEEN=set by the batch\r\nCD {bin}\r\nshow-args.exe a \"b c\"\r\n"
     "REM done\r\n\r\n@REM quiet\r\nEXIT\r\n",
     "",
     "[a]\n[b c]\nVNDL_SEEN=set by the batch\ncwd={bin}\nparent={test}\n",
     0,
     "",
     {{"SHOW_ENV", "VNDL_SEEN"}, {"SHOW_CWD", "1"}, {"SHOW_PARENT", "1"}}},
    {"ItsExitCodeIsTheSessions",
     "@ECHO OFF\r\nshow-args.exe\r\nexit  \r\nECHO never\r\n",
     "",
     "parent={test}\n",
     7,
     "",
     {{"SHOW_EXIT", "7"}, {"SHOW_PARENT", "1"}}},

    {"RedirectionToNul",
     "@ECHO OFF\r\nshow-args.exe a >nul\r\nEXIT\r\n",
     "",
     "",
     5,
     "",
     {{"SHOW_EXIT", "5"}}},
    {"EchoOnWithAQuietExit", "show-args.exe\r\n@EXIT\r\n", "",
     "{cwd}>show-args.exe\nparent={test}\n", 0, "", kShowParent},
    {"NotStartedIsReportedAndExitGives126",
     "@ECHO OFF\r\nbad.exe\r\nEXIT\r\n",
     "",
     "",
     126,
     "cannot start './bad.exe'",
     {},
     {},
     kNotAProgram},
    // The one difference to a call run as a child: a signal ends the session itself, where a
    // child's signal gives the error level 128 + its number.
    {"ASignalEndsTheSession",
     "@ECHO OFF\r\nshow-args.exe\r\nEXIT\r\n",
     "",
     "",
     -1,
     "",
     {{"SHOW_SIGNAL", "15"}}},
};

// A parent equal to {test} proves the tool replaced vndl-cmd. In NotStarted, exit code 126 comes
// after the report. In ASignalEndsTheSession, -1 means signal 15 ended the whole session.
INSTANTIATE_TEST_SUITE_P(LastCall, CommandProcessorTest, testing::ValuesIn(kLastCallCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A call that anything else may follow runs as vndl-cmd's child, and the session goes on.
const CmdCase kChildCallCases[] = {
    {"ALineAfterItStillRuns",
     "@ECHO OFF\r\nshow-args.exe\r\nECHO after\r\nEXIT\r\n",
     "",
     "parent={session}\nafter\n",
     3,
     "",
     {{"SHOW_EXIT", "3"}, {"SHOW_PARENT", "1"}}},
    {"ExitWithANumberGivesTheNumber",
     "@ECHO OFF\r\nshow-args.exe\r\nEXIT 0\r\n",
     "",
     "parent={session}\n",
     0,
     "",
     {{"SHOW_EXIT", "3"}, {"SHOW_PARENT", "1"}}},
    {"TheEndOfTheBatchFileLeavesTheSessionOpen",
     "@ECHO OFF\r\nshow-args.exe\r\nREM\r\n",
     "ECHO typed\nEXIT\n",
     "parent={session}\ntyped\n",
     3,
     "",
     {{"SHOW_EXIT", "3"}, {"SHOW_PARENT", "1"}}},
    {"EchoOnShowsTheLinesAfterIt", "show-args.exe\r\nREM shown\r\nEXIT\r\n", "",
     "{cwd}>show-args.exe\nparent={session}\n{cwd}>REM shown\n{cwd}>EXIT\n", 0, "", kShowParent},
    {"NotStartedIsReportedAndTheNextLineRuns",
     "@ECHO OFF\r\nbad.exe\r\nECHO after\r\nEXIT\r\n",
     "",
     "after\n",
     126,
     "cannot start './bad.exe'",
     {},
     {},
     kNotAProgram},
    // Its file is put in place once it has ended, so even the last call runs as a child.
    {"ALastCallWithItsOutputInAFile",
     "@ECHO OFF\r\nshow-args.exe a > \"last out.txt\"\r\nEXIT\r\n",
     "",
     "",
     0,
     "",
     kShowParent,
     {{"last out.txt", "[a]\nparent={session}\n"}}},
    {"ASignalGives128PlusItsNumber",
     "@ECHO OFF\r\nshow-args.exe\r\nECHO after\r\nEXIT\r\n",
     "",
     "after\n",
     143,
     "",
     {{"SHOW_SIGNAL", "15"}}},
};

// Here parent={session}, meaning the tool ran as vndl-cmd's child. ExitWithANumber shows that EXIT
// 0 overrides the tool's code 3, and a child ended by signal 15 gives 128 + 15 = 143.
INSTANTIATE_TEST_SUITE_P(ChildCall, CommandProcessorTest, testing::ValuesIn(kChildCallCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Longer than the 8191-byte line limit, so a line holding it is refused.
const std::string kLongText(8200, 'x');
// 8191 - 5 = 8186 characters, so with "ECHO " the line is exactly 8191 bytes before its CR LF.
const std::string kLongestText(8191 - 5, 'x'); // "ECHO " and the text: the longest line read
// The folders "pd " with a trailing blank and "pd" each hold a tool file without the .exe suffix.
// Which one answers "tool.exe" shows whether CD kept the blank.
const std::map<std::string, std::string> kTwoFolders = {{"pd /tool", "#!/bin/sh\necho right\n"},
                                                        {"pd/tool", "#!/bin/sh\necho decoy\n"}};

// Lines that cannot be taken as text, or that only the line end ends.
const CmdCase kLineCases[] = {
    {"NulInCdRunsNothingAndStopsTheBatch",
     "@ECHO OFF\r\nCD {bin}\0/no/such/dir\r\nCD\r\nEXIT 0\r\n"s, "", "", 1,
     "line 2: the line holds a control character (^@), which is not text"},
    {"NulInRedirectionWritesNoFile",
     "@ECHO OFF\r\nECHO hi > out\0.txt\r\nEXIT 0\r\n"s,
     "",
     "",
     1,
     "  the line: ECHO hi > out^@.txt",
     {},
     {{"out", kAbsent}, {"out.txt", kAbsent}}},
    {"NulInProgramNameRunsNothing", "@ECHO OFF\r\nshow-args.exe\0junk x\r\nEXIT 0\r\n"s, "", "", 1,
     "(^@)"},
    {"NulInSetSetsNothing",
     "@ECHO OFF\r\nSET VNDL_X\0y=set\r\n"s,
     "show-args.exe\nEXIT\n",
     "VNDL_X unset\n",
     0,
     "(^@)",
     {{"SHOW_ENV", "VNDL_X"}}},
    {"EscapeIsRefused", "@ECHO OFF\r\nECHO a\x1b[2Jb\r\nEXIT 0\r\n", "", "", 1, "(^[)"},
    {"LoneCarriageReturnIsRefused", "@ECHO OFF\r\nECHO shown\rhidden\r\nEXIT 0\r\n", "", "", 1,
     "(^M)"},
    {"TabIsText", "@ECHO OFF\r\nECHO a\tb\r\nEXIT\r\n", "", "a\tb\n", 0, ""},
    {"TypedLineWithNulIsRefused", "@ECHO OFF\r\n", "ECHO a\0b\nECHO next\nEXIT\n"s, "next\n", 1,
     "input, line 1: the line holds a control character (^@)"},
    {"LineTooLongIsRefused", "@ECHO OFF\r\nECHO " + kLongText + "\r\nECHO never\r\nEXIT 0\r\n", "",
     "", 1, "line 2: the line is longer than 8191 bytes"},
    {"LongestLineIsRead", "@ECHO OFF\r\nECHO " + kLongestText + "\r\nEXIT\r\n", "",
     kLongestText + "\n", 0, ""},
    {"TypedLineTooLongIsRefused", "@ECHO OFF\r\n", kLongText + "\nECHO next\nEXIT\n", "next\n", 1,
     "input, line 1: the line is longer than 8191 bytes"},
    {"CdKeepsTrailingBlanks",
     "@ECHO OFF\r\nCD pd \r\ntool.exe\r\nEXIT\r\n",
     "",
     "right\n",
     0,
     "",
     {},
     {},
     kTwoFolders},
    {"CdKeepsBlanksInQuotes",
     "@ECHO OFF\r\nCD \"pd \"\r\ntool.exe\r\nEXIT\r\n",
     "",
     "right\n",
     0,
     "",
     {},
     {},
     kTwoFolders},
    {"CdWithoutTheBlankTakesTheOther",
     "@ECHO OFF\r\nCD pd\r\ntool.exe\r\nEXIT\r\n",
     "",
     "decoy\n",
     0,
     "",
     {},
     {},
     kTwoFolders},
    {"OutputThatCannotBeWrittenGives1",
     "@ECHO OFF\r\nshow-args.exe x > /no/such/dir/out.txt\r\nECHO after\r\nEXIT\r\n", "", "after\n",
     1, "cannot write '/no/such/dir/out.txt'"},
    {"LastCallsOutputThatCannotBeWrittenGives1",
     "@ECHO OFF\r\nshow-args.exe x > /no/such/dir/out.txt\r\nEXIT\r\n", "", "", 1,
     "cannot write '/no/such/dir/out.txt'"},
};

// NUL cases use the s suffix so the literal keeps its bytes past the NUL. Control characters are
// reported as ^@, ^[ or ^M, and such a line does not run.
INSTANTIATE_TEST_SUITE_P(Text, CommandProcessorTest, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The batch file's path as the programs pass it (one argument) and as a shell would split it.
struct InvocationCase {
    const char* name;
    // Form 2 passes the path in pieces, which vndl-cmd must join back to find the file.
    int form; // 0: one argument "/K path"; 1: "/K" and the path; 2: split at every blank
};

class InvocationTest : public testing::TestWithParam<InvocationCase> {};

TEST_P(InvocationTest, FindsTheBatchFileWithBlanksInItsPath) {
    ProgramDir dir;
    // The blank in the name is what forms 1 and 2 must cope with.
    const fs::path batch = dir.Bin() / "$tmp b$.cmd";
    WriteFile(batch, "@ECHO OFF\r\nECHO ran\r\nEXIT\r\n");
    RunOptions options;
    const std::string path = programsStyle(batch);
    switch (GetParam().form) {
    case 0:
        options.arguments = {"/K " + path};
        break;
    case 1:
        options.arguments = {"/K", path};
        break;
    default:
        options.arguments = {"/K"};
        // >> splits at runs of whitespace, so "<bin>\$tmp b$.cmd" arrives as "<bin>\$tmp" and
        // "b$.cmd".
        std::istringstream words(path);
        for (std::string word; words >> word;)
            options.arguments.push_back(word);
    }
    const RunResult result = dir.Run("vndl-cmd", options);
    EXPECT_EQ(result.out, "ran\n");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
}

INSTANTIATE_TEST_SUITE_P(Forms, InvocationTest,
                         testing::Values(InvocationCase{"OneArgument", 0},
                                         InvocationCase{"SwitchApart", 1},
                                         InvocationCase{"SplitAtBlanks", 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// No batch file still leaves the session reading input, and the exit code is 1 even though the
// typed ECHO succeeded.
TEST(CommandProcessor, MissingBatchFileIsReportedAndTheSessionStaysOpen) {
    ProgramDir dir;
    const RunResult result =
        dir.Run("vndl-cmd", {.arguments = {"/K " + (dir.Root() / "none.cmd").string()},
                             .input = "ECHO still here\n"});
    EXPECT_NE(result.err.find("cannot read the batch file"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "still here\n");
    EXPECT_EQ(result.exitCode, 1);
}

// A batch file past the size vndl-cmd reads is refused whole, and so is an endless one.
TEST(CommandProcessor, BatchFileTooLargeRunsNothing) {
    ProgramDir dir;
    const fs::path batch = dir.Root() / "large.cmd";
    std::string text = "ECHO ran\r\n";
    // The loop stops at the first size above 4194304, so the file is just over the limit. Its
    // first line would echo "ran" if any of it ran.
    while (text.size() <= 4 * 1024 * 1024)
        text += "REM filler filler filler filler filler filler filler filler filler\r\n";
    WriteFile(batch, text);
    // /dev/zero never ends, so it must be refused by size as well; reading it whole is not an
    // option.
    for (const std::string& path : {batch.string(), std::string("/dev/zero")}) {
        const RunResult result =
            dir.Run("vndl-cmd", {.arguments = {"/K " + path}, .input = "ECHO still here\n"});
        EXPECT_NE(result.err.find("is larger than 4194304 bytes; nothing of it runs"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "still here\n");
        EXPECT_EQ(result.exitCode, 1);
    }
}

// ---- output in the character set of the user's locale ----

// A locale with Latin-1 as its character set, made once for the whole test program (this machine
// need not have it installed); its folder goes into LOCPATH.
const std::string& Latin1LocaleFolder() {
    // Static, so localedef runs once per test program: it builds de_DE with ISO-8859-1 into the
    // temporary folder, waiting up to 120 seconds.
    static QTemporaryDir folder;
    static const bool made = [] {
        QProcess localedef;
        localedef.start("localedef",
                        {"-i", "de_DE", "-f", "ISO-8859-1", folder.path() + "/de_DE.ISO-8859-1"});
        // waitForFinished is false on a timeout or on a failure to start, so made is false in
        // those cases too.
        return localedef.waitForFinished(120000) && localedef.exitCode() == 0;
    }();
    // An empty path means no locale could be made, which the test turns into a failed assertion.
    static const std::string path = made ? folder.path().toStdString() : std::string();
    return path;
}

struct CharsetCase {
    const char* name;
    const char* locale;
    std::string out; // bytes as the terminal gets them
    std::string err; // part of standard error
};

class OutputCharsetTest : public testing::TestWithParam<CharsetCase> {};

TEST_P(OutputCharsetTest, WritesInTheLocalesCharacterSet) {
    ProgramDir dir;
    const fs::path batch = dir.Root() / "charset.cmd";
    // "Übertragung", box-drawing characters that Latin-1 lacks, and a program name with an
    // umlaut that is not found (its message names it).
    WriteFile(batch, "@ECHO OFF\r\nECHO \x9A"
                     "bertragung \xC9\xCD\xBB ok\r\n\x9A"
                     "bertrage.exe\r\nEXIT 0\r\n");
    // Checked before running, so a machine that cannot build the locale fails here with a clear
    // reason.
    ASSERT_FALSE(Latin1LocaleFolder().empty()) << "localedef could not make a Latin-1 locale";
    const RunResult result = dir.Run(
        "vndl-cmd",
        {.arguments = {"/K " + batch.string()},
         .environment = {{"LC_ALL", GetParam().locale}, {"LOCPATH", Latin1LocaleFolder()}}});
    // A character the locale's set lacks comes out as '?', in standard output and in the error
    // message alike.
    EXPECT_EQ(result.out, GetParam().out);
    EXPECT_NE(result.err.find(GetParam().err), std::string::npos) << result.err;
    EXPECT_EQ(result.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, OutputCharsetTest,
    testing::Values(
        CharsetCase{"Utf8", "C.UTF-8",
                    "\xC3\x9C"
                    "bertragung \xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 ok\n",
                    "'\xC3\x9C"
                    "bertrage.exe' is not a command"},
        CharsetCase{"Latin1", "de_DE.ISO-8859-1",
                    "\xDC"
                    "bertragung ??? ok\n",
                    "'\xDC"
                    "bertrage.exe' is not a command"},
        CharsetCase{"Ascii", "C", "?bertragung ??? ok\n", "'?bertrage.exe' is not a command"},
        CharsetCase{"Posix", "POSIX", "?bertragung ??? ok\n", "'?bertrage.exe' is not a command"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a session in a terminal window of its own ----

struct TerminalRun {
    std::string shown;   // what the terminal showed
    bool waited = false; // still running once the batch file's EXIT had been reached
    // -1 when vndl-cmd did not exit normally or never started.
    int exitCode = -1;
};

// Runs vndl-cmd as the leader of a new terminal's session, as a terminal window (xterm -e) runs
// it, and types a key at each of the prompts as it appears. waited: vndl-cmd was still running
// when it showed the keep-open prompt.
TerminalRun RunInTerminal(const ProgramDir& dir, const std::string& batch,
                          const std::vector<std::string>& environment,
                          const std::vector<std::string>& prompts, const std::string& keepOpen) {
    // Environment and arguments are built as char* arrays before forkpty, so the child only calls
    // execve and _exit after the fork.
    std::vector<std::string> envText = environment;
    envText.push_back("PATH=" + dir.Bin().string() + ":/usr/bin:/bin");
    std::vector<char*> env;
    for (std::string& entry : envText)
        env.push_back(entry.data());
    env.push_back(nullptr);
    std::string program = dir.Tool("vndl-cmd").string();
    std::string argument = "/K " + batch;
    std::vector<char*> argv{program.data(), argument.data(), nullptr};

    int master = -1;
    // forkpty makes the child the leader of a new session, whose controlling terminal and standard
    // streams are the new terminal; master is the parent's side of it.
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::execve(program.c_str(), argv.data(), env.data());
        ::_exit(127);
    }
    TerminalRun run;
    // If forkpty failed, run keeps its defaults: nothing shown, not waited, exit code -1.
    if (pid < 0) return run;
    std::size_t answered = 0; // prompts answered so far, in their order
    char buffer[4096];
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (::poll(&ready, 1, 60000) <= 0) {
            ::kill(pid, SIGKILL); // it hangs: the test fails on what it showed
            break;
        }
        // On Linux, a read from the master after the other side closed gives -1 (EIO) rather than
        // 0; the check below covers both.
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break; // the session ended and its terminal closed
        run.shown.append(buffer, static_cast<std::size_t>(n));
        // Prompts are matched in order against everything shown so far, so one read holding
        // several prompts answers them all, and an answered prompt is never searched again.
        while (answered < prompts.size() &&
               run.shown.find(prompts[answered]) != std::string::npos) {
            // waitid with WNOHANG and WNOWAIT checks without reaping. si_pid stays 0 while the
            // child still runs, so waited is true only if vndl-cmd is really sitting at the
            // prompt.
            if (prompts[answered] == keepOpen) {
                siginfo_t info{};
                run.waited = ::waitid(P_PID, static_cast<id_t>(pid), &info,
                                      WEXITED | WNOHANG | WNOWAIT) == 0 &&
                             info.si_pid == 0;
            }
            // One key per prompt; a failed write leaves only the inner loop, and reading goes on
            // until the terminal closes.
            if (::write(master, "x", 1) != 1) break;
            ++answered;
        }
    }
    // Reaps the child here, after the loop; the earlier waitid left it unreaped on purpose.
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

struct WindowCase {
    const char* name;
    std::string batch;
    std::vector<std::string> environment;
    // waits: whether the keep-open prompt must appear; says: text shown with that prompt.
    bool waits;
    int exitCode;
    std::string says; // shown when it waits
};

class TerminalWindowTest : public testing::TestWithParam<WindowCase> {};

// The prompt vndl-cmd shows in a terminal of its own after a failed program.
constexpr const char* kKeepsOpen = "Press any key to close this window";

TEST_P(TerminalWindowTest, StaysOpenOnlyAfterAFailedProgram) {
    ProgramDir dir;
    const fs::path batch = dir.Root() / "window.cmd";
    WriteFile(batch, GetParam().batch);
    std::vector<std::string> prompts;
    // The exit prompt from a PAUSE comes before any keep-open prompt, so it is answered first.
    if (GetParam().batch.find("PAUSE") != std::string::npos)
        prompts.push_back("-Press any key for Exit-");
    // A session that does not wait leaves this prompt unanswered, and the loop ends when its
    // terminal closes.
    prompts.push_back(kKeepsOpen); // never shown by a session that does not wait: it just ends
    const TerminalRun run =
        RunInTerminal(dir, batch.string(), GetParam().environment, prompts, kKeepsOpen);
    EXPECT_EQ(run.waited, GetParam().waits) << run.shown;
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.shown;
    if (GetParam().waits) {
        EXPECT_NE(run.shown.find(GetParam().says), std::string::npos) << run.shown;
    } else {
        EXPECT_EQ(run.shown.find(kKeepsOpen), std::string::npos) << run.shown;
    }

    // Without a terminal window of its own (its input a pipe), nothing waits.
    RunOptions options{.arguments = {"/K " + batch.string()}};
    options.environment["PATH"] = dir.Bin().string() + ":/usr/bin:/bin";
    // Entries are split at their first '=', so "SHOW_EXIT=3" becomes SHOW_EXIT with the value 3.
    for (const std::string& entry : GetParam().environment)
        options.environment[entry.substr(0, entry.find('='))] = entry.substr(entry.find('=') + 1);
    const RunResult piped = dir.Run("vndl-cmd", options);
    EXPECT_EQ(piped.exitCode, GetParam().exitCode);
    // Both streams are searched, since the prompt must not appear anywhere when input is a pipe.
    EXPECT_EQ((piped.out + piped.err).find(kKeepsOpen), std::string::npos);
}

// A failing or missing tool makes the window wait and keeps its exit code, 127 for a name not
// found; a successful tool or a plain EXIT with a number ends the session at once.
INSTANTIATE_TEST_SUITE_P(
    Sessions, TerminalWindowTest,
    testing::Values(
        WindowCase{"ToolFails",
                   "@ECHO OFF\r\nshow-args.exe\r\nEXIT\r\n",
                   {"SHOW_EXIT=3"},
                   true,
                   3,
                   "vndl-cmd: 'show-args.exe' ended with exit code 3. Press any key"},
        WindowCase{"ToolFailsBeforePause",
                   "@ECHO OFF\r\nshow-args.exe\r\nECHO -Press any key for Exit-\r\nPAUSE >nul\r\n"
                   "EXIT\r\n",
                   {"SHOW_EXIT=1"},
                   true,
                   1,
                   "'show-args.exe' ended with exit code 1"},
        WindowCase{"ToolNotFound",
                   "@ECHO OFF\r\nno-such-tool.exe\r\nEXIT\r\n",
                   {},
                   true,
                   127,
                   "'no-such-tool.exe' is not a command"},
        WindowCase{"ToolSucceeds", "@ECHO OFF\r\nshow-args.exe\r\nEXIT\r\n", {}, false, 0, ""},
        WindowCase{"NoProgram", "@ECHO OFF\r\nECHO hi\r\nEXIT 4\r\n", {}, false, 4, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the batch file handed to the session ------------------------------------------------

struct HandedRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs vndl-cmd "/K path" as a session of the programs starts it: the descriptor fd inherited,
// the environment given (and PATH).
HandedRun RunHanded(const ProgramDir& dir, const fs::path& path, int fd,
                    std::vector<std::string> environment) {
    // Appended after the case's entries. LC_ALL fixes the locale, so the bytes of messages do not
    // depend on the test's own environment.
    environment.push_back("PATH=" + dir.Bin().string() + ":/usr/bin:/bin");
    environment.push_back("LC_ALL=C.UTF-8");
    std::vector<char*> env;
    for (std::string& entry : environment)
        env.push_back(entry.data());
    env.push_back(nullptr);
    std::string program = dir.Tool("vndl-cmd").string();
    std::string argument = "/K " + path.string();
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    const fs::path out = dir.Root() / "handed.out";
    const fs::path err = dir.Root() / "handed.err";

    // Standard input comes from /dev/null, and output and error go to files in the root. Any other
    // descriptor opened without close-on-exec, such as the batch descriptor, stays open in
    // vndl-cmd.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The child starts in the root; the _np call is a glibc extension.
    posix_spawn_file_actions_addchdir_np(&actions, dir.Root().c_str());
    pid_t pid = 0;
    HandedRun run;
    const int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    // If spawning fails, run keeps exit code -1 and empty texts.
    if (rc != 0) return run;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // -1 when a signal ended vndl-cmd.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

// How VNDL_BATCH_FD is set: not at all; to the open descriptor with its device and inode; to a
// number without that file; to the descriptor with another file's identity; or to a malformed
// value.
enum class Handed { Nothing, TheFile, AClosedDescriptor, AnotherFile, Garbage };

struct HandedCase {
    const char* name;
    Handed handed;
    std::string out;
    int exitCode;
    std::string errContains; // empty: nothing on standard error
};

void PrintTo(const HandedCase& c, std::ostream* out) {
    *out << c.name;
}

class HandedBatchTest : public testing::TestWithParam<HandedCase> {};

// The name holds another transfer's file by now; the session was handed its own. What it runs
// never sees the descriptor or the variable.
TEST_P(HandedBatchTest, RunsTheFileHandedOverAndNothingElse) {
    const HandedCase& c = GetParam();
    ProgramDir dir;
    // The name passed as the /K path, holding a different file from the one handed over.
    const fs::path named = dir.Root() / "$tmpbrv$.cmd";
    WriteFile(named, "@ECHO OFF\r\nECHO by name\r\nshow-args.exe\r\nEXIT\r\n");
    const fs::path own = dir.Root() / "own.cmd";
    WriteFile(own, "@ECHO OFF\r\nECHO handed\r\nshow-args.exe\r\nEXIT\r\n");
    const int fd = ::open(own.c_str(), O_RDONLY); // inherited by vndl-cmd
    ASSERT_GE(fd, 0);
    // Device and inode from fstat identify the open file, so vndl-cmd can check that the
    // descriptor still refers to the file the value names.
    struct stat st {};
    ASSERT_EQ(::fstat(fd, &st), 0);
    struct stat other {};
    ASSERT_EQ(::stat(named.c_str(), &other), 0);
    const std::string number = std::to_string(fd);
    const std::string device = std::to_string(st.st_dev);
    // SHOW_ENV and SHOW_FD make the tool report whether VNDL_BATCH_FD reached it and whether this
    // descriptor is open in it.
    std::vector<std::string> environment = {"SHOW_ENV=VNDL_BATCH_FD", "SHOW_FD=" + number};
    switch (c.handed) {
    case Handed::Nothing:
        break;
    case Handed::TheFile:
        environment.push_back("VNDL_BATCH_FD=" + number + ":" + device + ":" +
                              std::to_string(st.st_ino));
        break;
    case Handed::AClosedDescriptor:
        // 100 above the real descriptor, with the real file's identity; the expected message says
        // the descriptor did not arrive.
        environment.push_back("VNDL_BATCH_FD=" + std::to_string(fd + 100) + ":" + device + ":" +
                              std::to_string(st.st_ino));
        break;
    case Handed::AnotherFile: // the number of a descriptor open on another file than it names
        environment.push_back("VNDL_BATCH_FD=" + number + ":" + std::to_string(other.st_dev) + ":" +
                              std::to_string(other.st_ino));
        break;
    case Handed::Garbage:
        environment.push_back("VNDL_BATCH_FD=" + number + ":x");
        break;
    }

    // named is the /K path; with a valid VNDL_BATCH_FD the handed file runs instead, as the
    // expected "handed" shows.
    const HandedRun run = RunHanded(dir, named, fd, environment);
    ::close(fd);

    // {fd} is replaced by the descriptor number, since the tool reports it by number.
    EXPECT_EQ(run.out, replaced(c.out, "{fd}", number));
    EXPECT_EQ(run.exitCode, c.exitCode);
    if (c.errContains.empty())
        EXPECT_EQ(run.err, "");
    else
        EXPECT_NE(run.err.find(c.errContains), std::string::npos) << run.err;
}

// Only TheFile and Nothing run anything. With TheFile, the tool sees the variable unset and the
// descriptor closed; with nothing handed, the descriptor stays open in it. Each mismatch exits 1
// with empty standard output.
INSTANTIATE_TEST_SUITE_P(
    Sessions, HandedBatchTest,
    testing::Values(HandedCase{"TheHandedFileRuns", Handed::TheFile,
                               "handed\nVNDL_BATCH_FD unset\nfd {fd} closed\n", 0, ""},
                    HandedCase{"NoneHandedTheNameIsRead", Handed::Nothing,
                               "by name\nVNDL_BATCH_FD unset\nfd {fd} open\n", 0, ""},
                    HandedCase{"ADescriptorThatDidNotArriveRunsNothing", Handed::AClosedDescriptor,
                               "", 1, "did not arrive"},
                    HandedCase{"AnotherFileAtTheDescriptorRunsNothing", Handed::AnotherFile, "", 1,
                               "is another file than the batch file handed to this session"},
                    HandedCase{"AValueOfAnotherShapeRunsNothing", Handed::Garbage, "", 1,
                               "is not the number, device and inode"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- output to a file ("> file") ---------------------------------------------------------

enum class Before { Nothing, File, ReadOnlyFile, Link };

struct OutputCase {
    const char* name;
    Before before;    // what stands at out.txt before the batch file runs
    std::string line; // the batch line that writes out.txt
    // The content out.txt must have afterwards.
    std::string after;
    int exitCode;
    std::string errContains;
    std::map<std::string, std::string> env = {};
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.name;
}

class OutputFileTest : public testing::TestWithParam<OutputCase> {};

// The file is put in place whole once the program has ended: never written through a link at its
// name, a read-only file is kept, and a program that did not start leaves the old file; no part
// file is ever left behind.
TEST_P(OutputFileTest, IsReplacedWholeOrLeftAsItWas) {
    const OutputCase& c = GetParam();
    ProgramDir dir;
    // bad.exe is executable but not a program, for the case where a program does not start.
    for (const auto& [name, content] : kNotAProgram) {
        WriteFile(dir.Root() / name, content);
        fs::permissions(dir.Root() / name, fs::perms::owner_all);
    }
    const fs::path output = dir.Root() / "out.txt";
    // Target of the link case; it must still read "victim" afterwards, proving nothing was written
    // through the link.
    const fs::path victim = dir.Root() / "victim.txt";
    WriteFile(victim, "victim");
    if (c.before == Before::File || c.before == Before::ReadOnlyFile) WriteFile(output, "old");
    // Owner read only; the test expects vndl-cmd to refuse with "cannot write" and keep "old".
    if (c.before == Before::ReadOnlyFile) fs::permissions(output, fs::perms::owner_read);
    // out.txt becomes a link to victim.txt, which a plain open for writing would follow.
    if (c.before == Before::Link) fs::create_symlink(victim, output);
    const fs::path batch = dir.Root() / "out.cmd";
    WriteFile(batch, "@ECHO OFF\r\n" + c.line + "\r\nEXIT\r\n");
    RunOptions options{.arguments = {"/K " + batch.string()}};
    options.environment = {{"PATH", dir.Bin().string() + ":/usr/bin:/bin"}};
    for (const auto& [name, value] : c.env)
        options.environment[name] = value;

    const RunResult result = dir.Run("vndl-cmd", options);

    EXPECT_EQ(result.exitCode, c.exitCode);
    if (c.errContains.empty())
        EXPECT_EQ(result.err, "");
    else
        EXPECT_NE(result.err.find(c.errContains), std::string::npos) << result.err;
    // A link at out.txt must have been replaced by a regular file, or left absent in no case here.
    EXPECT_FALSE(fs::is_symlink(output));
    EXPECT_EQ(ReadFile(output), c.after);
    EXPECT_EQ(ReadFile(victim), "victim");
    // No file whose name starts with .vndl-part- may remain in the root after any case.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Root()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".vndl-part-"))
            << "part file left: " << entry.path();
}

// A failed program's output still replaces the file, and its code 3 becomes the exit code. Only a
// read-only file or a program that did not start keeps "old".
INSTANTIATE_TEST_SUITE_P(
    Redirection, OutputFileTest,
    testing::Values(
        OutputCase{"ANewFile", Before::Nothing, "show-args.exe a > out.txt", "[a]\n", 0, ""},
        OutputCase{"AnOldFileReplaced", Before::File, "show-args.exe a > out.txt", "[a]\n", 0, ""},
        OutputCase{"ALinkIsReplacedNotFollowed", Before::Link, "show-args.exe a > out.txt", "[a]\n",
                   0, ""},
        OutputCase{"EchoThroughALink", Before::Link, "ECHO text > out.txt", "text\n", 0, ""},
        OutputCase{"AFailedProgramsOutputIsKept",
                   Before::File,
                   "show-args.exe a > out.txt",
                   "[a]\n",
                   3,
                   "",
                   {{"SHOW_EXIT", "3"}}},
        OutputCase{"AReadOnlyFileIsKept", Before::ReadOnlyFile, "show-args.exe a > out.txt", "old",
                   1, "cannot write"},
        OutputCase{"AProgramNotStartedLeavesTheOldFile", Before::File, "bad.exe > out.txt", "old",
                   126, "cannot start './bad.exe'"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
