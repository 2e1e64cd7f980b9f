#include "InstallBatch.h"

#include "BatchText.h"
#include "CommandLine.h"
#include "FileHelpers.h"
#include "ProgramInfo.h"
#include "Session.h"
#include "TextFile.h"

ShortString InstallArgs;

namespace {

const ShortString BatchFileName = "$tmpktl$.cmd";
const ShortString ToolCall = "pilot-xfer.exe COM1 -i ";

// True when every line and the close went through: a half-written file must never run.
bool WriteBatchFile(const ShortString& fileName, const InstallBatchText& lines) {
    TextFile file;
    AssignFile(file, fileName);
    CreateFile(file);
    if (LastIoError() != 0) return false;
    bool written = true;
    for (const ShortString& line : lines) {
        WriteText(file, line);
        written = LastIoError() == 0 && written;
        WriteLineEnd(file);
        written = LastIoError() == 0 && written;
    }
    CloseFile(file);
    return LastIoError() == 0 && written;
}

// The name in double quotes with each double quote inside doubled, as bytes so that it is
// measured before any cut.
std::string Quoted(const std::string& name) {
    std::string quoted = "\"";
    for (char c : name) {
        quoted += c;
        if (c == '"') quoted += '"';
    }
    return quoted + '"';
}

} // namespace

bool AppendInstallEntry(ShortString& args, const ShortString& name) {
    const std::string entry = " " + Quoted(name.bytes());
    if (ToolCall.length() + args.length() + entry.size() > ShortString::MaxLength) return false;
    args += ShortString::fromCp850(entry);
    return true;
}

InstallBatchText InstallBatchLines(const ShortString& programDir, const ShortString& installArgs) {
    return {
        ShortString("@ECHO OFF"),
        ShortString("REM  Automatic generated file by Kantil/2"),
        ShortString("ECHO Übertragung gestartet von \"Kantil\""),
        ShortString("ECHO Die Übertragung kann durch Ende/Stop abgebrochen werden !"),
        ShortString("ECHO."),
        ShortString("CD ") + StripTrailingBackslash(programDir),
        ToolCall + installArgs,
        ShortString("EXIT"),
    };
}

InstallBatchResult RunInstallBatch() {
    if (!ProgramDirFitsBatch(ProgramDir, BatchFileName))
        return InstallBatchResult::DirectoryUnusable;
    const ShortString batchFile = ProgramDir + BatchFileName;
    if (!WriteBatchFile(batchFile, InstallBatchLines(ProgramDir, InstallArgs)))
        return InstallBatchResult::NotWritten;
    SessionStartFlag = true;
    AsyncStartFlag = false;
    RunProgram(EnvironmentValue("COMSPEC"), ShortString("/K ") + batchFile);
    return InstallBatchResult::Finished;
}
