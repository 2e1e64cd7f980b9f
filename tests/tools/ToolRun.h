#pragma once
// Runs the built tools as separate processes from a program directory of the test's own, so
// that each test has its own simulated handheld.

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct RunResult {
    int exitCode = -1; // -1: a signal ended the program
    long long pid = 0; // the process id it was started with
    std::string out;
    std::string err;
};

struct RunOptions {
    std::vector<std::string> arguments = {};
    std::map<std::string, std::string> environment = {}; // added to (or replacing) the test's own
    std::vector<std::string> unset = {};                 // removed from it
    std::filesystem::path workingDirectory = {};         // empty: the test's own directory
    std::string input = {};                              // standard input, then its end
};

// A temporary program directory, with a blank in its path, holding copies of vndl-cmd,
// pilot-xfer, install-user and the test helper show-args.
class ProgramDir {
public:
    ProgramDir();
    const std::filesystem::path& Root() const { return root_; } // for the test's other files
    const std::filesystem::path& Bin() const { return bin_; }
    std::filesystem::path Tool(const std::string& name) const { return bin_ / name; }
    std::filesystem::path Databases(const std::string& port = "COM1") const {
        return bin_ / "handheld" / port / "databases";
    }
    RunResult Run(const std::string& tool, RunOptions options) const;
    // Starts the tool and returns at once; its standard input stays open.
    std::unique_ptr<QProcess> Start(const std::string& tool, const RunOptions& options) const;

private:
    QTemporaryDir temp_;
    std::filesystem::path root_;
    std::filesystem::path bin_;
};

// Reads the running tool's standard output until it holds text; false when the tool ended first.
bool WaitForOutput(QProcess& process, const std::string& text);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);
// Every regular file of a directory with its content, by name.
std::map<std::string, std::string> FilesOf(const std::filesystem::path& directory);
