// Reads its command line as the programs do and prints the program directory it found, or the
// error that refused it; copied into folders of many names by the tests.
#include "CommandLine.h"
#include "ProgramInfo.h"

#include <cstdio>

int main(int argc, char** argv) {
    InitProgramArguments(argc, argv);
    try {
        ReadCommandLine();
        std::printf("%s", ProgramDir.toUtf8().c_str());
    } catch (const EProgramDirError& error) {
        std::printf("refused: %s", error.what());
    }
    return 0;
}
