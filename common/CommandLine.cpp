/*
 * Fills the command-line globals: slot 0 of ParamTable gets the checked program path, and at most
 * nine arguments are made absolute. Each goes to the next free slot or, if FitOfSystemName refuses
 * it, to RefusedParams with its position. ProgramDir is then split off slot 0.
 */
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

} // namespace

void ReadCommandLine() {
    ParamTable = {};
    ParamTotal = 0;
    RefusedParams.clear();
    ParamTable[0] = CheckedProgramPath();
    const int given = std::min(ProgramArgumentCount(), MaxParams);
    for (int position = 1; position <= given; ++position) {
        const std::string name = AbsoluteName(SystemArgument(position));
        if (const TextFit fit = FitOfSystemName(name); fit != TextFit::Fits) {
            RefusedParams.push_back({position, fit, name});
            continue;
        }
        // Refused arguments leave no gap: with argument 2 refused, argument 3 lands in slot 2, so
        // a slot number need not equal the position.
        ParamTable[++ParamTotal] = ShortString(name);
    }
    ShortString name, ext;
    SplitPath(ParamTable[0], ProgramDir, name, ext);
}
