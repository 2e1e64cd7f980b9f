#pragma once
// Brevo's main window: the backup profiles of "VNDL.INI", the chosen profile, View, Delete,
// Create, the four transfer buttons, the restore options and Close Brevo; and the program's
// globals, which carry the settings and the transfer to the backup batch file.

#include "Forms.h"
#include "IniFiles.h"
#include "TBitBtn.h"
#include "TComboBox.h"
#include "TFileListBox.h"
#include "TGroupBox.h"
#include "TLabel.h"
#include "TRadioButton.h"
#include "TStatusBar.h"

#include <memory>

// Read once from "VNDL.INI" when the main window is set up.
extern ShortString PortSetting;
extern ShortString SpeedSetting;
extern bool PauseSetting;
// Set by each transfer that finds a chosen profile, just before the batch file is written.
extern ShortString TransferOption;
extern ShortString TransferTarget;
// The directory the view-profile window shows at its next set-up.
extern ShortString ViewDir;

class TForm1 : public TForm {
    Q_OBJECT
    Q_PROPERTY(TBitBtn* BitBtn1 MEMBER BitBtn1)
    Q_PROPERTY(TGroupBox* GroupBox1 MEMBER GroupBox1)
    Q_PROPERTY(TBitBtn* CompleteButton MEMBER CompleteButton)
    Q_PROPERTY(TBitBtn* UpdateButton MEMBER UpdateButton)
    Q_PROPERTY(TBitBtn* SyncButton MEMBER SyncButton)
    Q_PROPERTY(TGroupBox* GroupBox2 MEMBER GroupBox2)
    Q_PROPERTY(TBitBtn* RestoreButton MEMBER RestoreButton)
    Q_PROPERTY(TLabel* Label5 MEMBER Label5)
    Q_PROPERTY(TBitBtn* BitBtn10 MEMBER BitBtn10)
    Q_PROPERTY(TBitBtn* ProfileDeleteButton MEMBER ProfileDeleteButton)
    Q_PROPERTY(TBitBtn* BitBtn6 MEMBER BitBtn6)
    Q_PROPERTY(TBitBtn* BitBtn7 MEMBER BitBtn7)
    Q_PROPERTY(TRadioButton* RadioButton1 MEMBER RadioButton1)
    Q_PROPERTY(TRadioButton* RadioButton2 MEMBER RadioButton2)
    Q_PROPERTY(TRadioButton* RadioButton3 MEMBER RadioButton3)
    Q_PROPERTY(TFileListBox* RestoreFList MEMBER RestoreFList)
    Q_PROPERTY(TStatusBar* Status MEMBER Status)
    Q_PROPERTY(TLabel* Label1 MEMBER Label1)
    Q_PROPERTY(TComboBox* BackUpProfile MEMBER BackUpProfile)
    Q_PROPERTY(TGroupBox* GroupBox4 MEMBER GroupBox4)

public:
    TForm1();

    TBitBtn* BitBtn1 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TBitBtn* CompleteButton = nullptr;
    TBitBtn* UpdateButton = nullptr;
    TBitBtn* SyncButton = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TBitBtn* RestoreButton = nullptr;
    TLabel* Label5 = nullptr;
    TBitBtn* BitBtn10 = nullptr;
    TBitBtn* ProfileDeleteButton = nullptr;
    TBitBtn* BitBtn6 = nullptr;
    TBitBtn* BitBtn7 = nullptr;
    TRadioButton* RadioButton1 = nullptr;
    TRadioButton* RadioButton2 = nullptr;
    TRadioButton* RadioButton3 = nullptr;
    TFileListBox* RestoreFList = nullptr;
    TStatusBar* Status = nullptr;
    TLabel* Label1 = nullptr;
    TComboBox* BackUpProfile = nullptr;
    TGroupBox* GroupBox4 = nullptr;

public slots:
    void CompleteButtonOnClick(TObject* Sender);
    void UpdateButtonOnClick(TObject* Sender);
    void SyncButtonOnClick(TObject* Sender);
    void RestoreButtonOnClick(TObject* Sender);
    void BackUpProfileOnItemSelect(TObject* Sender, int Index);
    void RadioButton1OnClick(TObject* Sender);
    void RadioButton2OnClick(TObject* Sender);
    void RadioButton3OnClick(TObject* Sender);
    void Form1OnSetupShow(TObject* Sender);
    void BitBtn7OnClick(TObject* Sender);
    void BitBtn11OnClick(TObject* Sender);
    void BitBtn6OnClick(TObject* Sender);
    void BitBtn1OnClick(TObject* Sender);

private:
    // One transfer button: the option letter and its two status texts.
    void StartTransfer(const ShortString& option, const ShortString& nothingChosen,
                       const ShortString& starting);
    ShortString ChosenName() const { return BackUpProfile->SelText(); }
    void ShowStatus(const ShortString& text) { Status->SetSimpleText(text); }

    std::unique_ptr<TIniFile> SettingsFile;
};

extern TForm1* Form1;
