#include "CommandProcessor.h"

#include "Console.h"
#include "Cp850.h"
#include "LineScanner.h"
#include "ProgramRunner.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <unistd.h>

namespace {

// Error levels: a program's own exit code, or one of these.
constexpr int kRefused = 1;
constexpr int kNotStarted = 126;
constexpr int kNotFound = 127;

class ProgramNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DirectoryNotChanged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string trimLeft(const std::string& text) {
    const auto first = std::find_if_not(text.begin(), text.end(), isBlank);
    return std::string(first, text.end());
}

std::string trimRight(std::string text) {
    while (!text.empty() && isBlank(text.back()))
        text.pop_back();
    return text;
}

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The programs write paths in their own style, where '\' separates like '/'.
std::string systemPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

bool isNul(const std::string& target) {
    return upper(target) == "NUL";
}

std::string currentDirectory() {
    std::string buffer(4096, '\0');
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) return "?";
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

void writeOut(const std::string& text) {
    const std::string shown = ForUser(text);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fflush(stdout);
}

void writeError(const std::string& text) {
    std::fflush(stdout);
    const std::string shown = ForUser(text);
    std::fwrite(shown.data(), 1, shown.size(), stderr);
    std::fflush(stderr);
}

// The file a "> file" names, or nothing without one.
std::unique_ptr<OutputFile> outputFile(const std::optional<std::string>& output) {
    if (!output) return nullptr;
    return std::make_unique<OutputFile>(systemPath(*output), isNul(*output));
}

// Text of ECHO or PAUSE, to standard output or to the file a "> file" names ("nul": nowhere).
void writeTo(const std::optional<std::string>& output, const std::string& text) {
    if (!output) return writeOut(text);
    if (isNul(*output)) return;
    try {
        const std::unique_ptr<OutputFile> file = outputFile(output);
        const std::string shown = ForUser(text);
        for (std::string_view rest = shown; !rest.empty();) {
            const ssize_t put = ::write(file->Fd(), rest.data(), rest.size());
            if (put < 0 && errno == EINTR) continue;
            if (put < 0)
                throw OutputNotOpened("cannot write '" + systemPath(*output) +
                                      "': " + std::strerror(errno));
            rest.remove_prefix(static_cast<std::size_t>(put));
        }
        file->Commit();
    } catch (const OutputNotOpened& notWritten) {
        throw LineRefused(notWritten.what());
    }
}

enum class BatchRead { Read, Unreadable, TooLarge };

// Reads the file whole from its start, at most limit bytes, and closes it; Unreadable with errno
// set (a directory included). fd is the file open, or -1 to open path.
BatchRead readFile(const std::string& path, int fd, std::string& bytes, std::size_t limit) {
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return BatchRead::Unreadable;
    char buffer[65536];
    ssize_t n = 0;
    // From its start whatever the offset: a handed file shares it with its writer.
    while (bytes.size() <= limit &&
           ((n = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()))) > 0 ||
            (n < 0 && errno == EINTR)))
        if (n > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    const int error = errno;
    ::close(fd);
    errno = error;
    if (bytes.size() > limit) return BatchRead::TooLarge;
    return n == 0 ? BatchRead::Read : BatchRead::Unreadable;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        if (lines.back().ends_with('\r')) lines.back().pop_back();
        start = end + 1;
    }
    return lines;
}

bool isText(const std::string& line) {
    try {
        CheckLineIsText(line);
        return true;
    } catch (const LineRefused&) {
        return false;
    }
}

} // namespace

std::optional<int> CommandProcessor::RunBatch(const std::string& path, int handed) {
    // Read whole and closed before the first line runs: the programs it starts inherit no
    // handle of it, and a batch file rewritten meanwhile cannot mix two versions.
    std::string bytes;
    const BatchRead read = readFile(path, handed, bytes, kMaxBatchSize);
    if (read != BatchRead::Read) {
        const std::string why = read == BatchRead::TooLarge
                                    ? "it is larger than " + std::to_string(kMaxBatchSize) +
                                          " bytes; nothing of it runs"
                                    : std::string(std::strerror(errno));
        writeError("vndl-cmd: cannot read the batch file '" + path + "': " + why + "\n");
        errorLevel_ = kRefused;
        return std::nullopt;
    }
    inBatch_ = true;
    const std::vector<std::string> lines = splitLines(bytes);
    const std::vector<Tail> tails = TailsOf(lines);
    Where where{path, 0, true};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        where.line = static_cast<int>(i) + 1;
        try {
            CheckLineIsText(lines[i]);
        } catch (const LineRefused& refused) {
            // What the line meant is unknown: it may have been the CD that later lines expect.
            errorLevel_ = kRefused;
            Complain(where,
                     std::string(refused.what()) +
                         "; the rest of the batch file is skipped, so that nothing runs in the "
                         "wrong place",
                     Cp850ToUtf8(lines[i]));
            return std::nullopt;
        }
        const Tail& tail = tails[i + 1];
        // In a window of its own the session must learn how the call ended (see ExitBatch).
        lastCall_ = !ownsWindow_ && tail.onlyExit && (tail.quiet || !echoOn_);
        const Outcome outcome = RunLine(Cp850ToUtf8(lines[i]), where);
        lastCall_ = false;
        if (outcome == Outcome::Exit) return ExitBatch();
        if (outcome == Outcome::StopBatch) return std::nullopt;
    }
    return std::nullopt;
}

