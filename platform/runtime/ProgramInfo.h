#pragma once
// The program's arguments, its environment and path splitting.

#include "ShortString.h"

#include <stdexcept>
#include <string>
#include <string_view>

// Called once from main (the application object does it) before anything asks for arguments.
void InitProgramArguments(int argc, char** argv);
int ProgramArgumentCount();
// 0 is the program file's absolute path; the rest as the system passed them; "" beyond the last.
ShortString ProgramArgument(int index);
// The same in the system's own form (UTF-8), before any conversion: to tell whether it fits.
std::string SystemArgument(int index);

// Directory part up to and including the last '\', '/' or ':' (a final '/' becomes '\');
// the rest splits at its last '.' into name and extension (the extension keeps its '.').
void SplitPath(const ShortString& path, ShortString& dir, ShortString& name, ShortString& ext);

// The variable's value cut at 255 bytes; "" when it is not set.
ShortString EnvironmentValue(const ShortString& name);

// A path of the programs' own style as the system takes it: UTF-8, '\' turned into '/'.
std::string SystemPath(const ShortString& path);

// Whether a name of the system (UTF-8) enters the programs as the same name: a short string
// holds it whole (FitOfSystemText) and it holds no '\', which SystemPath would make a separator.
TextFit FitOfSystemName(std::string_view utf8);

// The program file lies in a directory whose name the suite cannot hold.
class EProgramDirError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program file's path (argument 0), held to the rule for names (FitOfSystemName): a backslash
// in it would turn the program directory into another folder, whose settings and tools would then
// be used. Raises EProgramDirError, with a text that says why, when it does not fit.
ShortString CheckedProgramPath();
