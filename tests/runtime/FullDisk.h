#pragma once
// A folder that is full: in a child process, the folder becomes a small file system of its own
// (a tmpfs in a private mount namespace), already full, that holds one kept file as it was. What
// the child writes there fails for want of space; afterwards the kept file's content is brought
// back out to the folder beneath. Needs the right to mount; a child that has none says so.

#include "TestDir.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// The child's exit code when this machine does not let the case be set up.
inline constexpr int CannotSetUp = 200;

// Runs body in a child process of its own and gives its exit code.
inline int RunInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// In the child: the folder becomes a full file system that holds the kept file's content.
inline bool FillFolder(const std::string& folder, const std::string& kept) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    const std::string old = ReadAll(folder + "/" + kept);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k") != 0) return false;
    std::ofstream(folder + "/" + kept, std::ios::binary) << old;
    std::ofstream filler(folder + "/filler", std::ios::binary);
    const std::string block(4096, 'f');
    for (int i = 0; i < 16 && filler; ++i)
        filler << block << std::flush;
    return true;
}

// In the child, after the write: what the full file system held of the kept file goes to the
// folder beneath, where the test reads it.
inline void EmptyFolder(const std::string& folder, const std::string& kept) {
    const std::string held = ReadAll(folder + "/" + kept);
    ::umount(folder.c_str());
    std::ofstream(folder + "/" + kept, std::ios::binary) << held;
}
