/*
 * Runs the main window: at set-up it opens VNDL.INI in the program directory, fills the profile
 * list from the BackUpProfile section and reads port, speed and pause into the globals. View and
 * the four transfer buttons read the chosen profile's directory through that same settings object
 * and check it. View then hands the directory to the view window through ViewDir; a transfer hands
 * it to RunBackupBatch through TransferOption and TransferTarget. Every refusal, whether from
 * these checks, the batch writer or the session start, ends as one status bar text.
 */
#include "Unit1.h"

#include "BackupBatch.h"
#include "CommandLine.h"
#include "Halt.h"
#include "ProfileDir.h"
#include "Session.h"
#include "Unit2.h"
#include "Unit3.h"

ShortString PortSetting;
ShortString SpeedSetting;
bool PauseSetting = false;
ShortString TransferOption;
ShortString TransferTarget;
ShortString ViewDir;

TForm1* Form1 = nullptr;

namespace {

// The comma expression makes the class registration run when this file's globals are initialized.
const bool registered = (RegisterClasses<TForm1, TBitBtn, TGroupBox, TLabel, TComboBox,
                                         TRadioButton, TFileListBox, TStatusBar>(),
                         true);

const ShortString ProfileSection = "BackUpProfile";
const ShortString Quote = "\"";

// What the status bar says when a transfer was refused before anything was started.
ShortString RefusalText(BackupBatchResult result) {
    // Started has no text: it maps to the empty string.
    switch (result) {
    case BackupBatchResult::ProgramDirUnusable:
        return " The program directory does not fit into the batch file, nothing started.";
    case BackupBatchResult::SpeedUnusable:
        return " The speed in VNDL.INI cannot go into the batch file, nothing started.";
    case BackupBatchResult::PortUnusable:
        return " The port in VNDL.INI cannot go into the batch file, nothing started.";
    case BackupBatchResult::TargetUnusable:
        return " The profile directory holds a control character, nothing started.";
    case BackupBatchResult::TargetLikeOption:
        return " The profile directory begins with \"-\", nothing started.";
    case BackupBatchResult::TargetTooLong:
        return " The profile directory is too long for the pilot-xfer line, nothing started.";
    case BackupBatchResult::NotWritten:
        return " The batch file could not be written, nothing started.";
    case BackupBatchResult::Started:
        break;
    }
    return "";
}

// The profile directory as the status texts name it.
ShortString NamedDir(const ShortString& directory) {
    return " The profile directory " + Quote + directory + Quote;
}

// A stored directory that names no folder, or not the folder the user meant, wherever it is read
// (one stored before such names were refused at Create, or edited by hand); empty when View may
// show it.
ShortString StoredDirFault(const ShortString& directory, const ShortString& nothingDone) {
    // The checks run in this order, so an empty directory is reported as empty rather than as not
    // full; "backup" fails the full-path test.
    if (directory.empty()) return " The profile directory is empty, " + nothingDone;
    if (!IsFullPath(directory)) return NamedDir(directory) + " is not a full path, " + nothingDone;
    if (HoldsBackslash(directory))
        return NamedDir(directory) + " holds a backslash, " + nothingDone;
    return "";
}

// The same, and a directory in which a transfer would act on the suite's own files; empty when
// a transfer may use it.
ShortString ProfileDirRefusal(const ShortString& directory, const ShortString& nothingDone) {
    if (const ShortString fault = StoredDirFault(directory, nothingDone); !fault.empty())
        return fault;
    // Only transfers apply this test; View uses StoredDirFault alone, so a suite folder can still
    // be viewed.
    if (IsSuiteFolder(directory, ProgramDir))
        return NamedDir(directory) + " holds the suite's own files, " + nothingDone;
    return "";
}

// What the status bar says when the run-time started no session for a written batch file.
ShortString StartRefusalText(const TStatusBar& bar, const StartRefusal& refusal) {
    // Each text is fitted to the bar around the refused name; None yields the empty text, which
    // StartTransfer never asks for.
    switch (refusal.kind) {
    case StartRefusal::ProgramNotFound:
        return bar.FitName(" Nothing started: the command processor \"", refusal.name,
                           "\" cannot be found or run.");
    case StartRefusal::TerminalNotFound:
        return bar.FitName(" Nothing started: the terminal \"", refusal.name,
                           "\" cannot be found or run.");
    case StartRefusal::SystemRefused:
        return bar.FitName(" Nothing started: the system cannot run \"", refusal.name, "\".");
    case StartRefusal::None:
        break;
    }
    return "";
}

} // namespace

TForm1::TForm1() : TForm(":/Unit1.json") {}

