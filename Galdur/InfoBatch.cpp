#include "InfoBatch.h"

#include "BatchText.h"
#include "CommandLine.h"
#include "ProgramInfo.h"
#include "Session.h"
#include "TextFile.h"

#include <array>
#include <string_view>

ShortString PortSetting;
ShortString SpeedSetting;

ShortString InfoRom;
ShortString InfoRam;
ShortString InfoFree;
ShortString InfoMemCard;
ShortString InfoManufacturer;
ShortString InfoUserName;
ShortString InfoUserId;

namespace {

constexpr const char* BatchName = "$tmpgd$.cmd";
constexpr const char* OutputName = "$getgd$.tmp";

// Whether the tool's line holds the port whole: a cut could drop the redirection.
bool PortFitsToolLine() {
    constexpr std::size_t toolLine = std::string_view("install-user.exe  > $getgd$.tmp").size();
    return toolLine + PortSetting.length() <= ShortString::MaxLength;
}

// The program directory only has to keep to its lines: CD takes the rest of the line as it stands.
bool BatchValuesAreSafe() {
    return !SplitsOrCarriesCommandSyntax(PortSetting) &&
           !CarriesCommandSyntax(SpeedSetting, true) && PortFitsToolLine() &&
           ProgramDirFitsBatch(ProgramDir, BatchName);
}

ShortString RateLine() {
    if (SpeedSetting == ShortString("115200")) return "SET PILOTRATE=H" + SpeedSetting;
    return "SET PILOTRATE=" + SpeedSetting;
}

std::array<ShortString, 9> BatchLines() {
    return {
        "@ECHO OFF",
        "REM  Automatic generated file by Galdur/2",
        RateLine(),
        "ECHO Get Galdur now...           !! PRESS *HOTSYNC* !!",
        "ECHO Speed: " + SpeedSetting + "  Port: " + PortSetting,
        "ECHO.",
        "CD " + CdDirectory(ProgramDir),
        "install-user.exe " + PortSetting + " > $getgd$.tmp",
        "EXIT",
    };
}

// Line 1: " Card #0 has <ROM> bytes of ROM, and <RAM> bytes of RAM (<free> of that is free)".
void TakeApartMemoryLine(ShortString work) {
    Delete(work, 1, 13);
    InfoRom = Copy(work, 1, Pos(" ", work) - 1);
    Delete(work, 1, Pos("and", work) + 3);
    InfoRam = Copy(work, 1, Pos("bytes", work) - 1);
    Delete(work, 1, Pos("(", work));
    InfoFree = Copy(work, 1, Pos(" ", work) - 1);
}

// Line 2: " It is called '<card>', and was made by '<manufacturer>'."
void TakeApartHardwareLine(ShortString work) {
    Delete(work, 1, Pos("d ", work) + 2);
    InfoMemCard = Copy(work, 1, Pos(", ", work) - 2);
    Delete(work, 1, Pos("by ", work) + 3);
    InfoManufacturer = Copy(work, 1, Pos(".", work) - 2);
}

// Lines 3 and 4: "Pilot user <name>" and "UserID <id>".
ShortString AfterPrefix(ShortString work, int prefixLength) {
    Delete(work, 1, prefixLength);
    return work;
}

} // namespace

BatchWrite WriteInfoBatch(FileHandle& batch) {
    if (!BatchValuesAreSafe()) return BatchWrite::Refused;
    const std::array<ShortString, 9> lines = BatchLines();
    if (!WriteBatchFile(ProgramDir + BatchName, lines, batch)) return BatchWrite::Failed;
    return BatchWrite::Written;
}

bool StartInfoBatch(const FileHandle& batch) {
    SessionStartFlag = true;
    AsyncStartFlag = false;
    // Another Galdur may write the same name before this session has read it.
    RunProgram(EnvironmentValue("COMSPEC"), "/K " + ProgramDir + BatchName, batch);
    return LastStartRefusal().kind == StartRefusal::None;
}

void ReadInfoOutput() {
    TextFile output;
    AssignFile(output, ProgramDir + OutputName);
    OpenFileNoLink(output); // the tool's output is put there whole; a link is nobody's output
    std::array<ShortString, 4> lines;
    for (ShortString& line : lines) {
        line = ReadText(output);
        ReadLineEnd(output);
    }
    CloseFile(output);
    ClearIoError(); // a missing or short output gives empty values, nothing more

    TakeApartMemoryLine(lines[0]);
    TakeApartHardwareLine(lines[1]);
    InfoUserName = AfterPrefix(lines[2], 11);
    InfoUserId = AfterPrefix(lines[3], 7);
}

DeviceInfoResult ReadDeviceInfo() {
    FileHandle batch;
    switch (WriteInfoBatch(batch)) {
    case BatchWrite::Refused:
        return DeviceInfoResult::BatchRefused;
    case BatchWrite::Failed:
        return DeviceInfoResult::BatchNotWritten;
    case BatchWrite::Written:
        break;
    }
    if (!StartInfoBatch(batch)) return DeviceInfoResult::StartRefused;
    ReadInfoOutput();
    return DeviceInfoResult::Read;
}
