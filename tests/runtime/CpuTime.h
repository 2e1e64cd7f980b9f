#pragma once
// The CPU time the calling thread has used so far, user and system together: what a program's
// event loop costs the machine while it should be idle. Helper threads of the toolkit (the
// folder reader of a file dialog, which works on under a loaded machine) are not counted.

#include <chrono>
#include <sys/resource.h>

inline std::chrono::microseconds CpuTimeUsed() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    const auto micros = [](const timeval& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::microseconds(t.tv_usec);
    };
    return micros(usage.ru_utime) + micros(usage.ru_stime);
}
