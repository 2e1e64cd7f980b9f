#include "Halt.h"

#include "Session.h"

#include <cstdio>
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
    // The standard streams write through stdio (they are never unsynchronised here), so this
    // flushes them too; <iostream> stays out, its static set-up costs every program's start.
    std::fflush(nullptr);
    ::_exit(exitCode);
}
