/*
 * Tests RunProgram sessions end to end by using shell scripts written into a TestDir. The scripts
 * report their pid, arguments and environment through files, and they wait for a "release" file
 * before they exit. A waiting start must return the script's exit code and keep the Qt event loop
 * running. A not-waiting start must return the child's pid as the session id. The tests also check
 * that processes started by a session end with it, and that refusals give zero with a reason. The
 * SessionTest fixture turns Halt into a thrown ProgramHalt, and its TearDown ends every session.
 * main needs a QCoreApplication for the timers and nested loops used here.
 */
#include "Session.h"
#include "CpuTime.h"
#include "Halt.h"
#include "TestDir.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Polls until the condition holds, for at most ten seconds.
template <class Condition> bool Eventually(Condition condition) {
    // 1000 rounds of 10 ms make about ten seconds; the last check after the loop covers a
    // condition that became true during the final sleep.
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

// Gone: no such process, or dead and only waiting for its parent to collect it.
bool ProcessGone(pid_t pid) {
    // Signal 0 only checks whether the process exists. Only ESRCH counts as gone, so a process
    // that exists but cannot be signalled (EPERM) is treated as still there.
    if (::kill(pid, 0) != 0) return errno == ESRCH;
    const std::string stat = ReadAll("/proc/" + std::to_string(pid) + "/stat");
    // The command name in /proc/PID/stat sits in parentheses and may itself contain ')' or blanks,
    // so the last ')' is searched for. The state letter follows it after one blank: in "42 (sh) Z
    // 1", close is 6 and stat[8] is 'Z'.
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

pid_t ReadPid(const std::string& path) {
    const std::string text = ReadAll(path);
    // A file that does not exist yet, or has not been written yet, reads as empty and gives pid 0.
    return text.empty() ? 0 : static_cast<pid_t>(std::stol(text));
}

bool HasContent(const std::string& path) {
    return !ReadAll(path).empty();
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test starts from a waiting start with sessions enabled; a test that needs something
        // else changes the flags after SetUp.
        SessionStartFlag = true;
        AsyncStartFlag = false;
        // Halt throws instead of ending the test binary, so a test can catch ProgramHalt and check
        // its code.
        SetHaltHook([](int code) { throw ProgramHalt{code}; });
    }
    void TearDown() override {
        // This ends the sessions that a failed or early-returning test left running, before the
        // TestDir they use goes away.
        EndAllSessions();
        SetHaltHook({});
    }

    // A shell script in the test directory; DIR in the body stands for the directory, quoted.
    std::string Script(const std::string& name, std::string body, mode_t mode = 0755) const {
        // Every DIR is replaced by the single-quoted directory path, so paths with blanks reach
        // the shell as one word.
        for (std::size_t at; (at = body.find("DIR")) != std::string::npos;)
            body.replace(at, 3, "'" + dir.path() + "'");
        const std::string path = dir.write(name, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), mode);
        return path;
    }
    // Waits until DIR/release exists, then exits with the code.
    std::string HeldScript(int code) const {
        // $$ is the shell's own pid; tests compare it with the session id or wait on it with
        // ProcessGone.
        return Script("held.sh", "echo $$ > DIR/started\n"
                                 "while [ ! -e DIR/release ]; do sleep 0.01; done\n"
                                 "exit " +
                                     std::to_string(code));
    }
    // Only the existence of the file matters to the held script, so an empty file is enough.
    void Release() const { dir.write("release", ""); }

    TestDir dir;
};

struct ArgumentCase {
    const char* label;
    const char* arguments;
    int code;
    std::string seen; // "$#|$1" as the child got them
};

class WaitingStart : public SessionTest, public ::testing::WithParamInterface<ArgumentCase> {};

