// The waiting start of a session against the plainest way to run a program and wait for it.
#include "Session.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// SessionStartFlag on and AsyncStartFlag off select the waiting start; EndAllSessions runs after
// the loop, so the clean-up stays out of the timing.
void RunProgramWaiting(benchmark::State& state) {
    SessionStartFlag = true;
    AsyncStartFlag = false;
    for (auto _ : state)
        benchmark::DoNotOptimize(RunProgram("/bin/true", ""));
    EndAllSessions();
}

void ForkExecWaitpid(benchmark::State& state) {
    for (auto _ : state) {
        const pid_t pid = ::fork();
        // In the child, exec replaces the process, so _exit(127) is reached only when exec fails;
        // it also skips the atexit handlers and stdio buffers copied from the parent.
        if (pid == 0) {
            ::execl("/bin/true", "true", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        benchmark::DoNotOptimize(status);
    }
}

} // namespace

// Wall time, because the child's run does not count as this process's CPU time.
BENCHMARK(ForkExecWaitpid)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(RunProgramWaiting)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    ::setenv("VNDL_TERMINAL", "none", 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
