#include "Session.h"

#include "ChildProcess.h"
#include "Halt.h"
#include "ProgramInfo.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

bool SessionStartFlag = false;
bool AsyncStartFlag = false;

namespace {

// Group leaders of every session started, left unreaped until they are ended here, so that no
// other process can be given their ids and a group kill reaches only what a session started.
std::vector<pid_t> sessions;
pid_t waitedFor = 0; // the session of the one waiting start under way, 0 when none
StartRefusal lastRefusal;

void reap(pid_t pid) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void endSession(pid_t pid) {
    ::killpg(pid, SIGKILL);
    reap(pid);
    std::erase(sessions, pid);
}

void addSession(pid_t pid) {
    static const bool endedAtExit = (std::atexit(EndAllSessions), true);
    (void)endedAtExit;
    sessions.push_back(pid);
}

std::string programDirectory() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path().string();
}

// The terminal emulator a session is shown in, or none to run it on this program's streams.
std::optional<std::string> terminal() {
    const char* chosen = std::getenv("VNDL_TERMINAL");
    if (chosen && *chosen) {
        if (std::string_view(chosen) == "none") return std::nullopt;
        return std::string(chosen);
    }
    const char* display = std::getenv("DISPLAY");
    if (display && *display && !FindExecutable("xterm").empty()) return std::string("xterm");
    return std::nullopt;
}

std::vector<std::string> refuse(StartRefusal::Kind kind, const std::string& name) {
    lastRefusal = {kind, name};
    return {};
}

// The argv that starts the session; empty when the program or the terminal cannot be run, with
// the reason in lastRefusal.
std::vector<std::string> sessionCommand(const ShortString& program, const ShortString& arguments) {
    const std::string name =
        program.empty() ? programDirectory() + "/vndl-cmd" : SystemPath(program);
    const std::string file = FindExecutable(name);
    if (file.empty()) return refuse(StartRefusal::ProgramNotFound, name);
    std::vector<std::string> command{file};
    if (!arguments.empty()) command.push_back(arguments.toUtf8());
    if (!SessionStartFlag) return command;
    if (const auto emulator = terminal()) {
        const std::string emulatorFile = FindExecutable(*emulator);
        if (emulatorFile.empty()) return refuse(StartRefusal::TerminalNotFound, *emulator);
        command.insert(command.begin(), {emulatorFile, "-T", file, "-e"});
    }
    return command;
}

// Serves this program's events until the session has ended. False when a quit request ended the
// wait first: the program is ending then, even when the session happens to end in the meantime.
bool serveEventsUntilEnded(int pidfd) {
    if (!QCoreApplication::instance()) {
        pollfd ready{pidfd, POLLIN, 0};
        while (::poll(&ready, 1, -1) < 0 && errno == EINTR) {
        }
        return true;
    }
    QEventLoop loop;
    QSocketNotifier notifier(pidfd, QSocketNotifier::Read);
    bool ended = false;
    // The ended session stays readable: a loop of a handler (a modal box) that runs on inside
    // this one would be woken again and again until it is closed, so the notice is taken once.
    QObject::connect(&notifier, &QSocketNotifier::activated, &loop, [&loop, &notifier, &ended] {
        notifier.setEnabled(false);
        ended = true;
        loop.quit();
    });
    loop.exec();
    return ended;
}

class WaitingSlot {
public:
    explicit WaitingSlot(pid_t pid) { waitedFor = pid; }
    ~WaitingSlot() { waitedFor = 0; }
    WaitingSlot(const WaitingSlot&) = delete;
    WaitingSlot& operator=(const WaitingSlot&) = delete;
};

std::uint32_t waitForSession(pid_t pid) {
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd < 0) {
        endSession(pid);
        throw EProcessTerm("Can't create event-semaphore");
    }
    bool ended;
    {
        WaitingSlot slot(pid);
        ended = serveEventsUntilEnded(pidfd);
        ::close(pidfd);
        if (!ended) endSession(pid);
    }
    // Asked to quit during the wait: the session is ended, and the program with it.
    if (!ended) Halt(0);
    const int code = PeekExitCode(pid);
    if (code < 0) throw EProcessTerm("Can't read termination-Queue");
    // The session is over: what it left running in its group ends with it.
    endSession(pid);
    return static_cast<std::uint32_t>(code);
}

std::uint32_t startSession(const ShortString& program, const ShortString& arguments,
                           int handedBatch) {
    const bool wait = !AsyncStartFlag;
    if (wait && waitedFor != 0) throw EProcessTerm("Can't create exec termination-Queue");
    lastRefusal = {};
    const std::vector<std::string> command = sessionCommand(program, arguments);
    if (command.empty()) return 0;
    const pid_t pid = StartChildSession(command, handedBatch);
    if (pid < 0) {
        refuse(StartRefusal::SystemRefused, command.front());
        return 0;
    }
    addSession(pid);
    if (!wait) return static_cast<std::uint32_t>(pid);
    return waitForSession(pid);
}

} // namespace

std::uint32_t RunProgram(const ShortString& program, const ShortString& arguments) {
    return startSession(program, arguments, -1);
}

std::uint32_t RunProgram(const ShortString& program, const ShortString& arguments,
                         const FileHandle& batch) {
    return startSession(program, arguments, batch.Fd());
}

StartRefusal LastStartRefusal() {
    return lastRefusal;
}

void EndAllSessions() {
    for (pid_t pid : sessions)
        ::killpg(pid, SIGKILL);
    // The session being waited for stays listed until its wait has read how it ended.
    std::erase_if(sessions, [](pid_t pid) {
        if (pid == waitedFor) return false;
        reap(pid);
        return true;
    });
}
