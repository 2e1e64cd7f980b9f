#pragma once
// Starting a program in a session of its own: a child process in its own process group that
// ends with this program. Shown in a terminal window when there is a display and a terminal
// emulator (VNDL_TERMINAL names one; "none" keeps the session on this program's own streams).

#include "ShortString.h"

#include <cstdint>
#include <stdexcept>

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
// system refuses (no such program, not executable) is silent and gives 0.
// Without SessionStartFlag the program runs on this program's own streams, never in a terminal.
std::uint32_t RunProgram(const ShortString& program, const ShortString& arguments);

// Ends every session this program started, with everything they started. Also runs at exit.
void EndAllSessions();
