#pragma once
// Shared helpers of the settings-file tests: a scratch folder per test, lists and files as
// plain data, and running a piece of a test in a child process.

#include "IniFiles.h"
#include "Strings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

inline TStringList ListOf(std::initializer_list<const char*> names) {
    TStringList list;
    for (const char* name : names)
        list.Add(name);
    return list;
}

inline std::vector<std::string> Names(const TStrings& list) {
    std::vector<std::string> names;
    for (int i = 0; i < list.Count(); ++i)
        names.push_back(list[i].bytes());
    return names;
}

inline std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Runs body in a forked child and gives its exit code (128 + signal when it was killed). The
// child ends with _exit: it releases nothing, as a program killed after a write would.
inline int RunInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        int code = 100;
        try {
            code = body();
        } catch (...) {
            code = 101;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A fresh folder per test, removed afterwards; the current directory is restored.
class ScratchFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vndl-profile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        startDir = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(startDir);
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(dir, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(dir, ignored);
    }
    // A path in the programs' own form (CP850 bytes) for a file in the scratch folder.
    ShortString NameOf(const fs::path& file) const { return ShortString(file.string()); }

    fs::path dir;
    fs::path startDir;
};

// Every entry below a folder with its bytes, to show that nothing was changed or left behind.
inline std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ignored))
        entries[entry.path().string()] =
            entry.is_directory() ? std::string("<folder>") : FileBytes(entry.path());
    return entries;
}
