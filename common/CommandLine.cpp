#include "CommandLine.h"

#include "ProgramInfo.h"

#include <algorithm>
#include <filesystem>

std::array<ShortString, 10> ParamTable;
std::uint8_t ParamTotal = 0;
ShortString ProgramDir;
std::vector<RefusedParam> RefusedParams;

// Both separators of the programs' path style begin an absolute name.
std::string AbsoluteName(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return name;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error) return name; // no current directory: the name stays as given
    std::string absolute = folder.string();
    if (absolute.back() != '/') absolute += '/';
    return absolute + name;
}

namespace {

constexpr int MaxParams = static_cast<int>(std::tuple_size_v<decltype(ParamTable)>) - 1;

const char* ProgramPathFault(TextFit fit) {
    switch (fit) {
    case TextFit::NotCp850:
        return "holds a character that code page 850 cannot hold: ";
    case TextFit::TooLong:
        return "is longer than 255 characters: ";
    case TextFit::Backslash:
        return "holds a backslash, which would separate folders: ";
    case TextFit::Fits:
        break;
    }
    return "";
}

// The program's own path is a name like any other: a backslash in it would turn the program
// directory into another folder, whose settings and tools would then be used.
ShortString ProgramPath() {
    const std::string path = SystemArgument(0);
    const TextFit fit = FitOfSystemName(path);
    if (fit == TextFit::Fits) return ShortString(path);
    throw EProgramDirError(std::string("The program directory cannot be used: its path ") +
                           ProgramPathFault(fit) + path);
}

} // namespace

void ReadCommandLine() {
    ParamTable = {};
    ParamTotal = 0;
    RefusedParams.clear();
    ParamTable[0] = ProgramPath();
    const int given = std::min(ProgramArgumentCount(), MaxParams);
    for (int position = 1; position <= given; ++position) {
        const std::string name = AbsoluteName(SystemArgument(position));
        if (const TextFit fit = FitOfSystemName(name); fit != TextFit::Fits) {
            RefusedParams.push_back({position, fit, name});
            continue;
        }
        ParamTable[++ParamTotal] = ShortString(name);
    }
    ShortString name, ext;
    SplitPath(ParamTable[0], ProgramDir, name, ext);
}