TEST_P(WaitingStart, ReturnsTheResultCodeAndHandsTheArgumentsOnAsOne) {
    const ArgumentCase& c = GetParam();
    // "$#" shows how many arguments the script got. A seen value that starts with "1|" proves that
    // the whole argument string, blanks and quotes included, arrived as one argument.
    const std::string script = Script("args.sh", "printf '%s|%s' \"$#\" \"$1\" > DIR/seen\nexit " +
                                                     std::to_string(c.code));
    // The expected result is the script's own exit code. For the NoArguments case that is 200,
    // which still fits in an exit status.
    EXPECT_EQ(RunProgram(ShortString(script), c.arguments), static_cast<std::uint32_t>(c.code));
    EXPECT_EQ(ReadAll(dir.file("seen")), c.seen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WaitingStart,
    ::testing::Values(ArgumentCase{"BatchPathWithBlanks", "/K /path with blanks/$tmpktl$.cmd", 0,
                                   "1|/K /path with blanks/$tmpktl$.cmd"},
                      ArgumentCase{"QuotesAndUmlauts", "-i \"Übung.prc\"  \"b c\"", 7,
                                   "1|-i \"Übung.prc\"  \"b c\""},
                      ArgumentCase{"NoArguments", "", 200, "0|"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SessionTest, ProgramNameWithBackslashesReachesTheSystemWithSlashes) {
    std::filesystem::create_directory(dir.file("sub"));
    const std::string script = Script("sub/run.sh", "exit 12");
    std::string styled = script;
    // Only the last separator becomes a backslash; the start works only if RunProgram turns it
    // back into a slash.
    styled.replace(styled.rfind('/'), 1, "\\");
    EXPECT_EQ(RunProgram(ShortString(styled), ""), 12u);
}

TEST_F(SessionTest, TimersKeepFiringDuringTheWait) {
    // The session only ends because a timer of this program runs while it waits.
    int ticks = 0;
    QTimer timer;
    // The timer fires every 5 ms. Its fifth tick writes the release file. If RunProgram blocked
    // the event loop, the held script would never exit and the call would never return.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 5) Release();
    });
    timer.start(5);
    EXPECT_EQ(RunProgram(ShortString(HeldScript(3)), ""), 3u);
    EXPECT_GE(ticks, 5);
}

TEST_F(SessionTest, NotWaitingReturnsAtOnceWithTheSessionId) {
    AsyncStartFlag = true;
    const std::uint32_t id = RunProgram(ShortString(HeldScript(0)), "");
    ASSERT_NE(id, 0u);
    // The session cannot have ended: it waits for a file that nobody has written yet.
    ASSERT_TRUE(Eventually([&] { return HasContent(dir.file("started")); }));
    // The script writes its pid with $$, so this compares the returned session id with the child's
    // real pid.
    EXPECT_EQ(ReadPid(dir.file("started")), static_cast<pid_t>(id));
    EXPECT_FALSE(ProcessGone(static_cast<pid_t>(id)));
    Release();
}

TEST_F(SessionTest, NotWaitingSessionEndsWithWhatItStartedInEndAllSessions) {
    AsyncStartFlag = true;
    // The background sleep is a grandchild that outlives the shell's own exit. exec turns the
    // session leader itself into a sleep, so neither process ends on its own within the test.
    const std::string script = Script("spawn.sh", "sleep 30 >/dev/null 2>&1 &\n"
                                                  "echo $! > DIR/grandchild\n"
                                                  "exec sleep 30 >/dev/null");
    const auto session = static_cast<pid_t>(RunProgram(ShortString(script), ""));
    ASSERT_TRUE(Eventually([&] { return HasContent(dir.file("grandchild")); }));
    const pid_t grandchild = ReadPid(dir.file("grandchild"));
    ASSERT_FALSE(ProcessGone(grandchild));
    ASSERT_FALSE(ProcessGone(session));
    // Both processes must be gone after EndAllSessions, the grandchild as well as the leader it
    // was started by.
    EndAllSessions();
    EXPECT_TRUE(Eventually([&] { return ProcessGone(grandchild); }));
    EXPECT_TRUE(Eventually([&] { return ProcessGone(session); }));
}

TEST_F(SessionTest, WaitingSessionEndsWithWhatItLeftRunning) {
    const std::string script = Script("spawn.sh", "sleep 30 >/dev/null 2>&1 &\n"
                                                  "echo $! > DIR/grandchild\n"
                                                  "exit 5");
    // The leader has already exited with 5 when RunProgram returns, and the grandchild must still
    // be ended because of this waiting start.
    EXPECT_EQ(RunProgram(ShortString(script), ""), 5u);
    const pid_t grandchild = ReadPid(dir.file("grandchild"));
    ASSERT_NE(grandchild, 0);
    EXPECT_TRUE(Eventually([&] { return ProcessGone(grandchild); }));
}

enum class Refused { Missing, Directory, NotExecutable, NotAProgram, NotOnPath };

struct RefusedCase {
    const char* label;
    Refused kind;
    bool async;
    StartRefusal::Kind reason;
};

class RefusedStart : public SessionTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedStart, IsSilentGivesZeroAndTellsWhy) {
    const RefusedCase& c = GetParam();
    std::string program;
    switch (c.kind) {
    case Refused::Missing:
        program = dir.file("missing");
        break;
    case Refused::Directory:
        program = dir.path();
        break;
    case Refused::NotExecutable:
        program = Script("plain.sh", "exit 1", 0644);
        break;
    case Refused::NotAProgram:
        // The file gets content that starts with no #! line. Once chmod makes it executable, the
        // system's own start is what refuses it, rather than the permission check.
        program = dir.write("junk", "\x01\x02junk");
        break;
    case Refused::NotOnPath:
        program = "vndl-no-such-program-here";
        break;
    }
    if (c.kind == Refused::NotAProgram) ::chmod(program.c_str(), 0755);
    AsyncStartFlag = c.async;
    EXPECT_EQ(RunProgram(ShortString(program), "/K x"), 0u);
    // The expected reasons follow from the cases: a missing file, a directory, a file without
    // execute rights and a name not on PATH all give ProgramNotFound, while content the system
    // cannot run gives SystemRefused.
    EXPECT_EQ(LastStartRefusal().kind, c.reason);
    EXPECT_EQ(LastStartRefusal().name, program);
    AsyncStartFlag = false;
    // This shows that a refused start leaves no state behind that would block the next start.
    EXPECT_EQ(RunProgram(ShortString(Script("after.sh", "exit 7")), ""), 7u)
        << "a later waiting start works";
    // The successful start must clear the reason recorded by the refused one.
    EXPECT_EQ(LastStartRefusal().kind, StartRefusal::None) << "a start that happened";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedStart,
    ::testing::Values(
        RefusedCase{"MissingWaiting", Refused::Missing, false, StartRefusal::ProgramNotFound},
        RefusedCase{"MissingNotWaiting", Refused::Missing, true, StartRefusal::ProgramNotFound},
        RefusedCase{"Directory", Refused::Directory, false, StartRefusal::ProgramNotFound},
        RefusedCase{"NotExecutable", Refused::NotExecutable, false, StartRefusal::ProgramNotFound},
        RefusedCase{"NotExecutableNotWaiting", Refused::NotExecutable, true,
                    StartRefusal::ProgramNotFound},
        RefusedCase{"NotAProgram", Refused::NotAProgram, false, StartRefusal::SystemRefused},
        RefusedCase{"NotAProgramNotWaiting", Refused::NotAProgram, true,
                    StartRefusal::SystemRefused},
        RefusedCase{"NotOnPath", Refused::NotOnPath, false, StartRefusal::ProgramNotFound}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SessionTest, SecondWaitingStartIsRefusedAndTheFirstStaysIntact) {
    std::string refusal;
    std::uint32_t notWaitingId = 0;
    // This runs inside the first start's wait. There, a second waiting start must throw
    // EProcessTerm with this exact text, a not-waiting start must still get an id, and releasing
    // the held script then lets the first start return 6.
    QTimer::singleShot(0, [&] {
        try {
            RunProgram(ShortString(Script("second.sh", "exit 1")), "");
        } catch (const EProcessTerm& e) {
            refusal = e.what();
        }
        AsyncStartFlag = true;
        notWaitingId = RunProgram(ShortString(Script("other.sh", "exit 0")), "");
        AsyncStartFlag = false;
        Release();
    });
    EXPECT_EQ(RunProgram(ShortString(HeldScript(6)), ""), 6u);
    EXPECT_EQ(refusal, "Can't create exec termination-Queue");
    EXPECT_NE(notWaitingId, 0u) << "the not-waiting form has no such limit";
    // After the refused second start, waiting starts must work again once the first one has
    // returned.
    EXPECT_EQ(RunProgram(ShortString(Script("later.sh", "exit 2")), ""), 2u);
}

// A modal box runs a loop of its own inside the wait; when the session ends while it is open,
// the wait can only return once the box is closed, and must cost nothing until then.
TEST_F(SessionTest, ALoopOpenOverAnEndedSessionLeavesTheProcessIdle) {
    // -1 marks that the lambda never got as far as measuring, which can happen when an ASSERT
    // inside it returns early; the check after the wait catches that.
    std::chrono::microseconds used{-1};
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(Eventually([&] { return HasContent(dir.file("started")); }));
        const pid_t session = ReadPid(dir.file("started"));
        Release();
        // The session has already ended before the inner loop starts, so the outer wait has its
        // result but cannot return until the inner loop quits after 2 s.
        ASSERT_TRUE(Eventually([&] { return ProcessGone(session); }));
        QEventLoop modal; // as a dialog's own loop
        QTimer::singleShot(2000, &modal, &QEventLoop::quit);
        const auto before = CpuTimeUsed();
        modal.exec();
        used = CpuTimeUsed() - before;
    });
    EXPECT_EQ(RunProgram(ShortString(HeldScript(8)), ""), 8u);
    ASSERT_GE(used.count(), 0);
    // A wait that polled in a busy loop would use close to the full 2 s of CPU time here; 200 ms
    // allows for normal scheduling.
    EXPECT_LT(used, 200ms) << "CPU time used in 2 s with nothing to do";
}

