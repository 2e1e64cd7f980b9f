#pragma once
// Ending the program at once with an exit code. Everything that ends the program this way goes
// through Halt, so that tests can observe it by installing a hook that throws ProgramHalt.

#include <functional>

struct ProgramHalt {
    int exitCode;
};

using HaltHook = std::function<void(int exitCode)>;

// Sets the hook that Halt calls first; an empty hook restores the real end.
void SetHaltHook(HaltHook hook);

// Ends all sessions, flushes the standard streams and ends the process.
[[noreturn]] void Halt(int exitCode);