// The settings object stays open from here until Close Brevo releases it; the View, Delete and
// transfer handlers all read through it.
void TForm1::Form1OnSetupShow(TObject* /*Sender*/) {
    ReadCommandLine();
    SettingsFile = std::make_unique<TIniFile>(ProgramDir + "VNDL.INI");
    SettingsFile->ReadSection(ProfileSection, BackUpProfile->Items());
    BackUpProfile->SetSelText(SettingsFile->ReadString("BackUp", "DefaultProfile", ""));
    // Pause defaults to true when the key is missing; the global's false holds only until this
    // set-up runs.
    PauseSetting = SettingsFile->ReadBool("BackUp", "PauseAfterTransfer", true);
    PortSetting = SettingsFile->ReadString("General", "COMPORT", "");
    SpeedSetting = SettingsFile->ReadString("General", "COMSPEED", "");
}

void TForm1::BackUpProfileOnItemSelect(TObject* /*Sender*/, int /*Index*/) {
    ShowStatus(" Profile " + Quote + ChosenName() + Quote + " selected.");
}

void TForm1::BitBtn7OnClick(TObject* /*Sender*/) {
    const ShortString name = ChosenName();
    if (name.empty()) return ShowStatus(" Select Profile for viewing !");
    const ShortString directory = SettingsFile->ReadString(ProfileSection, name, "");
    if (const ShortString fault = StoredDirFault(directory, "nothing shown."); !fault.empty())
        return ShowStatus(fault);
    // ViewDir is set before Show because the view window reads it in its set-up handler.
    ViewDir = directory;
    Form3->Show();
    Form3->BringToFront();
}

void TForm1::BitBtn11OnClick(TObject* /*Sender*/) {
    const ShortString name = ChosenName();
    if (name.empty()) return ShowStatus(" Select Profile for delete !");
    // The key is removed at once, then the list is cleared and refilled from the section so it
    // shows only the profiles that remain; a name without a key still reports as deleted.
    SettingsFile->DeleteKey(ProfileSection, name);
    ShowStatus(" Profile " + Quote + name + Quote + " deleted.");
    BackUpProfile->Clear();
    SettingsFile->ReadSection(ProfileSection, BackUpProfile->Items());
}

void TForm1::BitBtn6OnClick(TObject* /*Sender*/) {
    Form2->Show();
    Form2->BringToFront();
}

void TForm1::BitBtn1OnClick(TObject* /*Sender*/) {
    // The chosen name becomes the default profile, and the settings object is destroyed before
    // Halt(0) ends the program.
    SettingsFile->WriteString("BackUp", "DefaultProfile", ChosenName());
    SettingsFile.reset();
    Halt(0);
}

// The first two options disable the list and narrow its mask to the single name nothing.nul; only
// RadioButton3 shows PRC and PDB files.
void TForm1::RadioButton1OnClick(TObject* /*Sender*/) {
    RestoreFList->SetEnabled(false);
    RestoreFList->SetMask("nothing.nul");
}

void TForm1::RadioButton2OnClick(TObject* /*Sender*/) {
    RestoreFList->SetEnabled(false);
    RestoreFList->SetMask("nothing.nul");
}

void TForm1::RadioButton3OnClick(TObject* /*Sender*/) {
    RestoreFList->SetEnabled(true);
    RestoreFList->SetMask("*.PRC;*.PDB");
}

void TForm1::StartTransfer(const ShortString& option, const ShortString& nothingChosen,
                           const ShortString& starting) {
    const ShortString name = ChosenName();
    if (name.empty()) return ShowStatus(nothingChosen);
    // Option and target are set before the checks, so after a refusal these globals keep the
    // refused values.
    TransferOption = option;
    TransferTarget = SettingsFile->ReadString(ProfileSection, name, "");
    if (const ShortString refusal = ProfileDirRefusal(TransferTarget, "nothing started.");
        !refusal.empty())
        return ShowStatus(refusal);
    // The starting text is shown first, so a later refusal replaces it and the bar ends on the
    // last outcome.
    ShowStatus(starting + Quote + TransferTarget + Quote + ".");
    // RunBackupBatch returns Started once the file is written and RunProgram called, so a session
    // the run-time refused shows only through LastStartRefusal.
    if (const BackupBatchResult result = RunBackupBatch(); result != BackupBatchResult::Started)
        ShowStatus(RefusalText(result));
    else if (const StartRefusal refusal = LastStartRefusal(); refusal.kind != StartRefusal::None)
        ShowStatus(StartRefusalText(*Status, refusal));
}

void TForm1::CompleteButtonOnClick(TObject* /*Sender*/) {
    // The letter becomes pilot-xfer's switch: "b" gives a line such as pilot-xfer.exe <port> -b
    // <directory>.
    StartTransfer("b", " Select Profile for complete backup !", " Starting complete backup to ");
}

void TForm1::UpdateButtonOnClick(TObject* /*Sender*/) {
    StartTransfer("u", " Select Profile for backup update !", " Starting backup update to ");
}

void TForm1::SyncButtonOnClick(TObject* /*Sender*/) {
    StartTransfer("s", " Select Profile for backup sync. !", " Starting backup sync to ");
}

void TForm1::RestoreButtonOnClick(TObject* /*Sender*/) {
    StartTransfer("r", " Select Profile to restore backup !", " Starting backup restore from ");
}
