#pragma once
// Starting a program in a session of its own: a child process in its own process group that
// ends with this program. Shown in a terminal window when there is a display and a terminal
// emulator (VNDL_TERMINAL names one; "none" keeps the session on this program's own streams).

#include "FileRules.h"
#include "ShortString.h"

#include <cstdint>
#include <stdexcept>
#include <string>

extern bool SessionStartFlag;
extern bool AsyncStartFlag;

class EProcessTerm : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Starts program with the argument string handed on as one argument (none when it is empty). An
// empty program name starts vndl-cmd from the program directory. Not waiting (AsyncStartFlag):
// returns the session's id (its process id) at once. Waiting: returns the session's result code
// once it has ended (128 + signal when it was killed), with every window live meanwhile; what the
// session left running ends with it. Only one waiting start at a time: a second one throws
// EProcessTerm("Can't create exec termination-Queue") and leaves the first alone. A quit request
// during the wait ends the session and then the program, through Halt(0). A start that the
// system refuses (no such program, not executable) is silent and gives 0; LastStartRefusal then
// tells why.
// Without SessionStartFlag the program runs on this program's own streams, never in a terminal.
std::uint32_t RunProgram(const ShortString& program, const ShortString& arguments);
// The same, for a batch file: batch is the file written for this session, open (see
// ReplaceFileContent). The session inherits it and the command processor runs that very file,
// so a session runs the text written for it even when its name is written again before it has
// read it. The arguments name the file all the same.
std::uint32_t RunProgram(const ShortString& program, const ShortString& arguments,
                         const FileHandle& batch);

// Why the last RunProgram started nothing, so that a program can say so instead of taking the
// start for a transfer. Kind None after a start that happened.
struct StartRefusal {
    enum Kind {
        None,
        ProgramNotFound,  // the program is no executable file (missing, a folder, no x bit)
        TerminalNotFound, // the terminal emulator to show the session in is no executable file
        SystemRefused,    // the system would not run it (not a program it can load, no memory)
    } kind = None;
    std::string name; // the program or terminal concerned, as the system was asked for it (UTF-8)
};
StartRefusal LastStartRefusal();

// Ends every session this program started, with everything they started. Also runs at exit.
void EndAllSessions();
