// 1,000 ReadString and 1,000 WriteString through TIniFile on one file, against the same through
// QSettings on an INI file with sync() after every write, so that both have every write in the
// file when it returns. Two key sets: the seven keys that VNDL.INI holds, and 1,000 profile keys.
// The files are made in a fresh folder below the current directory.

#include "IniFiles.h"

#include <QSettings>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int Operations = 1000;

// section and key, made once so that the loops time the settings calls alone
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

// The values of one round, made before the round's timing starts.
std::vector<ShortString> Values(int round) {
    std::vector<ShortString> values;
    for (int i = 0; i < Operations; ++i)
        values.emplace_back(ValueText(round, i));
    return values;
}

std::vector<QString> QValues(int round) {
    std::vector<QString> values;
    for (int i = 0; i < Operations; ++i)
        values.push_back(QString::fromStdString(ValueText(round, i)));
    return values;
}

const std::vector<Key>& KeysOf(const benchmark::State& state) {
    static const std::vector<Key> seven = SevenKeys(), thousand = ThousandKeys();
    return state.range(0) == 7 ? seven : thousand;
}

void IniFileWrite(benchmark::State& state) {
    const auto& keys = KeysOf(state);
    const fs::path file = Folder() / ("write-" + std::to_string(keys.size()) + ".db");
    TIniFile ini(ShortString(file.string()));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto values = Values(++round);
        state.ResumeTiming();
        for (int i = 0; i < Operations; ++i) {
            const Key& key = keys[i % keys.size()];
            ini.WriteString(key.first, key.second, values[i]);
        }
    }
}

void IniFileRead(benchmark::State& state) {
    const auto& keys = KeysOf(state);
    const fs::path file = Folder() / ("read-" + std::to_string(keys.size()) + ".db");
    TIniFile ini(ShortString(file.string()));
    const auto values = Values(0);
    for (std::size_t i = 0; i < keys.size(); ++i)
        ini.WriteString(keys[i].first, keys[i].second, values[i]);
    const ShortString none;
    for (auto _ : state)
        for (int i = 0; i < Operations; ++i) {
            const Key& key = keys[i % keys.size()];
            benchmark::DoNotOptimize(ini.ReadString(key.first, key.second, none));
        }
}

std::vector<QString> SettingsKeys(const std::vector<Key>& keys) {
    std::vector<QString> names;
    for (const Key& key : keys)
        names.push_back(key.first.toQString() + "/" + key.second.toQString());
    return names;
}

void QSettingsWrite(benchmark::State& state) {
    const auto& keys = KeysOf(state);
    const fs::path file = Folder() / ("write-" + std::to_string(keys.size()) + ".ini");
    QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
    const auto names = SettingsKeys(keys);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto values = QValues(++round);
        state.ResumeTiming();
        for (int i = 0; i < Operations; ++i) {
            settings.setValue(names[i % names.size()], values[i]);
            settings.sync();
        }
    }
    if (settings.status() != QSettings::NoError) state.SkipWithError("QSettings could not write");
}

void QSettingsRead(benchmark::State& state) {
    const auto& keys = KeysOf(state);
    const fs::path file = Folder() / ("read-" + std::to_string(keys.size()) + ".ini");
    QSettings settings(QString::fromStdString(file.string()), QSettings::IniFormat);
    const auto names = SettingsKeys(keys);
    const auto values = QValues(0);
    for (std::size_t i = 0; i < names.size(); ++i)
        settings.setValue(names[i], values[i]);
    settings.sync();
    for (auto _ : state)
        for (int i = 0; i < Operations; ++i)
            benchmark::DoNotOptimize(settings.value(names[i % names.size()]));
}

} // namespace

BENCHMARK(IniFileWrite)->Arg(7)->Arg(Operations)->Unit(benchmark::kMillisecond);
BENCHMARK(QSettingsWrite)->Arg(7)->Arg(Operations)->Unit(benchmark::kMillisecond);
BENCHMARK(IniFileRead)->Arg(7)->Arg(Operations)->Unit(benchmark::kMillisecond);
BENCHMARK(QSettingsRead)->Arg(7)->Arg(Operations)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(Folder(), ignored);
    return 0;
}