struct QuitCase {
    const char* label;
    void (*request)();
};

class QuitDuringWait : public SessionTest, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitDuringWait, EndsTheSessionAndHaltsWithZero) {
    std::optional<int> halted;
    bool returned = false;
    QTimer poll;
    // Polls every 5 ms until the held script has written its pid. Only then does it ask the
    // application to quit, so the request arrives during the wait.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!HasContent(dir.file("started"))) return;
        poll.stop();
        GetParam().request();
    });
    QTimer::singleShot(0, [&] {
        poll.start(5);
        try {
            RunProgram(ShortString(HeldScript(0)), "");
            returned = true;
        } catch (const ProgramHalt& halt) {
            halted = halt.exitCode;
        }
    });
    // The outer loop runs the single-shot lambda, which contains the whole wait. The test expects
    // this loop to return once the halt has been caught.
    QCoreApplication::exec();
    EXPECT_FALSE(returned);
    // Both requests must end in Halt(0), even the Exit case, which asks for exit code 3.
    EXPECT_EQ(halted, std::optional<int>(0));
    const pid_t session = ReadPid(dir.file("started"));
    EXPECT_TRUE(Eventually([&] { return ProcessGone(session); }));
    // The quit request must not leave the next waiting start refused.
    EXPECT_EQ(RunProgram(ShortString(Script("later.sh", "exit 4")), ""), 4u)
        << "a later waiting start works";
}

