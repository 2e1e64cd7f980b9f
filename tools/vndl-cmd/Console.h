#pragma once
// The session's own input. Read a byte at a time so that what a command does not use is left
// for the programs it starts, which share the same input.

#include <cstddef>
#include <string>
#include <string_view>

enum class InputLine { Read, TooLong, End };

// One line without its line end. A line longer than maxLength is read to its end but not kept
// (TooLong); End: the end of input with nothing read.
InputLine ReadInputLine(std::string& line, std::size_t maxLength);

// PAUSE: one key on a terminal, one line otherwise; returns at the end of input.
void WaitForKey();

// Whether the prompt is shown: only when a person types at a terminal.
bool InputIsTerminal();

// Whether this session has a terminal window of its own: vndl-cmd leads the session of the
// terminal on its input, as in a window opened for it (xterm -e), which closes when it ends.
bool OwnsTerminalWindow();

// Text for the user: vndl-cmd works in UTF-8 and writes in the character set of the user's
// locale (LC_ALL, LC_CTYPE, LANG); a character that set lacks becomes '?'.
std::string ForUser(std::string_view utf8);
