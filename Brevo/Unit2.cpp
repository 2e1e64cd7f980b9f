#include "Unit2.h"

#include "Beep.h"
#include "CommandLine.h"
#include "Unit1.h"

TForm2* Form2 = nullptr;

namespace {

const bool registered = (RegisterClasses<TForm2, TEdit, TLabel, TBitBtn, TChangeDirDialog>(), true);

// A value reads back from the settings file with at most 254 characters.
constexpr std::size_t LongestStoredValue = 254;

bool StoresWhole(const TEdit& field) {
    return HoldsAsShortString(field.ShownText()) && field.Text().length() <= LongestStoredValue;
}

} // namespace

void ErrorBeep() {
    Beep(400, 50);
    Beep(200, 50);
}

void SuccessBeep() {
    Beep(600, 100);
    Beep(1000, 150);
}

TForm2::TForm2() : TForm(":/Unit2.json") {}

void TForm2::Form2OnSetupShow(TObject* /*Sender*/) {
    SettingsFile = std::make_unique<TIniFile>(ProgramDir + "VNDL.INI");
    NewProfileName->SetText("");
    NewProfilePath->SetText("");
}

void TForm2::BitBtn1OnClick(TObject* /*Sender*/) {
    ChangeDirDialog1->SetOkName("Select");
    if (ChangeDirDialog1->Execute()) NewProfilePath->SetText(ChangeDirDialog1->Directory());
}

// A name or directory that would be stored as another one (a character that code page 850
// cannot hold, or one that would be cut when read back) is refused rather than stored.
ShortString TForm2::Refusal() const {
    if (!StoresWhole(*NewProfileName) || !StoresWhole(*NewProfilePath))
        return " Profile not created: the name or the path holds a character that cannot be "
               "stored, or is longer than 254 characters.";
    return "";
}

void TForm2::BitBtn2OnClick(TObject* /*Sender*/) {
    const ShortString name = NewProfileName->Text();
    if (name.empty()) return ErrorBeep();
    const ShortString path = NewProfilePath->Text();
    if (path.empty()) return ErrorBeep();
    if (!SettingsFile) return ErrorBeep(); // the set-up failed: there is nothing to store into
    if (const ShortString refusal = Refusal(); !refusal.empty()) {
        ErrorBeep();
        Form1->Status->SetSimpleText(refusal);
        return;
    }
    SettingsFile->WriteString("BackUpProfile", name, path);
    SettingsFile.reset();
    Form1->BackUpProfile->Items().Add(name);
    SuccessBeep();
    Form1->Status->SetSimpleText(" Profile \"" + name + "\" created and selected.");
    Form1->BackUpProfile->SetSelText(name);
    Close();
}

void TForm2::BitBtn3OnClick(TObject* /*Sender*/) {
    SettingsFile.reset();
    Close();
}

void TForm2::Label1OnClick(TObject* /*Sender*/) {}

void TForm2::Form2OnClose(TObject* /*Sender*/) {
    SettingsFile.reset();
}
