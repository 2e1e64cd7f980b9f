#include "ProgramRunner.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool isRunnable(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool endsWithExe(std::string_view name) {
    if (name.size() <= 4) return false;
    std::string_view tail = name.substr(name.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 'e' && (tail[2] | 0x20) == 'x' &&
           (tail[3] | 0x20) == 'e';
}

// name as written first, then without ".exe": the suite calls its tools as "tool.exe".
std::vector<std::string> spellings(const std::string& name) {
    std::vector<std::string> result{name};
    if (endsWithExe(name)) result.push_back(name.substr(0, name.size() - 4));
    return result;
}

std::optional<std::string> findIn(const std::string& directory, const std::string& name) {
    for (const std::string& spelling : spellings(name)) {
        const std::string path = directory.empty() ? spelling : directory + "/" + spelling;
        if (isRunnable(path)) return path;
    }
    return std::nullopt;
}

// The file that "> file" names, created or emptied; -1 for none.
int openOutput(const std::optional<std::string>& output) {
    if (!output) return -1;
    const int fd = ::open(output->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw OutputNotOpened("cannot write '" + *output + "': " + std::strerror(errno));
    return fd;
}

std::vector<char*> argumentVector(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const std::string& word : words)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    return argv;
}

ProgramNotStarted notStarted(const std::string& path, int error) {
    return ProgramNotStarted("cannot start '" + path + "': " + std::strerror(error));
}

} // namespace

std::optional<std::string> FindProgram(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos) return findIn("", name);
    if (auto here = findIn(".", name)) return here;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string directory(rest.substr(0, colon));
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        if (directory.empty()) continue; // the current directory was searched first
        if (auto found = findIn(directory, name)) return found;
    }
    return std::nullopt;
}

int RunAndWait(const std::string& path, const std::vector<std::string>& words,
               const std::optional<std::string>& output) {
    const int outputFd = openOutput(output);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);

    std::vector<char*> argv = argumentVector(words);
    pid_t child = 0;
    const int rc = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (outputFd >= 0) ::close(outputFd);
    if (rc != 0) throw notStarted(path, rc);

    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            throw ProgramNotStarted(std::string("lost the program: ") + std::strerror(errno));
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    return 128 + WTERMSIG(status);
}

void RunInPlace(const std::string& path, const std::vector<std::string>& words,
                const std::optional<std::string>& output) {
    const int outputFd = openOutput(output);
    // Standard output as it was, to put back should exec fail (-1: there was none).
    int savedFd = -1;
    if (outputFd == STDOUT_FILENO) {
        ::fcntl(STDOUT_FILENO, F_SETFD, 0); // the file took the free place of standard output
    } else if (outputFd >= 0) {
        savedFd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
        ::dup2(outputFd, STDOUT_FILENO);
        ::close(outputFd);
    }
    std::vector<char*> argv = argumentVector(words);
    // Nothing written so far may be lost with this process's buffers.
    std::fflush(nullptr);
    ::execve(path.c_str(), argv.data(), environ);
    const int error = errno;
    if (outputFd >= 0) {
        if (savedFd >= 0) {
            ::dup2(savedFd, STDOUT_FILENO);
            ::close(savedFd);
        } else {
            ::close(STDOUT_FILENO);
        }
    }
    throw notStarted(path, error);
}
