#include "CommandLine.h"

#include "ProgramInfo.h"

#include <algorithm>

std::array<ShortString, 10> ParamTable;
std::uint8_t ParamTotal = 0;
ShortString ProgramDir;

void ReadCommandLine() {
    constexpr int maxParams = static_cast<int>(std::tuple_size_v<decltype(ParamTable)>) - 1;
    ParamTotal = static_cast<std::uint8_t>(std::min(ProgramArgumentCount(), maxParams));
    ParamTable = {};
    for (int i = 0; i <= ParamTotal; ++i)
        ParamTable[static_cast<std::size_t>(i)] = ProgramArgument(i);
    ShortString name, ext;
    SplitPath(ParamTable[0], ProgramDir, name, ext);
}
