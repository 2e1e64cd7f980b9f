/*
 * Builds a throwaway program directory, with a blank in its path, and copies the built tools and
 * show-args into it; each ProgramDir gives a test its own copies to run as child processes. Start
 * sets up the environment, working directory and program, and returns the running process. Run
 * uses Start, feeds standard input, waits for the end and collects the result. The file helpers
 * read and write test files whole and in binary.
 */
#include "ToolRun.h"

#include <QDir>
#include <QProcess>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace fs = std::filesystem;

// QTemporaryDir replaces XXXXXX to make the name unique; a template it cannot create leaves temp_
// invalid.
ProgramDir::ProgramDir() : temp_(QDir::tempPath() + "/vndl tools XXXXXX") {
    if (!temp_.isValid()) throw std::runtime_error("no temporary directory");
    root_ = fs::path(temp_.path().toStdString());
    bin_ = root_ / "program dir" / "bin";
    fs::create_directories(bin_);
    // copy_file throws when a tool is missing from VNDL_PROGRAM_DIR, so a test never runs against
    // a partial directory.
    for (const char* tool : {"vndl-cmd", "pilot-xfer", "install-user"})
        fs::copy_file(fs::path(VNDL_PROGRAM_DIR) / tool, bin_ / tool);
    fs::copy_file(SHOW_ARGS_PATH, bin_ / "show-args");
}

std::unique_ptr<QProcess> ProgramDir::Start(const std::string& tool,
                                            const RunOptions& options) const {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tools write in the locale's character set: the tests expect UTF-8, whatever locale (or
    // none) they were started in. A test that checks another locale sets its own.
    environment.insert("LC_ALL", "C.UTF-8");
    // Names are removed before the additions, so a name that is both unset and given ends up set;
    // either list can also override LC_ALL above.
    for (const std::string& name : options.unset)
        environment.remove(QString::fromStdString(name));
    for (const auto& [name, value] : options.environment)
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(QString::fromStdString(
        (options.workingDirectory.empty() ? root_ : options.workingDirectory).string()));
    QStringList arguments;
    for (const std::string& argument : options.arguments)
        arguments << QString::fromStdString(argument);
    // A name without '/', such as "show-args", is found in bin_; any other path is started as
    // given.
    const fs::path program = tool.find('/') == std::string::npos ? Tool(tool) : fs::path(tool);
    process->start(QString::fromStdString(program.string()), arguments);
    if (!process->waitForStarted(30000)) throw std::runtime_error("cannot start " + tool);
    return process;
}

RunResult ProgramDir::Run(const std::string& tool, RunOptions options) const {
    const std::unique_ptr<QProcess> process = Start(tool, options);
    // The id is taken now because QProcess reports none once the process has finished.
    const qint64 pid = process->processId();
    process->write(options.input.data(), static_cast<qint64>(options.input.size()));
    // Closing the channel gives the tool end of input; a tool that reads to the end would
    // otherwise wait until the timeout.
    process->closeWriteChannel();
    if (!process->waitForFinished(120000)) throw std::runtime_error(tool + " did not finish");
    RunResult result;
    result.pid = pid;
    // A program ended by a signal, for example show-args with SHOW_SIGNAL=15, gives -1.
    result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    result.out = process->readAllStandardOutput().toStdString();
    result.err = process->readAllStandardError().toStdString();
    return result;
}

bool WaitForOutput(QProcess& process, const std::string& text) {
    std::string seen;
    while (seen.find(text) == std::string::npos) {
        // Output read here is consumed, so a later readAllStandardOutput sees only what came after
        // it. Text split over two reads is still found because seen accumulates.
        if (!process.waitForReadyRead(60000)) return false;
        seen += process.readAllStandardOutput().toStdString();
    }
    return true;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << bytes;
    if (!file.flush()) throw std::runtime_error("cannot write " + path.string());
}

std::map<std::string, std::string> FilesOf(const fs::path& directory) {
    std::map<std::string, std::string> files;
    // A missing folder gives an empty map rather than an error; subfolders are skipped.
    if (!fs::exists(directory)) return files;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory))
        if (entry.is_regular_file())
            files[entry.path().filename().string()] = ReadFile(entry.path());
    return files;
}
