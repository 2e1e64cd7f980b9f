#pragma once
// Brevo's add-profile window: a name, a backup directory (typed or chosen in the directory
// dialog), Create and the cancel button; and the two beeps that only this window sounds.

#include "Forms.h"
#include "IniFiles.h"
#include "TBitBtn.h"
#include "TChangeDirDialog.h"
#include "TEdit.h"
#include "TLabel.h"

#include <memory>

// 400 Hz then 200 Hz: a field is empty.
void ErrorBeep();
// 600 Hz then 1000 Hz: the profile was created.
void SuccessBeep();

class TForm2 : public TForm {
    Q_OBJECT
    Q_PROPERTY(TEdit* NewProfileName MEMBER NewProfileName)
    Q_PROPERTY(TLabel* Label1 MEMBER Label1)
    Q_PROPERTY(TEdit* NewProfilePath MEMBER NewProfilePath)
    Q_PROPERTY(TLabel* Label2 MEMBER Label2)
    Q_PROPERTY(TBitBtn* BitBtn1 MEMBER BitBtn1)
    Q_PROPERTY(TChangeDirDialog* ChangeDirDialog1 MEMBER ChangeDirDialog1)
    Q_PROPERTY(TBitBtn* BitBtn2 MEMBER BitBtn2)
    Q_PROPERTY(TBitBtn* BitBtn3 MEMBER BitBtn3)

public:
    TForm2();

    TEdit* NewProfileName = nullptr;
    TLabel* Label1 = nullptr;
    TEdit* NewProfilePath = nullptr;
    TLabel* Label2 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TChangeDirDialog* ChangeDirDialog1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;
    TBitBtn* BitBtn3 = nullptr;

    // Whether the window holds an open settings object (only while it is shown).
    bool HasSettingsFile() const { return bool(SettingsFile); }

public slots:
    void Form2OnSetupShow(TObject* Sender);
    void BitBtn3OnClick(TObject* Sender);
    void BitBtn2OnClick(TObject* Sender);
    void BitBtn1OnClick(TObject* Sender);
    void Label1OnClick(TObject* Sender);
    // Every close of the window (Create, the cancel button, the frame) releases the settings.
    void Form2OnClose(TObject* Sender);

private:
    // The status text that refuses a filled-in profile with the directory made full, empty when
    // it can be stored.
    ShortString Refusal(const QString& fullPath) const;

    std::unique_ptr<TIniFile> SettingsFile;
};

extern TForm2* Form2;