INSTANTIATE_TEST_SUITE_P(Requests, QuitDuringWait,
                         ::testing::Values(QuitCase{"Quit", [] { QCoreApplication::quit(); }},
                                           QuitCase{"Exit", [] { QCoreApplication::exit(3); }}),
                         [](const auto& info) { return std::string(info.param.label); });

// Terminal choice: which of the two scripts ran tells whether the session got a terminal.
struct TerminalCase {
    const char* label;
    const char* vndlTerminal; // nullptr: unset; "FAKE": the fake terminal's path
    // When set, DISPLAY is ":99", which only has to be non-empty here.
    bool display;
    // This sets SessionStartFlag; with false the program must run directly even when a terminal is
    // named.
    bool sessionFlag;
    std::uint32_t code; // 9: the terminal ran, 7: the program itself, 0: refused
};

class TerminalChoice : public SessionTest, public ::testing::WithParamInterface<TerminalCase> {
protected:
    void SetUp() override {
        SessionTest::SetUp();
        // Saves the three variables that the test overwrites; TearDown restores them, or unsets
        // those that were not set before.
        for (const char* name : {"VNDL_TERMINAL", "DISPLAY", "PATH"})
            if (const char* value = std::getenv(name)) saved[name] = value;
    }
    void TearDown() override {
        for (const char* name : {"VNDL_TERMINAL", "DISPLAY", "PATH"}) {
            if (saved.count(name))
                ::setenv(name, saved[name].c_str(), 1);
            else
                ::unsetenv(name);
        }
        SessionTest::TearDown();
    }
    std::map<std::string, std::string> saved;
};

