#include "Unit1.h"

#include "Halt.h"
#include "ProgramInfo.h"

TForm1* Form1 = nullptr;

namespace {
const bool registered = (RegisterClasses<TForm1, TTabbedNotebook, TBitBtn, TComboBox, TLabel,
                                         TGroupBox, TCheckBox, TPanel, TImage, TEdit>(),
                         true);
} // namespace

TForm1::TForm1() : TForm(":/Unit1.json") {}

// The bare name: the file in the current directory, so that the program edits the settings of
// whichever folder it was started in.
void TForm1::Form1OnSetupShow(TObject* /*Sender*/) {
    // The suite's programs share one program directory; one whose name they cannot hold stops
    // each of them at its start, this one too, before any settings are read.
    CheckedProgramPath();
    SettingsFile = std::make_unique<TIniFile>("VNDL.INI");
    // Set from the program, so the option coupling does not touch what was stored.
    comport->SetSelText(SettingsFile->ReadString("General", "COMPORT", "COM1"));
    comspeed->SetSelText(SettingsFile->ReadString("General", "COMSPEED", "57600"));
    kantil_pauseaftertransfer->SetChecked(
        SettingsFile->ReadBool("Kantil", "PauseAfterTransfer", true));
    backup_pauseaftertransfer->SetChecked(
        SettingsFile->ReadBool("BackUp", "PauseAfterTransfer", true));
    EraseItems->SetChecked(SettingsFile->ReadBool("Kantil", "EraseItems", true));
    deleteprcpdb->SetChecked(SettingsFile->ReadBool("Kantil", "DeletePrcPdb", false));
    CloseKantil->SetChecked(SettingsFile->ReadBool("Kantil", "CloseKantil", true));
}

// Deleting the files implies taking them off the list.
void TForm1::deleteprcpdbOnClick(TObject* /*Sender*/) {
    if (deleteprcpdb->Checked()) EraseItems->SetChecked(true);
}

void TForm1::EraseItemsOnClick(TObject* /*Sender*/) {
    if (!EraseItems->Checked()) deleteprcpdb->SetChecked(false);
}

// All seven keys every time, so that a file missing some of them is complete afterwards.
void TForm1::BitBtn2OnClick(TObject* /*Sender*/) {
    SettingsFile->WriteString("General", "COMPORT", comport->SelText());
    SettingsFile->WriteString("General", "COMSPEED", comspeed->SelText());
    SettingsFile->WriteBool("Kantil", "EraseItems", EraseItems->Checked());
    SettingsFile->WriteBool("Kantil", "DeletePrcPdb", deleteprcpdb->Checked());
    SettingsFile->WriteBool("Kantil", "CloseKantil", CloseKantil->Checked());
    SettingsFile->WriteBool("Kantil", "PauseAfterTransfer", kantil_pauseaftertransfer->Checked());
    SettingsFile->WriteBool("BackUp", "PauseAfterTransfer", backup_pauseaftertransfer->Checked());
    SettingsFile.reset();
    Halt(0);
}

void TForm1::BitBtn1OnClick(TObject* /*Sender*/) {
    SettingsFile.reset();
    Halt(0);
}

void TForm1::Label1OnClick(TObject* /*Sender*/) {}
