// Loading and saving Kantil's list file through the list box's items, as the program does at
// its start and at its end, for lists of 10,000 and 100,000 entries.
#include "Strings.h"
#include "TListBox.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

QTemporaryDir* folder = nullptr;

ShortString ListFile(std::int64_t entries) {
    return ShortString(folder->filePath(QString("list-%1.palm").arg(entries)));
}

// A list file of paths as users keep them, one per line, each ended by CR LF.
void WriteListFile(std::int64_t entries) {
    std::ofstream out(ListFile(entries).toUtf8(), std::ios::binary);
    for (std::int64_t i = 0; i < entries; ++i)
        out << "/home/user/palm/applications/database-" << i << ".pdb\r\n";
}

// As Kantil's form data sets up its list.
void Configure(TListBox& box) {
    box.SetItemHeight(16);
    box.SetHorzScrollBar(true);
}

void LoadListFile(benchmark::State& state) {
    WriteListFile(state.range(0));
    TListBox box(nullptr);
    Configure(box);
    box.Items().LoadFromFile(ListFile(state.range(0))); // the heap grown once, outside the clock
    for (auto _ : state) {
        box.Items().LoadFromFile(ListFile(state.range(0)));
        benchmark::DoNotOptimize(box.Items().Count());
    }
    if (box.Items().Count() != state.range(0)) state.SkipWithError("wrong entry count");
    state.SetComplexityN(state.range(0));
}

void SaveListFile(benchmark::State& state) {
    WriteListFile(state.range(0));
    TListBox box(nullptr);
    Configure(box);
    box.Items().LoadFromFile(ListFile(state.range(0)));
    const ShortString target = ShortString(folder->filePath("saved.palm"));
    for (auto _ : state)
        box.Items().SaveToFile(target);
    state.SetComplexityN(state.range(0));
}

BENCHMARK(LoadListFile)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(SaveListFile)
    ->Arg(10000)
    ->Arg(50000)
    ->Arg(100000)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temp;
    folder = &temp;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
