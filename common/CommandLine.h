#pragma once
// The program's command line, read once at start: its path and up to 9 parameters, and the
// directory of the program file, where the programs keep their own files.

#include "ProgramInfo.h"
#include "ShortString.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Entry 0: the program file's path; 1 to ParamTotal: the parameters in their order.
extern std::array<ShortString, 10> ParamTable;
// The number of parameters in ParamTable, at most 9.
extern std::uint8_t ParamTotal;
// The program file's directory with its separator, which ends up a backslash ("/opt/vndl\").
extern ShortString ProgramDir;

// A parameter that names no file of this suite's: its place on the command line (from 1), why
// it was left out of ParamTable, and the name as the system gave it (UTF-8, made absolute).
struct RefusedParam {
    int position;
    TextFit fit;
    std::string name;
};
// The parameters among the first 9 that were left out, in order.
extern std::vector<RefusedParam> RefusedParams;

// A name of the system (UTF-8) as a full path: a relative one counts from the folder the program
// was started in; one that begins with either separator stays as it is, and so does every name
// when that folder is gone.
std::string AbsoluteName(const std::string& name);

// Fills the values from the program's arguments. A parameter is a file name: a relative one
// counts from the current directory and is made absolute, so that it keeps naming its file
// wherever the programs go later. Of the first 9 parameters, those that would become other
// names (a character outside code page 850, more than 255 bytes, a backslash that would separate
// folders) are left out and listed in RefusedParams. Raises EProgramDirError when the program's own
// path is refused by the same rule for names.
void ReadCommandLine();
