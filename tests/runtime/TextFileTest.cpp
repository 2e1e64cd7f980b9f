/*
 * Drives the TextFile routines on real files in a per-test directory. A TextFile is first named
 * with AssignFile, then opened for reading or created for writing, used, and closed. Writing
 * stores code page 850 bytes with CR LF line ends. Reading ends a line at CR, LF or CR LF and cuts
 * it at 255 bytes. Nothing throws: a failure leaves an errno code that LastIoError returns once
 * and then clears, and the file's handle stays -1.
 */
#include "TextFile.h"
#include "TestDir.h"

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <vector>

namespace {

class TextFileTest : public ::testing::Test {
protected:
    // Called only to clear a code an earlier test may have left, since the recorded code outlives
    // any one TextFile.
    void SetUp() override { LastIoError(); }
    // Builds the absolute name under the test directory as the ShortString that AssignFile takes.
    ShortString name(const std::string& file) const { return ShortString(dir.file(file)); }
    TestDir dir;
};

TEST_F(TextFileTest, WritesBytesAsTheyAreWithCrLf) {
    TextFile file;
    AssignFile(file, name("out.cmd"));
    CreateFile(file);
    WriteText(file, "@ECHO OFF");
    WriteLineEnd(file);
    // The UTF-8 'Ü' reaches the file as its single code page 850 byte.
    WriteText(file, "ECHO Übertragung");
    WriteLineEnd(file);
    CloseFile(file);
    EXPECT_EQ(LastIoError(), 0);
    // Each WriteLineEnd gives CR LF, and nothing follows the last one.
    EXPECT_EQ(ReadAll(dir.file("out.cmd")), "@ECHO OFF\r\nECHO \x9a"
                                            "bertragung\r\n");
}

TEST_F(TextFileTest, CreateFileEmptiesAnExistingFile) {
    dir.write("old.cmd", "a much longer older content\r\n");
    TextFile file;
    AssignFile(file, name("old.cmd"));
    CreateFile(file);
    WriteText(file, "new");
    CloseFile(file);
    EXPECT_EQ(LastIoError(), 0);
    // The longer old content is gone entirely, not just overwritten at its start.
    EXPECT_EQ(ReadAll(dir.file("old.cmd")), "new");
}

TEST_F(TextFileTest, BackslashesInNamesSeparateDirectories) {
    std::filesystem::create_directory(dir.file("sub"));
    dir.write("sub/Übung.txt", "x");
    TextFile file;
    // The name is built with backslashes and a UTF-8 umlaut. OpenFile must still find the file
    // that was written with '/' separators.
    AssignFile(file, ShortString(dir.path() + "\\sub\\Übung.txt"));
    // The second argument is the record size in bytes; 1 makes OpenFileSize count bytes.
    OpenFile(file, 1);
    EXPECT_EQ(LastIoError(), 0);
    EXPECT_EQ(ReadText(file), ShortString("x"));
    CloseFile(file);
}

// OpenFileSize gives whole records only: the byte count divided by the record size, rounded down.
// For example, 10 bytes in 4-byte records give 2.
struct SizeCase {
    std::size_t bytes;
    int recordSize;
    std::int32_t records;
};

class OpenFileSizeTest : public TextFileTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(OpenFileSizeTest, CountsWholeRecords) {
    const SizeCase c = GetParam();
    dir.write("data", std::string(c.bytes, 'z'));
    TextFile file;
    AssignFile(file, name("data"));
    OpenFile(file, c.recordSize);
    EXPECT_EQ(OpenFileSize(file), c.records);
    CloseFile(file);
    EXPECT_EQ(LastIoError(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, OpenFileSizeTest,
                         ::testing::Values(SizeCase{0, 1, 0}, SizeCase{1, 1, 1},
                                           SizeCase{70000, 1, 70000}, SizeCase{10, 4, 2}));

// Reading: what each pair of ReadText and ReadLineEnd gives, until the end and one step past it.
struct ReadCase {
    // label names the generated test. lines holds what each ReadText returns, with one ReadLineEnd
    // after each read.
    const char* label;
    std::string content;
    std::vector<std::string> lines;
};

class ReadLinesTest : public TextFileTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadLinesTest, EachLineUpToItsEnd) {
    const ReadCase& c = GetParam();
    dir.write("in.txt", c.content);
    TextFile file;
    AssignFile(file, name("in.txt"));
    OpenFile(file, 1);
    std::vector<std::string> lines;
    // Reads exactly as many lines as expected; the read after the loop checks the end of the file.
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        lines.push_back(ReadText(file).bytes());
        ReadLineEnd(file);
    }
    EXPECT_EQ(lines, c.lines);
    // At the end of the file ReadText returns empty and records no error, as the final LastIoError
    // check confirms.
    EXPECT_EQ(ReadText(file).bytes(), "") << "past the end";
    CloseFile(file);
    EXPECT_EQ(LastIoError(), 0);
}

// CR LF is one end, but LF then CR is two, which gives an empty middle line. A line over 255 bytes
// is cut, and ReadLineEnd skips the rest of it. With 4095 'a', the CR is byte 4096 and the LF
// follows it, so a 4096-byte read would split the pair; it must still count as one end. An empty
// file gives no lines.
INSTANTIATE_TEST_SUITE_P(
    Ends, ReadLinesTest,
    ::testing::Values(
        ReadCase{"CrLf", "one\r\ntwo\r\n", {"one", "two"}},
        ReadCase{"LoneCr", "one\rtwo", {"one", "two"}},
        ReadCase{"LoneLf", "one\ntwo\n", {"one", "two"}},
        ReadCase{"LfCrIsTwoEnds", "one\n\rtwo", {"one", "", "two"}},
        ReadCase{"CrCrLf", "one\r\r\ntwo", {"one", "", "two"}},
        ReadCase{"EmptyLines", "\r\n\n\r", {"", "", ""}},
        ReadCase{"LastLineWithoutEnd", "a\r\nlast", {"a", "last"}},
        ReadCase{"LongLineCutAndRestSkipped",
                 std::string(300, 'L') + "\r\nnext",
                 {std::string(255, 'L'), "next"}},
        ReadCase{"ExactlyMaxLength", std::string(255, 'M') + "\nn", {std::string(255, 'M'), "n"}},
        ReadCase{"CodePage850Bytes", "\x9a\x81\r\n", {"\x9a\x81"}},
        ReadCase{
            "CrLfAcrossReadChunk", std::string(4095, 'a') + "\r\nb", {std::string(255, 'a'), "b"}},
        ReadCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TextFileTest, ReadTextWithoutLineEndGoesOnInTheSameLine) {
    dir.write("in.txt", std::string(300, 'a') + "\r\nb");
    TextFile file;
    AssignFile(file, name("in.txt"));
    OpenFile(file, 1);
    // The first read stops at 255 bytes and leaves the rest of the line unread.
    EXPECT_EQ(ReadText(file).length(), 255u);
    // Without ReadLineEnd, the next read continues in the same line: 300 - 255 = 45 bytes.
    EXPECT_EQ(ReadText(file).bytes(), std::string(45, 'a'));
    // ReadText never crosses a line end. It keeps returning empty until ReadLineEnd moves past the
    // CR LF.
    EXPECT_EQ(ReadText(file).bytes(), "") << "stands before the line end";
    ReadLineEnd(file);
    EXPECT_EQ(ReadText(file).bytes(), "b");
    CloseFile(file);
    EXPECT_EQ(LastIoError(), 0);
}

// Failures: the operation raises nothing, records the code, and LastIoError clears it.
enum class Step { Open, Create, Delete, WriteUnopened, ReadUnopened, CloseUnopened, SizeUnopened };

struct FailureCase {
    const char* label;
    Step step;
    std::string name; // relative to the test directory; "" for the empty name
    // The errno value that the first LastIoError must return after the step.
    int code;
};

class FailureTest : public TextFileTest, public ::testing::WithParamInterface<FailureCase> {
protected:
    // Makes a read-only file, a directory and a plain file. After every case the read-only file
    // must still exist with its content unchanged.
    void SetUp() override {
        TextFileTest::SetUp();
        dir.write("readonly.txt", "keep");
        ::chmod(dir.file("readonly.txt").c_str(), 0444);
        std::filesystem::create_directory(dir.file("folder"));
        dir.write("plain.txt", "plain");
    }
};

TEST_P(FailureTest, RecordsTheCodeOnce) {
    const FailureCase& c = GetParam();
    TextFile file;
    // An empty ShortString stands for the empty name. name("") would instead give the test
    // directory followed by '/', which names the directory itself.
    AssignFile(file, c.name.empty() ? ShortString() : name(c.name));
    switch (c.step) {
    case Step::Open:
        OpenFile(file, 1);
        break;
    case Step::Create:
        CreateFile(file);
        break;
    case Step::Delete:
        DeleteFile(file);
        break;
    case Step::WriteUnopened:
        WriteText(file, "x");
        break;
    case Step::ReadUnopened:
        EXPECT_EQ(ReadText(file).bytes(), "");
        break;
    case Step::CloseUnopened:
        CloseFile(file);
        break;
    case Step::SizeUnopened:
        EXPECT_EQ(OpenFileSize(file), -1);
        break;
    }
    EXPECT_EQ(LastIoError(), c.code);
    EXPECT_EQ(LastIoError(), 0) << "cleared by the first query";
    // Whatever failed, the TextFile keeps no open handle.
    EXPECT_EQ(file.handle, -1);
    // No step, including Create or Delete on other names, may touch the read-only file.
    EXPECT_EQ(ReadAll(dir.file("readonly.txt")), "keep");
    EXPECT_TRUE(std::filesystem::exists(dir.file("readonly.txt")));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailureTest,
    ::testing::Values(FailureCase{"OpenMissing", Step::Open, "missing.txt", ENOENT},
                      FailureCase{"OpenReadOnly", Step::Open, "readonly.txt", EACCES},
                      FailureCase{"OpenDirectory", Step::Open, "folder", EISDIR},
                      FailureCase{"OpenEmptyName", Step::Open, "", ENOENT},
                      FailureCase{"CreateInMissingFolder", Step::Create, "nowhere/x.cmd", ENOENT},
                      FailureCase{"CreateOverReadOnly", Step::Create, "readonly.txt", EACCES},
                      FailureCase{"CreateEmptyName", Step::Create, "", ENOENT},
                      FailureCase{"DeleteMissing", Step::Delete, "missing.txt", ENOENT},
                      FailureCase{"DeleteReadOnly", Step::Delete, "readonly.txt", EACCES},
                      FailureCase{"DeleteDirectory", Step::Delete, "folder", EISDIR},
                      FailureCase{"WriteUnopened", Step::WriteUnopened, "plain.txt", EBADF},
                      FailureCase{"ReadUnopened", Step::ReadUnopened, "plain.txt", EBADF},
                      FailureCase{"CloseUnopened", Step::CloseUnopened, "plain.txt", EBADF},
                      FailureCase{"SizeUnopened", Step::SizeUnopened, "plain.txt", EBADF}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TextFileTest, DeleteRemovesAWritableFile) {
    dir.write("gone.txt", "x");
    TextFile file;
    AssignFile(file, name("gone.txt"));
    DeleteFile(file);
    EXPECT_EQ(LastIoError(), 0);
    // A writable file is removed, unlike the DeleteReadOnly case.
    EXPECT_FALSE(std::filesystem::exists(dir.file("gone.txt")));
}

TEST_F(TextFileTest, ReadingAFileCreatedForWritingIsRecorded) {
    dir.write("out.txt", "old");
    TextFile file;
    AssignFile(file, name("out.txt"));
    CreateFile(file);
    // A file created for writing serves no reads: ReadText returns empty and records EBADF, yet
    // CloseFile still closes it without error.
    EXPECT_EQ(ReadText(file).bytes(), "");
    EXPECT_EQ(LastIoError(), EBADF);
    CloseFile(file);
    EXPECT_EQ(LastIoError(), 0);
}

} // namespace
