#pragma once
// The session's own input. Read a byte at a time so that what a command does not use is left
// for the programs it starts, which share the same input.

#include <string>

// One line without its line end; false at the end of input with nothing read.
bool ReadInputLine(std::string& line);

// PAUSE: one key on a terminal, one line otherwise; returns at the end of input.
void WaitForKey();

// Whether the prompt is shown: only when a person types at a terminal.
bool InputIsTerminal();
