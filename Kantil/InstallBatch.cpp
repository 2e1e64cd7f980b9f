/*
 * Builds and runs "$tmpktl$.cmd", which hands the quoted install list to pilot-xfer on COM1.
 * AppendInstallEntry fills InstallArgs entry by entry, InstallBatchLines turns it into eight
 * lines, and RunInstallBatch writes them and waits for their session.
 */
#include "InstallBatch.h"

#include "BatchText.h"
#include "CommandLine.h"
#include "ProgramInfo.h"
#include "Session.h"

ShortString InstallArgs;

namespace {

const ShortString BatchFileName = "$tmpktl$.cmd";
const ShortString ToolCall = "pilot-xfer.exe COM1 -i ";

} // namespace

bool AppendInstallEntry(ShortString& args, const ShortString& name) {
    const std::string entry = " " + QuotedArgument(name.bytes());
    // ToolCall's 23 bytes count too, so the tool's whole command line fits. With MaxLength 255,
    // args and the new entry share 232 bytes; a name a.prc adds 8 bytes: a blank and "a.prc".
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
        ShortString("CD ") + CdDirectory(programDir),
        ToolCall + installArgs,
        ShortString("EXIT"),
    };
}

InstallBatchResult RunInstallBatch() {
    // Checked before writing, so an unusable directory leaves no file behind.
    if (!ProgramDirFitsBatch(ProgramDir, BatchFileName))
        return InstallBatchResult::DirectoryUnusable;
    const ShortString batchFile = ProgramDir + BatchFileName;
    FileHandle batch;
    if (!WriteBatchFile(batchFile, InstallBatchLines(ProgramDir, InstallArgs), batch))
        return InstallBatchResult::NotWritten;
    // Starting a session of its own, not asynchronously, makes RunProgram return only once it has
    // ended.
    SessionStartFlag = true;
    AsyncStartFlag = false;
    // Another Kantil may write the same name before this session has read it.
    RunProgram(EnvironmentValue("COMSPEC"), ShortString("/K ") + batchFile, batch);
    // RunProgram reports a refused start only through LastStartRefusal.
    if (LastStartRefusal().kind != StartRefusal::None) return InstallBatchResult::NotStarted;
    return InstallBatchResult::Finished;
}
