// A program for the command processor's tests: prints each argument it receives as "[argument]"
// on a line of its own. SHOW_ENV names a variable whose value it prints too; SHOW_CWD prints the
// directory it runs in, SHOW_PARENT the process id of its parent, SHOW_FD whether the descriptor
// of that number is open. SHOW_EXIT gives its exit code;
// SHOW_SIGNAL ends it by that signal instead.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        std::printf("[%s]\n", argv[i]);
    if (const char* name = std::getenv("SHOW_ENV")) {
        const char* value = std::getenv(name);
        if (value)
            std::printf("%s=%s\n", name, value);
        else
            std::printf("%s unset\n", name);
    }
    char directory[4096];
    if (std::getenv("SHOW_CWD"))
        std::printf("cwd=%s\n", ::getcwd(directory, sizeof directory) ? directory : "?");
    if (const char* fd = std::getenv("SHOW_FD"))
        std::printf("fd %s %s\n", fd, ::fcntl(std::atoi(fd), F_GETFD) >= 0 ? "open" : "closed");
    if (std::getenv("SHOW_PARENT")) std::printf("parent=%ld\n", static_cast<long>(::getppid()));
    std::fflush(stdout);
    if (const char* signal = std::getenv("SHOW_SIGNAL")) std::raise(std::atoi(signal));
    const char* code = std::getenv("SHOW_EXIT");
    return code ? std::atoi(code) : 0;
}
