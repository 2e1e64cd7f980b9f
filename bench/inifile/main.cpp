// 1,000 WriteString and 1,000 ReadString through TIniFile on one file, against the same through
// QSettings on an INI file with sync() after every write, so that both have every write in the
// file when it returns. Two key sets: the seven keys that VNDL.INI holds, and 1,000 profile keys.
//
// Sync times wander with the disk's load, so each round runs both, in turns (every other round
// QSettings first), and the counters compare the sums over all rounds. Times are per 1,000
// calls; Ratio is TIniFile's total (writes and reads) over QSettings' total.
// The files are made in a fresh folder below the current directory.
//
// OpenStore: opening an existing store of 7 and of 1,000 keys through TIniFile and closing it
// again, which includes SQLite's full integrity check; IntegrityCheck: that check alone on the
// same files, through SQLite directly, so that its share of the open shows.

#include "IniFiles.h"

#include <QSettings>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int Operations = 1000;

// Section and key, made once so that the loops time the settings calls alone.
using Key = std::pair<ShortString, ShortString>;

std::vector<Key> SevenKeys() {
    return {{"General", "COMPORT"},          {"General", "COMSPEED"},
            {"Kantil", "EraseItems"},        {"Kantil", "DeletePrcPdb"},
            {"Kantil", "CloseKantil"},       {"Kantil", "PauseAfterTransfer"},
            {"BackUp", "PauseAfterTransfer"}};
}

std::vector<Key> ThousandKeys() {
    std::vector<Key> keys;
    for (int i = 0; i < Operations; ++i)
        keys.emplace_back("BackUpProfile", ShortString("Profile" + std::to_string(i)));
    return keys;
}

fs::path Folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::current_path() / "inifile-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return fs::path(pattern);
    }();
    return folder;
}

std::string ValueText(int round, int index) {
    return "/home/user/backup/" + std::to_string(round) + "-" + std::to_string(index);
}

struct Times {
    double write = 0; // seconds
    double read = 0;
};

double Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

Times RunIniFile(TIniFile& ini, const std::vector<Key>& keys, int round) {
    std::vector<ShortString> values;
    for (int i = 0; i < Operations; ++i)
        values.emplace_back(ValueText(round, i));
    const ShortString none;
    Times times;
    auto start = Clock::now();
    for (int i = 0; i < Operations; ++i) {
        const Key& key = keys[i % keys.size()];
        ini.WriteString(key.first, key.second, values[i]);
    }
    times.write = Since(start);
    start = Clock::now();
    for (int i = 0; i < Operations; ++i) {
        const Key& key = keys[i % keys.size()];
        benchmark::DoNotOptimize(ini.ReadString(key.first, key.second, none));
    }
    times.read = Since(start);
    return times;
}

Times RunQSettings(QSettings& settings, const std::vector<QString>& names, int round) {
    std::vector<QString> values;
    for (int i = 0; i < Operations; ++i)
        values.push_back(QString::fromStdString(ValueText(round, i)));
    Times times;
    auto start = Clock::now();
    for (int i = 0; i < Operations; ++i) {
        settings.setValue(names[i % names.size()], values[i]);
        settings.sync();
    }
    times.write = Since(start);
    start = Clock::now();
    for (int i = 0; i < Operations; ++i)
        benchmark::DoNotOptimize(settings.value(names[i % names.size()]));
    times.read = Since(start);
    return times;
}

void Settings(benchmark::State& state) {
    const std::vector<Key> keys = state.range(0) == 7 ? SevenKeys() : ThousandKeys();
    const std::string stem = Folder() / ("keys" + std::to_string(keys.size()));
    TIniFile ini(ShortString(stem + ".db"));
    QSettings settings(QString::fromStdString(stem + ".ini"), QSettings::IniFormat);
    std::vector<QString> names;
    for (const Key& key : keys)
        names.push_back(key.first.toQString() + "/" + key.second.toQString());

    Times ini_, qt;
    int round = 0;
    for (auto _ : state) {
        ++round;
        const bool qtFirst = round % 2 == 0;
        Times a, b;
        if (qtFirst) a = RunQSettings(settings, names, round);
        b = RunIniFile(ini, keys, round);
        if (!qtFirst) a = RunQSettings(settings, names, round);
        qt.write += a.write, qt.read += a.read;
        ini_.write += b.write, ini_.read += b.read;
        state.SetIterationTime(b.write + b.read);
    }
    if (settings.status() != QSettings::NoError) state.SkipWithError("QSettings could not write");
    const double ms = 1000.0 / round;
    state.counters["IniWrite_ms"] = ini_.write * ms;
    state.counters["IniRead_ms"] = ini_.read * ms;
    state.counters["QtWrite_ms"] = qt.write * ms;
    state.counters["QtRead_ms"] = qt.read * ms;
    state.counters["Ratio"] = (ini_.write + ini_.read) / (qt.write + qt.read);
}

// A store of keys.size() keys, written once.
std::string StoreOf(const std::vector<Key>& keys) {
    const std::string name = Folder() / ("open" + std::to_string(keys.size()) + ".db");
    TIniFile ini{ShortString(name)};
    for (std::size_t i = 0; i < keys.size(); ++i)
        ini.WriteString(keys[i].first, keys[i].second, ShortString(ValueText(0, int(i))));
    return name;
}

void OpenStore(benchmark::State& state) {
    const std::string name = StoreOf(state.range(0) == 7 ? SevenKeys() : ThousandKeys());
    const ShortString file(name);
    for (auto _ : state) {
        TIniFile ini(file);
        benchmark::DoNotOptimize(ini);
    }
    state.counters["Bytes"] = static_cast<double>(fs::file_size(name));
}

void IntegrityCheck(benchmark::State& state) {
    const std::string name = StoreOf(state.range(0) == 7 ? SevenKeys() : ThousandKeys());
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        state.SkipWithError("cannot open the store");
    for (auto _ : state) {
        if (sqlite3_exec(db, "PRAGMA integrity_check(1)", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("check failed");
    }
    sqlite3_close(db);
}

} // namespace

BENCHMARK(OpenStore)->Arg(7)->Arg(Operations)->Unit(benchmark::kMicrosecond);
BENCHMARK(IntegrityCheck)->Arg(7)->Arg(Operations)->Unit(benchmark::kMicrosecond);

// The benchmark's own time is TIniFile's (1,000 writes and 1,000 reads per iteration).
BENCHMARK(Settings)
    ->Arg(7)
    ->Arg(Operations)
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    return 0;
}
