#pragma once
// The session's own input. Read a byte at a time so that what a command does not use is left
// for the programs it starts, which share the same input.

#include <cstddef>
#include <string>

enum class InputLine { Read, TooLong, End };

// One line without its line end. A line longer than maxLength is read to its end but not kept
// (TooLong); End: the end of input with nothing read.
InputLine ReadInputLine(std::string& line, std::size_t maxLength);

// PAUSE: one key on a terminal, one line otherwise; returns at the end of input.
void WaitForKey();

// Whether the prompt is shown: only when a person types at a terminal.
bool InputIsTerminal();
