// Two programs writing one settings file at the same time lose nothing.

#include "Support.h"

#include <string>

namespace {

// Locks on a file are not handed out fairly: a writer may wait until the other has done all its
// writes. Their number keeps that wait well inside the store's few seconds of patience.
constexpr int WritesPerWriter = 100;

std::string KeyName(char writer, int index) {
    return writer + std::to_string(index);
}
std::string ValueOf(char writer, int index) {
    return "/backup/" + KeyName(writer, index);
}

class Concurrency : public ScratchFolder {};

// Both writers start on a file that does not exist yet, at the same moment, so they also race
// to create it.
TEST_F(Concurrency, TwoProcessesWritingAtOnceLoseNothing) {
    const fs::path file = dir / "VNDL.INI";
    int start[2];
    ASSERT_EQ(pipe(start), 0);

    std::vector<pid_t> writers;
    for (char writer : {'a', 'b'}) {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(start[1]);
            char go;
            if (read(start[0], &go, 1) != 0) _exit(10); // waits until the pipe closes
            int failures = 0;
            try {
                TIniFile ini(NameOf(file));
                for (int i = 0; i < WritesPerWriter; ++i) {
                    try {
                        ini.WriteString("BackUpProfile", ShortString(KeyName(writer, i)),
                                        ShortString(ValueOf(writer, i)));
                        ini.ReadString("General", "COMPORT", "COM1"); // reads mixed in
                    } catch (const EIniFileError&) {
                        ++failures;
                    }
                }
            } catch (const EIniFileError&) {
                _exit(11);
            }
            _exit(failures == 0 ? 0 : 12);
        }
        writers.push_back(pid);
    }
    close(start[0]);
    close(start[1]); // both writers go

    for (pid_t pid : writers) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "writer status " << status << " (11: open failed, 12: a write failed)";
    }

    TIniFile ini(NameOf(file));
    TStringList list;
    ini.ReadSection("BackUpProfile", list);
    std::vector<std::string> fromA, fromB;
    for (const std::string& name : Names(list))
        (name[0] == 'a' ? fromA : fromB).push_back(name);
    std::vector<std::string> expectedA, expectedB;
    for (int i = 0; i < WritesPerWriter; ++i) {
        expectedA.push_back(KeyName('a', i));
        expectedB.push_back(KeyName('b', i));
        EXPECT_EQ(ini.ReadString("BackUpProfile", ShortString(KeyName('a', i)), "").bytes(),
                  ValueOf('a', i));
        EXPECT_EQ(ini.ReadString("BackUpProfile", ShortString(KeyName('b', i)), "").bytes(),
                  ValueOf('b', i));
    }
    // Each writer's keys are listed in the order that writer wrote them.
    EXPECT_EQ(fromA, expectedA);
    EXPECT_EQ(fromB, expectedB);
}

} // namespace
