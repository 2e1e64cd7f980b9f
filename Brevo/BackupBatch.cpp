#include "BackupBatch.h"

#include "BatchText.h"
#include "CommandLine.h"
#include "FileHelpers.h"
#include "FileRules.h"
#include "ProgramInfo.h"
#include "Session.h"
#include "Unit1.h"

#include <algorithm>
#include <string>

namespace {

const ShortString BatchFileName = "$tmpbrv$.cmd";

std::string RateLine(const ShortString& speed) {
    if (speed == ShortString("115200")) return "SET PILOTRATE=H" + speed.bytes();
    return "SET PILOTRATE=" + speed.bytes();
}

// The directory as pilot-xfer's last argument: as it stands when the command processor would
// pass it on unchanged, otherwise quoted.
std::string TargetArgument(const ShortString& target) {
    if (CarriesCommandSyntax(target, false)) return QuotedArgument(target.bytes());
    return target.bytes();
}

// The lines as bytes, measured before any cut.
std::vector<std::string> LineBytes(const BackupBatchValues& v) {
    std::vector<std::string> lines = {
        "@ECHO OFF",
        "REM  Automatic generated file by Brevo/2",
        RateLine(v.speed),
        "ECHO Transfer started by \"Brevo\"",
        "ECHO You can stop the transfer by pressing CTRL+C or close Brevo !",
        "ECHO Speed: " + v.speed.bytes() + "  Port: " + v.port.bytes(),
        "ECHO.",
        "ECHO                     !! PRESS *HOTSYNC* NOW !!   ",
        "ECHO.",
        "CD " + CdDirectory(v.programDir).bytes(),
        "pilot-xfer.exe " + v.port.bytes() + " -" + v.option.bytes() + " " +
            TargetArgument(v.target),
    };
    if (v.pause) {
        lines.emplace_back("ECHO -Press any key for Exit-");
        lines.emplace_back("PAUSE >nul");
    }
    lines.emplace_back("EXIT");
    return lines;
}

bool LinesFit(const BackupBatchValues& v) {
    const std::vector<std::string> lines = LineBytes(v);
    return std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.size() <= ShortString::MaxLength;
    });
}

// Speed and port are measured with the values after them left empty, so that a line too long
// is laid to the first value that makes it so.
std::optional<BackupBatchResult> Refusal(const BackupBatchValues& v) {
    if (!ProgramDirFitsBatch(v.programDir, BatchFileName))
        return BackupBatchResult::ProgramDirUnusable;
    BackupBatchValues upTo = v;
    upTo.port = upTo.target = ShortString();
    if (CarriesCommandSyntax(v.speed, true) || !LinesFit(upTo))
        return BackupBatchResult::SpeedUnusable;
    upTo.port = v.port;
    if (SplitsOrCarriesCommandSyntax(v.port) || !LinesFit(upTo))
        return BackupBatchResult::PortUnusable;
    if (HasControlCharacter(v.target)) return BackupBatchResult::TargetUnusable;
    if (v.target.bytes().starts_with('-')) return BackupBatchResult::TargetLikeOption;
    if (!LinesFit(v)) return BackupBatchResult::TargetTooLong;
    return std::nullopt;
}

} // namespace

std::optional<std::vector<ShortString>> BackupBatchLines(const BackupBatchValues& values,
                                                         BackupBatchResult* refusal) {
    if (const std::optional<BackupBatchResult> refused = Refusal(values)) {
        if (refusal) *refusal = *refused;
        return std::nullopt;
    }
    std::vector<ShortString> lines;
    for (const std::string& line : LineBytes(values))
        lines.push_back(ShortString::fromCp850(line));
    return lines;
}

BackupBatchResult RunBackupBatch() {
    const BackupBatchValues values{ProgramDir,   PortSetting,    SpeedSetting,
                                   PauseSetting, TransferOption, TransferTarget};
    BackupBatchResult refusal = BackupBatchResult::Started;
    const auto lines = BackupBatchLines(values, &refusal);
    if (!lines) return refusal;
    const ShortString batchFile = ProgramDir + BatchFileName;
    // The whole file in one step, or nothing: a failed write leaves the earlier file as it was.
    FileHandle batch;
    if (!WriteBatchFile(batchFile, *lines, batch)) return BackupBatchResult::NotWritten;
    SessionStartFlag = true;
    AsyncStartFlag = true;
    // The session runs the file written here, even when another transfer (of this Brevo or
    // another) writes the name again before the session has read it.
    RunProgram(EnvironmentValue("COMSPEC"), ShortString("/K ") + batchFile, batch);
    return BackupBatchResult::Started;
}
