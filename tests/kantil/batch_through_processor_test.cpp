// The install batch file run by the real command processor (vndl-cmd): whatever a file name
// holds, it reaches the tool as exactly one argument, unchanged. A stand-in "pilot-xfer" in the
// program directory records the arguments it gets.

#include "CommandLine.h"
#include "InstallBatch.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char* RecordingTool = R"(#!/bin/sh
for a in "$@"; do printf '%s\n--\n' "$a"; done > received
)";

struct NamesCase {
    const char* label;
    std::vector<std::string> names; // UTF-8
};

std::ostream& operator<<(std::ostream& os, const NamesCase& c) {
    return os << c.label;
}

class BatchThroughProcessorTest : public testing::TestWithParam<NamesCase> {};

TEST_P(BatchThroughProcessorTest, EachNameReachesTheToolAsOneArgument) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string dir = temp.path().toStdString();
    const std::string tool = dir + "/pilot-xfer";
    std::ofstream(tool) << RecordingTool;
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    setenv("COMSPEC", VNDL_CMD_PATH, 1);
    ProgramDir = ShortString(dir + "\\");

    InstallArgs = "";
    for (const std::string& name : GetParam().names)
        ASSERT_TRUE(AppendInstallEntry(InstallArgs, ShortString(name)));
    ASSERT_EQ(RunInstallBatch(), InstallBatchResult::Finished);

    std::string expected = "COM1\n--\n-i\n--\n";
    for (const std::string& name : GetParam().names)
        expected += name + "\n--\n";
    std::ifstream in(dir + "/received", std::ios::binary);
    std::ostringstream received;
    received << in.rdbuf();
    EXPECT_EQ(received.str(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchThroughProcessorTest,
    testing::Values(NamesCase{"ordinary", {"/home/u/a.prc", "/home/u/b.pdb"}},
                    NamesCase{"blanks", {"/home/u/my  app .prc", " lead.pdb"}},
                    NamesCase{"double quotes", {R"(/x/a"b.prc)", R"(")", R"(/x/"" two.pdb)"}},
                    NamesCase{"command characters",
                              {"/x/a & del b.prc", "/x/a > out.prc", "/x/a | b.pdb"}},
                    NamesCase{"variables and input", {"/x/%PATH%.prc", "/x/<in.pdb"}},
                    NamesCase{"a name closing its quote", {R"(/x/a" & EXIT & ".prc)"}},
                    NamesCase{"umlauts", {"/x/Übung für Käse.prc"}}));

// Another Kantil writes the batch file's name anew after this one started its session and before
// that session has read it: the session still runs the install it was started for.
TEST(SessionOfItsOwn, RunsTheFileWrittenForIt) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string dir = temp.path().toStdString();
    const std::string tool = dir + "/pilot-xfer";
    std::ofstream(tool) << RecordingTool;
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    // The command processor's start, slow enough for the other Kantil: it replaces the file at
    // the name, as every batch write does, then vndl-cmd starts.
    const std::string start = dir + "/late-start.sh";
    std::ofstream(start) << "#!/bin/sh\n"
                            "printf 'CD "
                         << dir
                         << "\\r\\npilot-xfer.exe COM1 -i  \"/other.prc\"\\r\\nEXIT\\r\\n' > '"
                         << dir << "/other.part'\nmv '" << dir << "/other.part' '" << dir
                         << "/$tmpktl$.cmd'\n"
                         << "exec " VNDL_CMD_PATH " \"$@\"\n";
    std::filesystem::permissions(start, std::filesystem::perms::owner_all);
    setenv("COMSPEC", start.c_str(), 1);
    ProgramDir = ShortString(dir + "\\");
    InstallArgs = R"( "/mine.prc")";

    ASSERT_EQ(RunInstallBatch(), InstallBatchResult::Finished);

    std::ifstream in(dir + "/received", std::ios::binary);
    std::ostringstream received;
    received << in.rdbuf();
    EXPECT_EQ(received.str(), "COM1\n--\n-i\n--\n/mine.prc\n--\n");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("VNDL_TERMINAL", "none");
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
