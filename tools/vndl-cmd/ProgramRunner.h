#pragma once
// Finding and running the program of a program call.

#include "FileRules.h"

#include <memory>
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

// Where "> file" sends output: the file, written whole or not at all, or nowhere ("nul"). The
// output goes to a part file beside the file (the suite's one whole-file mechanism), which takes
// the file's place at Commit; a link at the file's name is replaced, never written through, and
// output that is never committed leaves the file as it was.
class OutputFile {
public:
    // Throws OutputNotOpened when the file cannot be written (a read-only file, a folder, a
    // folder that is missing or not ours to write).
    OutputFile(const std::string& path, bool discard);
    int Fd() const;
    // Throws OutputNotOpened.
    void Commit();

private:
    std::string path_;
    std::unique_ptr<FileReplacement> replacement_; // none when discarded
    FileHandle discarded_;
};

// name.exe is looked for in the current directory first (as name.exe, then as name), then in
// every directory of PATH the same way. A name with a '/' is looked for only where it points.
std::optional<std::string> FindProgram(const std::string& name);

// Runs the program with the words as its arguments (words[0] is its name) and waits for it.
// output, when given, receives the program's standard output and is committed once the program
// has ended, however it ended; a program that could not start leaves it uncommitted.
// Returns the program's exit code, 128 + the signal's number when a signal ended it. Throws
// OutputNotOpened or ProgramNotStarted.
int RunAndWait(const std::string& path, const std::vector<std::string>& words, OutputFile* output);

// The same without output to a file, but the program takes vndl-cmd's place (exec) instead of
// running beside it: for the last call of a session, which saves starting a second process.
// Returns only when that failed, by throwing ProgramNotStarted as RunAndWait does.
[[noreturn]] void RunInPlace(const std::string& path, const std::vector<std::string>& words);
