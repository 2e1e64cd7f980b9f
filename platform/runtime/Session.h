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

// Starts program with the argument string handed on as one argument. An empty program name
// starts vndl-cmd from the program directory. Not waiting (AsyncStartFlag): returns the
// session's id at once. Waiting: returns the session's result code once it has ended, with every
// window live meanwhile. A start that the system refuses is silent and gives 0.
std::uint32_t RunProgram(const ShortString& program, const ShortString& arguments);

// Ends every session this program started, with everything they started.
void EndAllSessions();