// Built from the last line back, in one pass. A line that is shown (ECHO on, no '@') after a
// program's output keeps that program from ending the session; ECHO itself cannot change between
// a program and the lines counted here, since none of them is an ECHO.
std::vector<CommandProcessor::Tail>
CommandProcessor::TailsOf(const std::vector<std::string>& lines) {
    std::vector<Tail> tails(lines.size() + 1); // tails[i]: what follows from line i on
    for (std::size_t i = lines.size(); i-- > 0;) {
        std::string command = trimLeft(lines[i]);
        const bool quiet = !command.empty() && command.front() == '@';
        if (quiet) command = trimLeft(command.substr(1));
        const Tail& next = tails[i + 1];
        if (command.empty()) {
            tails[i] = next;
            continue;
        }
        if (!isText(lines[i])) continue; // refused when it is reached: nothing follows
        const std::size_t end =
            std::find_if(command.begin(), command.end(), isBlank) - command.begin();
        const std::string word = upper(command.substr(0, end));
        if (word == "REM")
            tails[i] = {next.onlyExit, next.quiet && quiet};
        else if (word == "EXIT" && trimRight(trimLeft(command.substr(end))).empty())
            tails[i] = {true, quiet};
    }
    return tails;
}

int CommandProcessor::RunInteractive() {
    Where where{"input", 0, false};
    for (;;) {
        if (InputIsTerminal()) writeOut(currentDirectory() + ">");
        std::string line;
        const InputLine read = ReadInputLine(line, kMaxLineLength);
        if (read == InputLine::End) return errorLevel_;
        ++where.line;
        try {
            if (read == InputLine::TooLong)
                throw LineRefused("the line is longer than " + std::to_string(kMaxLineLength) +
                                  " bytes");
            CheckLineIsText(line);
        } catch (const LineRefused& refused) {
            errorLevel_ = kRefused;
            Complain(where, refused.what(), line);
            continue;
        }
        if (RunLine(line, where) == Outcome::Exit) return exitCode_;
    }
}

CommandProcessor::Outcome CommandProcessor::RunLine(const std::string& line, const Where& where) {
    std::string command = trimLeft(line);
    if (command.empty()) return Outcome::Next;
    const bool quiet = command.front() == '@';
    if (quiet) command = trimLeft(command.substr(1));
    // Typed commands are on the screen already; batch lines are shown while ECHO is on.
    if (echoOn_ && !quiet && where.batch) writeOut(currentDirectory() + ">" + command + "\n");
    if (command.empty()) return Outcome::Next;
    try {
        return Dispatch(command);
    } catch (const LineRefused& refused) {
        errorLevel_ = kRefused;
        Complain(where, refused.what(), line);
    } catch (const OutputNotOpened& notOpened) {
        errorLevel_ = kRefused;
        Complain(where, notOpened.what(), line);
        NoteFailure(notOpened.what());
    } catch (const ProgramNotFound& notFound) {
        errorLevel_ = kNotFound;
        Complain(where, notFound.what(), line);
        NoteFailure(notFound.what());
    } catch (const ProgramNotStarted& notStarted) {
        errorLevel_ = kNotStarted;
        Complain(where, notStarted.what(), line);
        NoteFailure(notStarted.what());
    } catch (const DirectoryNotChanged& notChanged) {
        // Later lines expect that directory: a tool started elsewhere could act on the wrong files.
        errorLevel_ = kRefused;
        Complain(where,
                 std::string(notChanged.what()) +
                     (where.batch
                          ? "; the rest of the batch file is skipped, so that nothing runs in "
                            "the wrong directory"
                          : ""),
                 line);
        if (where.batch) return Outcome::StopBatch;
    }
    return Outcome::Next;
}

CommandProcessor::Outcome CommandProcessor::Dispatch(const std::string& command) {
    const std::size_t end = std::find_if(command.begin(), command.end(), isBlank) - command.begin();
    const std::string word = upper(command.substr(0, end));
    // ECHO and its text are separated by one blank; further blanks are part of the text.
    const std::string text = end < command.size() ? command.substr(end + 1) : std::string();
    const std::string arguments = trimLeft(text);

    if (word.rfind("ECHO.", 0) == 0) {
        const ScannedText scanned = ScanRedirection(command.substr(5));
        writeTo(scanned.output, scanned.body + "\n");
        return Outcome::Next;
    }
    if (word == "REM") return Outcome::Next;
    if (word == "ECHO") return Echo(text), Outcome::Next;
    if (word == "SET") return Set(arguments), Outcome::Next;
    if (word == "CD") return ChangeDirectory(arguments), Outcome::Next;
    if (word == "PAUSE") return Pause(arguments), Outcome::Next;
    if (word == "EXIT") return Exit(arguments);
    CallProgram(command);
    return Outcome::Next;
}

