#pragma once
// The CPU time this process has used so far, user and system together: what a program costs the
// machine while it should be idle.

#include <chrono>
#include <sys/resource.h>

inline std::chrono::microseconds CpuTimeUsed() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto micros = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return micros(usage.ru_utime) + micros(usage.ru_stime);
}
