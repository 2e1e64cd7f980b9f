#include "Unit2.h"

#include "BatchText.h"
#include "Beep.h"
#include "CommandLine.h"
#include "ProfileDir.h"
#include "Unit1.h"

TForm2* Form2 = nullptr;

namespace {

const bool registered = (RegisterClasses<TForm2, TEdit, TLabel, TBitBtn, TChangeDirDialog>(), true);

// A value reads back from the settings file with at most 254 characters.
constexpr std::size_t LongestStoredValue = 254;

bool StoresWhole(const QString& text) {
    return HoldsAsShortString(text) && ShortString(text).length() <= LongestStoredValue;
}

// Why a name or a directory can never be used, empty when it can. A backslash would separate
// folders wherever the name reaches the system, so it would name another path; a control
// character (a tab, a line break) would break the settings file's and the batch file's lines.
ShortString EntryFault(const ShortString& what, const ShortString& text) {
    if (HasControlCharacter(text))
        return what + " holds a tab, a line break or another control character.";
    if (HoldsBackslash(text)) return what + " \"" + text + "\" holds a backslash.";
    return "";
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
    if (!ChangeDirDialog1->Execute()) return;
    const ShortString chosen = ChangeDirDialog1->Directory();
    if (const ShortString fault = EntryFault("the path", chosen); !fault.empty()) {
        ErrorBeep();
        return Form1->Status->SetSimpleText(" Path not taken: " + fault);
    }
    NewProfilePath->SetText(chosen);
}

// A name or directory that would be stored as another one (a character that code page 850
// cannot hold, or one that would be cut when read back), that could never be used, or a
// directory in which a transfer would act on the suite's own files is refused rather than stored.
ShortString TForm2::Refusal(const QString& fullPath) const {
    if (!StoresWhole(NewProfileName->ShownText()) || !StoresWhole(fullPath))
        return " Profile not created: the name or the path holds a character that cannot be "
               "stored, or is longer than 254 characters.";
    const ShortString path(fullPath);
    ShortString fault = EntryFault("the name", NewProfileName->Text());
    if (fault.empty()) fault = EntryFault("the path", path);
    if (!fault.empty()) return " Profile not created: " + fault;
    if (IsSuiteFolder(path, ProgramDir))
        return " Profile not created: \"" + path + "\" holds the suite's own files.";
    return "";
}

void TForm2::BitBtn2OnClick(TObject* /*Sender*/) {
    const ShortString name = NewProfileName->Text();
    if (name.empty()) return ErrorBeep();
    if (NewProfilePath->Text().empty()) return ErrorBeep();
    if (!SettingsFile) return ErrorBeep(); // the set-up failed: there is nothing to store into
    // A relative directory counts from the folder Brevo was started in, wherever it is read.
    const QString fullPath =
        QString::fromStdString(AbsoluteName(NewProfilePath->ShownText().toStdString()));
    if (const ShortString refusal = Refusal(fullPath); !refusal.empty()) {
        ErrorBeep();
        Form1->Status->SetSimpleText(refusal);
        return;
    }
    const ShortString path(fullPath);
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
