#pragma once
// The program's command line, read once at start: its path and up to 9 parameters, and the
// directory of the program file, where the programs keep their own files.

#include "ShortString.h"

#include <array>
#include <cstdint>

// Entry 0: the program file's path; 1 to ParamTotal: the parameters in their order.
extern std::array<ShortString, 10> ParamTable;
// The number of parameters in ParamTable, at most 9.
extern std::uint8_t ParamTotal;
// The program file's directory with its separator, which ends up a backslash ("/opt/vndl\").
extern ShortString ProgramDir;

// Fills the three from the program's arguments. With more than 9 parameters, the first 9 are kept.
void ReadCommandLine();