void CommandProcessor::Echo(const std::string& arguments) {
    const ScannedText scanned = ScanRedirection(arguments);
    const std::string state = upper(trimRight(trimLeft(scanned.body)));
    if (state == "ON" || state == "OFF") {
        echoOn_ = state == "ON";
        return;
    }
    if (state.empty()) return writeTo(scanned.output, echoOn_ ? "ECHO is on.\n" : "ECHO is off.\n");
    writeTo(scanned.output, scanned.body + "\n");
}

void CommandProcessor::Set(const std::string& arguments) {
    const ScannedText scanned = ScanRedirection(arguments);
    if (scanned.output) throw LineRefused("SET cannot be redirected");
    const std::size_t equals = scanned.body.find('=');
    if (equals == std::string::npos || equals == 0)
        throw LineRefused("SET needs a name, '=' and a value (SET NAME=value)");
    const std::string name = scanned.body.substr(0, equals);
    const std::string value = scanned.body.substr(equals + 1);
    // As in the command processors the batch files were written for: an empty value removes it.
    if (value.empty())
        ::unsetenv(name.c_str());
    else
        ::setenv(name.c_str(), value.c_str(), 1);
}

void CommandProcessor::ChangeDirectory(const std::string& arguments) {
    // The rest of the line is the directory, trailing blanks and all: the batch files write it
    // unquoted, and a folder's name may end in a blank.
    std::string directory = arguments;
    if (directory.empty()) return writeOut(currentDirectory() + "\n");
    if (directory.size() >= 2 && directory.front() == '"' && directory.back() == '"')
        directory = directory.substr(1, directory.size() - 2);
    directory = systemPath(directory);
    if (::chdir(directory.c_str()) != 0)
        throw DirectoryNotChanged("cannot change to the directory '" + directory +
                                  "': " + std::strerror(errno));
    ::setenv("PWD", currentDirectory().c_str(), 1);
}

void CommandProcessor::Pause(const std::string& arguments) {
    const ScannedText scanned = ScanRedirection(arguments);
    if (!trimRight(scanned.body).empty()) throw LineRefused("PAUSE takes no arguments");
    writeTo(scanned.output, "Press any key to continue . . . ");
    WaitForKey();
    writeTo(scanned.output, "\n");
}

CommandProcessor::Outcome CommandProcessor::Exit(const std::string& arguments) {
    const std::string code = trimRight(arguments);
    if (code.empty()) {
        exitCode_ = errorLevel_;
        return Outcome::Exit;
    }
    const bool digits = code.size() <= 3 && std::all_of(code.begin(), code.end(), [](char c) {
                            return std::isdigit(static_cast<unsigned char>(c));
                        });
    if (!digits || std::stoi(code) > 255) throw LineRefused("EXIT takes a number from 0 to 255");
    exitCode_ = std::stoi(code);
    return Outcome::Exit;
}

void CommandProcessor::CallProgram(const std::string& command) {
    ScannedText scanned = ScanRedirection(command);
    std::vector<std::string> words = SplitWords(scanned.body);
    if (words.empty() || words.front().empty()) throw LineRefused("the line names no program");
    const std::string name = systemPath(words.front());
    const std::optional<std::string> path = FindProgram(name);
    if (!path)
        throw ProgramNotFound("'" + words.front() +
                              "' is not a command of vndl-cmd, and no program of that name was "
                              "found in the current directory or on PATH");
    const std::unique_ptr<OutputFile> output = outputFile(scanned.output);
    std::fflush(stdout);
    // Output to a file is put in place after the program: it cannot take vndl-cmd's place then.
    if (lastCall_ && !output) RunInPlace(*path, words); // returns only when it could not start
    errorLevel_ = RunAndWait(*path, words, output.get());
    if (errorLevel_ != 0)
        NoteFailure("'" + words.front() + "' ended with exit code " + std::to_string(errorLevel_));
}

void CommandProcessor::NoteFailure(const std::string& what) {
    if (inBatch_) failure_ = what;
}

// The window closes when vndl-cmd ends: after a program of the batch file failed, it stays open
// until a key is pressed, so that the user sees why. Without a window of its own nothing waits.
int CommandProcessor::ExitBatch() {
    if (ownsWindow_ && !failure_.empty()) {
        writeOut("vndl-cmd: " + failure_ + ". Press any key to close this window . . . ");
        WaitForKey();
        writeOut("\n");
    }
    return exitCode_;
}

void CommandProcessor::Complain(const Where& where, const std::string& what,
                                const std::string& line) {
    constexpr std::size_t shown = 300; // of a line too long to be read, its start is enough
    const std::string text = Printable(line.substr(0, shown)) + (line.size() > shown ? " ..." : "");
    writeError("vndl-cmd: " + where.source + ", line " + std::to_string(where.line) + ": " + what +
               "\n  the line: " + text + "\n");
}
