#pragma once
// Runs the commands of the suite's batch files, and the same commands typed at its prompt:
// @ and ECHO (ON, OFF, text, ECHO.), REM, SET, CD, PAUSE, EXIT and program calls.

#include "Console.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class CommandProcessor {
public:
    // The largest batch file vndl-cmd reads; a larger one is refused whole. The suite's own batch
    // files hold a few hundred bytes.
    static constexpr std::size_t kMaxBatchSize = 4 * 1024 * 1024;

    // Runs the batch file (code page 850, lines ended by CR LF or LF). Returns the exit code when
    // EXIT ended the session; nullopt when the batch file ran out or stopped. A program call that
    // only a plain EXIT follows takes vndl-cmd's place, as a shell execs its last command: the
    // session's exit code is then the program's own. A call whose output goes to a file does not,
    // since its file is put in place once the program has ended.
    // handed, when not -1, is the batch file itself, open (it is read from there and closed); the
    // path then only names it in messages.
    std::optional<int> RunBatch(const std::string& path, int handed = -1);
    // Reads commands from standard input until EXIT or its end; returns the exit code.
    int RunInteractive();

private:
    enum class Outcome { Next, Exit, StopBatch };
    struct Where {
        std::string source; // the batch file's path, or "input"
        int line = 0;
        bool batch = false;
    };

    // For each line of a batch file, what follows it up to the session's end: whether that is
    // only empty lines, REM lines and a plain EXIT, and whether all of those are quiet ('@').
    struct Tail {
        bool onlyExit = false;
        bool quiet = true;
    };
    static std::vector<Tail> TailsOf(const std::vector<std::string>& lines);
    Outcome RunLine(const std::string& line, const Where& where);
    Outcome Dispatch(const std::string& command);
    void Echo(const std::string& arguments);
    void Set(const std::string& arguments);
    void ChangeDirectory(const std::string& arguments);
    void Pause(const std::string& arguments);
    Outcome Exit(const std::string& arguments);
    void CallProgram(const std::string& command);
    void Complain(const Where& where, const std::string& what, const std::string& line);
    void NoteFailure(const std::string& what);
    int ExitBatch();

    const bool ownsWindow_ = OwnsTerminalWindow();
    bool inBatch_ = false;
    std::string failure_; // the last program call of the batch file that failed, for the user
    bool echoOn_ = true;
    bool lastCall_ = false; // the line running now is the session's last: a plain EXIT follows
    int errorLevel_ = 0;
    int exitCode_ = 0;
};
