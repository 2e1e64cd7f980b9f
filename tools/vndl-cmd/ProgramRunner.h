#pragma once
// Finding and running the program of a program call.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A program that could not be started; the message is meant for the user.
class ProgramNotStarted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file that "> file" names cannot be written; the program was not started.
class OutputNotOpened : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// name.exe is looked for in the current directory first (as name.exe, then as name), then in
// every directory of PATH the same way. A name with a '/' is looked for only where it points.
std::optional<std::string> FindProgram(const std::string& name);

// Runs the program with the words as its arguments (words[0] is its name) and waits for it.
// output, when given, is created or emptied and receives the program's standard output.
// Returns the program's exit code, 128 + the signal's number when a signal ended it. Throws
// OutputNotOpened or ProgramNotStarted.
int RunAndWait(const std::string& path, const std::vector<std::string>& words,
               const std::optional<std::string>& output);

// The same, but the program takes vndl-cmd's place (exec) instead of running beside it: for the
// last call of a session, which saves starting a second process. Returns only when that failed,
// by throwing ProgramNotStarted as RunAndWait does, with standard output as it was.
[[noreturn]] void RunInPlace(const std::string& path, const std::vector<std::string>& words,
                             const std::optional<std::string>& output);
