// vndl-cmd: the suite's command processor, the program that COMSPEC names.
//   vndl-cmd /K <batch file>   runs the batch file, then reads commands until EXIT
//   vndl-cmd                   reads commands until EXIT or the end of input
// A session that the programs start is handed the batch file written for it (VNDL_BATCH_FD, see
// BatchHandoff.h): that file runs, not whatever its name holds by now.

#include "BatchHandoff.h"
#include "CommandProcessor.h"
#include "Console.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// The programs hand over "/K <path>" as one argument; a shell hands over two. Both are joined.
std::string joinedArguments(int argc, char** argv) {
    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) joined += ' ';
        joined += argv[i];
    }
    return joined;
}

} // namespace

int main(int argc, char** argv) {
    // Taken before anything runs, so that no program of the batch file sees it.
    const HandedBatch handed = TakeHandedBatch();
    if (handed.kind == HandedBatch::Refused) {
        std::fprintf(stderr, "vndl-cmd: %s; nothing of the batch file runs\n", handed.why.c_str());
        if (OwnsTerminalWindow()) { // the window would close before the user has read it
            std::fputs("Press any key to close this window . . . ", stderr);
            WaitForKey();
        }
        return 1;
    }
    std::string arguments = joinedArguments(argc, argv);
    arguments.erase(0, arguments.find_first_not_of(' '));
    std::string batch;
    if (!arguments.empty()) {
        const bool keep = arguments.size() >= 2 && arguments[0] == '/' &&
                          (arguments[1] == 'K' || arguments[1] == 'k') &&
                          (arguments.size() == 2 || arguments[2] == ' ');
        if (!keep) {
            if (handed.fd >= 0) ::close(handed.fd);
            std::fprintf(stderr, "usage: vndl-cmd [/K batch-file]\n");
            return 2;
        }
        // The rest names the batch file, blanks included.
        batch = arguments.substr(2);
        batch.erase(0, batch.find_first_not_of(' '));
        if (batch.size() >= 2 && batch.front() == '"' && batch.back() == '"')
            batch = batch.substr(1, batch.size() - 2);
        std::replace(batch.begin(), batch.end(), '\\', '/');
    }
    CommandProcessor processor;
    if (batch.empty() && handed.fd >= 0) ::close(handed.fd);
    if (!batch.empty())
        if (const auto exitCode = processor.RunBatch(batch, handed.fd)) return *exitCode;
    return processor.RunInteractive();
}
