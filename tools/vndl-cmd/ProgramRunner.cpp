/*
 * Finds a program by checking that a candidate path is a regular file this process may execute. A
 * name containing '/' is checked only where it points; otherwise the current directory is searched
 * first and then each directory in PATH, each trying the name as written and then without ".exe".
 * RunAndWait starts the program with posix_spawn, optionally redirecting its standard output to an
 * OutputFile, waits for it and then commits that file. RunInPlace replaces this process with the
 * program through execve. OutputFile writes either to /dev/null or through a FileReplacement.
 */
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
    // A program must be a regular file that this process may execute; directories and other
    // special files are not accepted.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

bool endsWithExe(std::string_view name) {
    // A name that is exactly ".exe" is never shortened, since shortening it would leave an empty
    // name.
    if (name.size() <= 4) return false;
    std::string_view tail = name.substr(name.size() - 4);
    // OR-ing with 0x20 lowercases ASCII letters, so "TOOL.EXE" is also tried as "TOOL".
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
        // An empty directory means the name is used as given, which happens for a name that
        // contains '/'.
        const std::string path = directory.empty() ? spelling : directory + "/" + spelling;
        if (isRunnable(path)) return path;
    }
    return std::nullopt;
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

OutputFile::OutputFile(const std::string& path, bool discard) : path_(path) {
    if (discard) {
        // Because of close-on-exec, the child gets this descriptor only through dup2, which
        // produces a descriptor without that flag.
        discarded_ = FileHandle(::open("/dev/null", O_WRONLY | O_CLOEXEC));
        if (!discarded_)
            throw OutputNotOpened("cannot open '/dev/null': " + std::string(std::strerror(errno)));
        return;
    }
    replacement_ = std::make_unique<FileReplacement>(path, LinkAtPath::Replace);
    // A nonzero Error() value is an errno value, which strerror turns into text for the message.
    if (const int error = replacement_->Error())
        throw OutputNotOpened("cannot write '" + path + "': " + std::strerror(error));
}

int OutputFile::Fd() const {
    return replacement_ ? replacement_->Fd() : discarded_.Fd();
}

void OutputFile::Commit() {
    // Discarded output has nothing to put in place.
    if (!replacement_) return;
    if (const int error = replacement_->Commit())
        throw OutputNotOpened("cannot write '" + path_ + "': " + std::strerror(error));
}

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

int RunAndWait(const std::string& path, const std::vector<std::string>& words, OutputFile* output) {
    const int outputFd = output ? output->Fd() : -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The dup2 happens only in the child, so vndl-cmd's own standard output stays unchanged.
    if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);

    std::vector<char*> argv = argumentVector(words);
    pid_t child = 0;
    const int rc = posix_spawn(&child, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number directly instead of setting errno.
    if (rc != 0) throw notStarted(path, rc);

    int status = 0;
    // The wait is retried when a signal interrupts it, so that an interrupted wait does not count
    // as losing the child.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            throw ProgramNotStarted(std::string("lost the program: ") + std::strerror(errno));
    // What the program wrote is its output, whatever its exit code: a shell's "> file" keeps it.
    if (output) output->Commit();
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A signal ends the program with 128 plus its number: SIGKILL (9) gives 137.
    return 128 + WTERMSIG(status);
}

void RunInPlace(const std::string& path, const std::vector<std::string>& words) {
    std::vector<char*> argv = argumentVector(words);
    // Nothing written so far may be lost with this process's buffers.
    std::fflush(nullptr);
    ::execve(path.c_str(), argv.data(), environ);
    // execve returns only on failure, and errno then holds the reason.
    throw notStarted(path, errno);
}
