// A program for the command processor's tests: prints each argument it receives as "[argument]"
// on a line of its own. SHOW_ENV names a variable whose value it prints too; SHOW_EXIT gives its
// exit code.

#include <cstdio>
#include <cstdlib>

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
    const char* code = std::getenv("SHOW_EXIT");
    return code ? std::atoi(code) : 0;
}
