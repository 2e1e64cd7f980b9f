// A small program that starts sessions and ends in the ways a program of the suite ends, so that
// tests can see what is left of its sessions afterwards.
//   session_probe leave SCRIPT PIDFILE   start SCRIPT, wait until PIDFILE is written, return
//   session_probe halt SCRIPT PIDFILE    the same, then print a line and Halt(5)
//   session_probe empty ARGUMENTS        waiting start of the empty program name, print result
#include "Halt.h"
#include "Session.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

namespace {

void waitForFile(const char* path) {
    std::error_code error;
    while (std::filesystem::file_size(path, error) == 0 || error)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const std::string mode = argv[1];
    SessionStartFlag = true;
    if (mode == "empty") {
        AsyncStartFlag = false;
        std::printf("%u\n", RunProgram("", argv[2]));
        return 0;
    }
    if (argc < 4) return 2;
    AsyncStartFlag = true;
    if (RunProgram(argv[2], "") == 0) return 3;
    waitForFile(argv[3]);
    if (mode == "halt") {
        std::printf("before halt\n");
        Halt(5);
    }
    return 0;
}
