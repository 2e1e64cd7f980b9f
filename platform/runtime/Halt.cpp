#include "Halt.h"

#include "Session.h"

#include <cstdio>
#include <iostream>
#include <unistd.h>

namespace {
HaltHook& hook() {
    static HaltHook installed;
    return installed;
}
} // namespace

void SetHaltHook(HaltHook newHook) {
    hook() = std::move(newHook);
}

void Halt(int exitCode) {
    if (hook()) {
        hook()(exitCode);
    }
    EndAllSessions();
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ::_exit(exitCode);
}