TEST_P(TerminalChoice, SessionRunsInATerminalWhenThereIsOne) {
    const TerminalCase& c = GetParam();
    std::filesystem::create_directory(dir.file("bin"));
    // The fake terminal is named xterm and its bin directory is put first on PATH. "xterm" and the
    // default choice therefore both find it. It writes each argument on a line of its own and
    // exits with 9, which shows that the terminal ran.
    const std::string fake = Script("bin/xterm", "printf '%s\\n' \"$@\" > DIR/terminal\nexit 9");
    ::setenv("PATH", (dir.file("bin") + ":" + saved["PATH"]).c_str(), 1);
    if (!c.vndlTerminal)
        ::unsetenv("VNDL_TERMINAL");
    else
        ::setenv("VNDL_TERMINAL",
                 std::string(c.vndlTerminal) == "FAKE" ? fake.c_str() : c.vndlTerminal, 1);
    if (c.display)
        ::setenv("DISPLAY", ":99", 1);
    else
        ::unsetenv("DISPLAY");
    SessionStartFlag = c.sessionFlag;
    const std::string program = Script("prog.sh", "exit 7");
    EXPECT_EQ(RunProgram(ShortString(program), "/K a b"), c.code);
    if (c.code == 0) {
        EXPECT_EQ(LastStartRefusal().kind, StartRefusal::TerminalNotFound);
        // The name reported is the value of VNDL_TERMINAL exactly as it was set.
        EXPECT_EQ(LastStartRefusal().name, c.vndlTerminal);
    } else {
        EXPECT_EQ(LastStartRefusal().kind, StartRefusal::None);
    }
    if (c.code == 9) {
        // The expected terminal arguments are the title option with the program, then -e with the
        // program, then the whole argument string as one final argument.
        EXPECT_EQ(ReadAll(dir.file("terminal")),
                  "-T\n" + program + "\n-e\n" + program + "\n/K a b\n");
    }
}

// "none" runs the program directly even with a display. With no VNDL_TERMINAL, the terminal is
// used only when DISPLAY is set. A named terminal that cannot be found refuses the start and gives
// 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalChoice,
    ::testing::Values(TerminalCase{"Named", "FAKE", false, true, 9},
                      TerminalCase{"NamedOnPath", "xterm", false, true, 9},
                      TerminalCase{"None", "none", true, true, 7},
                      TerminalCase{"DefaultWithDisplay", nullptr, true, true, 9},
                      TerminalCase{"DefaultWithoutDisplay", nullptr, false, true, 7},
                      TerminalCase{"NamedButMissing", "no-such-terminal", true, true, 0},
                      TerminalCase{"NoSessionNoTerminal", "FAKE", true, false, 7}),
    [](const auto& info) { return std::string(info.param.label); });

// The probe is a program of its own, so its end is a real end.
std::string RunProbe(const std::string& probe, const std::string& arguments, int& exitCode) {
    // The probe path is single-quoted, but the arguments are passed unquoted, so the shell splits
    // them; callers quote each argument themselves.
    FILE* pipe = ::popen(("'" + probe + "' " + arguments).c_str(), "r");
    std::string output;
    char buffer[256];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    const int status = pipe ? ::pclose(pipe) : -1;
    // A failed popen or a probe that a signal killed gives -1.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

struct EndCase {
    const char* mode;
    int exitCode;
    const char* output;
};

class ProgramEnd : public SessionTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ProgramEnd, SessionsAndWhatTheyStartedEndWithTheProgram) {
    const EndCase& c = GetParam();
    const std::string script = Script("spawn.sh", "sleep 30 >/dev/null 2>&1 &\n"
                                                  "echo $! > DIR/grandchild\n"
                                                  "echo $$ > DIR/leader\n"
                                                  "exec sleep 30 >/dev/null");
    int exitCode = -1;
    const std::string output =
        RunProbe(SESSION_PROBE,
                 std::string(c.mode) + " '" + script + "' '" + dir.file("leader") + "'", exitCode);
    EXPECT_EQ(exitCode, c.exitCode);
    // "before halt" is printed just before Halt; it reaches the pipe only if standard output was
    // flushed before the process ended.
    EXPECT_EQ(output, c.output) << "standard output flushed before the end";
    const pid_t grandchild = ReadPid(dir.file("grandchild"));
    ASSERT_NE(grandchild, 0);
    EXPECT_TRUE(Eventually([&] { return ProcessGone(grandchild); }));
    // The leader is the exec'd sleep, so it would run for 30 s unless the probe's end ended it.
    EXPECT_TRUE(Eventually([&] { return ProcessGone(ReadPid(dir.file("leader"))); }));
}

