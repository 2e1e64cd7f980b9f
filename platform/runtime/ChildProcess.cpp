/*
 * Starts session processes and finds executables. StartChildSession builds argv and the
 * environment before fork, so the child only makes plain system calls before exec. A close-on-exec
 * pipe brings an exec failure's errno back to the parent before it returns. PeekExitCode reads the
 * child's status with WNOWAIT, leaving the ended child unreaped so its pid stays taken.
 */
#include "ChildProcess.h"

#include "BatchHandoff.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// This program's environment for the child, with the handed batch file named, or none.
std::vector<std::string> childEnvironment(int handedBatch) {
    // Every inherited entry for the variable is dropped, so the child sees only the one added
    // below or none.
    const std::string prefix = std::string(BatchHandoffVariable) + "=";
    std::vector<std::string> environment;
    for (char** entry = environ; entry && *entry; ++entry)
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0)
            environment.emplace_back(*entry);
    if (handedBatch >= 0) environment.push_back(prefix + BatchHandoffValue(handedBatch));
    return environment;
}

// The pointers point into texts, which must stay alive and unresized while the pointers are used.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

std::string FindExecutable(const std::string& name) {
    const auto runnable = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
               ::access(path.c_str(), X_OK) == 0;
    };
    if (name.empty()) return {};
    if (name.find('/') != std::string::npos) return runnable(name) ? name : std::string();
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        // An empty PATH component means the current directory: "/bin:" tries "/bin/name", then
        // "./name", because the loop runs once more when start reaches the end.
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (runnable(candidate)) return candidate;
        start = end + 1;
    }
    return {};
}

pid_t StartChildSession(const std::vector<std::string>& command, int handedBatch) {
    if (command.empty()) return -1;
    // A handedBatch that is not open on a regular file is refused before fork, so the child never
    // gets an empty value.
    if (handedBatch >= 0 && BatchHandoffValue(handedBatch).empty()) return -1;
    std::vector<std::string> arguments = command;
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<std::string> environment = childEnvironment(handedBatch);
    std::vector<char*> envp = pointersTo(environment);

    // The exec failure comes back through this pipe; a successful exec closes it empty.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return -1;
    // Taken before fork so the child can tell whether this program died before PR_SET_PDEATHSIG
    // took effect.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return -1;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to exec.
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127); // this program already died
        struct sigaction standard {};
        standard.sa_handler = SIG_DFL;
        ::sigaction(SIGPIPE, &standard, nullptr);
        sigset_t none;
        ::sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC); // keep none of this program's files open
        // close_range marked every descriptor from 3 up close-on-exec, the report pipe's write end
        // included; this clears the mark for the batch descriptor alone.
        if (handedBatch >= 0) ::fcntl(handedBatch, F_SETFD, 0); // but the session's batch file
        ::execve(argv[0], argv.data(), envp.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t sent = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t got;
    do
        got = ::read(report[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // A full errno means exec failed: the child is reaped here so no zombie stays, and errno
    // carries the exec error. A read of zero bytes means exec closed the pipe.
    if (got == static_cast<ssize_t>(sizeof error)) {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        errno = error;
        return -1;
    }
    return pid;
}

int PeekExitCode(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return -1;
    // If no child has ended, waitid with WNOHANG returns 0 and leaves si_pid as zeroed above.
    if (info.si_pid != pid) return -1; // not ended yet
    // A child killed by SIGKILL gives 128 + 9 = 137.
    return info.si_code == CLD_EXITED ? info.si_status : 128 + info.si_status;
}