INSTANTIATE_TEST_SUITE_P(Ends, ProgramEnd,
                         ::testing::Values(EndCase{"leave", 0, ""},
                                           EndCase{"halt", 5, "before halt\n"}),
                         [](const auto& info) { return std::string(info.param.mode); });

// The batch file written for the session reaches it open, named by VNDL_BATCH_FD; a start
// without one names none, whatever this program's own environment holds.
TEST_F(SessionTest, TheBatchFileWrittenForTheSessionReachesItOpen) {
    ::setenv("VNDL_BATCH_FD", "inherited", 1);
    const std::string program =
        Script("prog.sh", "printf '%s' \"${VNDL_BATCH_FD-unset}\" > DIR/seen\n"
                          "fd=${VNDL_BATCH_FD%%:*}\n"
                          "[ -n \"$fd\" ] && cat /proc/self/fd/$fd > DIR/text\n"
                          "exit 0");
    const std::string path = dir.file("batch.cmd");
    FileHandle batch;
    // The handle stays open on the first content. The second call puts a new file at the same
    // path, so reading "ECHO mine" later proves that the session read the open handle and not the
    // path.
    ASSERT_EQ(ReplaceFileContent(path, "ECHO mine\r\n", LinkAtPath::Replace, &batch), 0);
    ASSERT_EQ(ReplaceFileContent(path, "ECHO another's\r\n", LinkAtPath::Replace), 0);
    struct stat st {};
    ASSERT_EQ(::fstat(batch.Fd(), &st), 0);

    EXPECT_EQ(RunProgram(ShortString(program), ShortString("/K " + path), batch), 0u);
    // VNDL_BATCH_FD is expected as fd:device:inode of the open handle, which identifies the file
    // even after the path has been replaced.
    EXPECT_EQ(ReadAll(dir.file("seen")), std::to_string(batch.Fd()) + ":" +
                                             std::to_string(st.st_dev) + ":" +
                                             std::to_string(st.st_ino));
    EXPECT_EQ(ReadAll(dir.file("text")), "ECHO mine\r\n");

    std::filesystem::remove(dir.file("text"));
    // There is no handle this time: the variable must be absent even though this process has it
    // set to "inherited".
    EXPECT_EQ(RunProgram(ShortString(program), ShortString("/K " + path)), 0u);
    EXPECT_EQ(ReadAll(dir.file("seen")), "unset");
    EXPECT_FALSE(std::filesystem::exists(dir.file("text")));
    ::unsetenv("VNDL_BATCH_FD");
}

TEST_F(SessionTest, EmptyProgramNameStartsVndlCmdFromTheProgramDirectory) {
    const std::string probe = dir.file("probe");
    // The probe is copied next to the vndl-cmd script, because an empty program name is looked up
    // in the directory of the running program.
    std::filesystem::copy_file(SESSION_PROBE, probe);
    Script("vndl-cmd", "printf '%s' \"$1\" > DIR/cmd-args\nexit 4");
    int exitCode = -1;
    // The single quotes make "/K a b" one argument to the probe. The probe prints the result of
    // its waiting start, which is the script's exit code 4.
    const std::string output = RunProbe(probe, "empty '/K a b'", exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(output, "4\n");
    EXPECT_EQ(ReadAll(dir.file("cmd-args")), "/K a b");
}

TEST(HaltTest, HookSeesTheCodeAndTheProgramGoesOn) {
    SetHaltHook([](int code) { throw ProgramHalt{code}; });
    for (int code : {0, 1, 42}) {
        try {
            Halt(code);
            // This is reached only if Halt returned instead of calling the hook, which throws.
            ADD_FAILURE() << "Halt returned";
        } catch (const ProgramHalt& halt) {
            EXPECT_EQ(halt.exitCode, code);
        }
    }
    SetHaltHook({});
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
