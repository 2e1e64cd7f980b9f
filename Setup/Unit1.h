/*
 * Declares the set-up form: its show handler opens VNDL.INI in the current directory and loads
 * seven keys into the controls, two check-box handlers tie the delete option to the erase option,
 * and two buttons end the process with Halt(0), one after writing all seven keys back and one
 * without. SettingsFile stays null until the show handler has run.
 */
#pragma once
// The settings window: shows the suite's settings file "VNDL.INI" on four notebook pages and
// saves it back on " Save & Close".

#include "Forms.h"
#include "IniFiles.h"
#include "TBitBtn.h"
#include "TCheckBox.h"
#include "TComboBox.h"
#include "TEdit.h"
#include "TGroupBox.h"
#include "TImage.h"
#include "TLabel.h"
#include "TPanel.h"
#include "TTabbedNotebook.h"

#include <memory>

// The Q_PROPERTY entries let each widget pointer be set by name through Qt's property system; the
// handlers use the pointers unchecked, so every one they touch must be set before they run.
class TForm1 : public TForm {
    Q_OBJECT
    Q_PROPERTY(TTabbedNotebook* TabbedNotebook1 MEMBER TabbedNotebook1)
    Q_PROPERTY(TBitBtn* BitBtn1 MEMBER BitBtn1)
    Q_PROPERTY(TBitBtn* BitBtn2 MEMBER BitBtn2)
    Q_PROPERTY(TCheckBox* kantil_pauseaftertransfer MEMBER kantil_pauseaftertransfer)
    Q_PROPERTY(TGroupBox* GroupBox2 MEMBER GroupBox2)
    Q_PROPERTY(TCheckBox* backup_pauseaftertransfer MEMBER backup_pauseaftertransfer)
    Q_PROPERTY(TPanel* Panel2 MEMBER Panel2)
    Q_PROPERTY(TImage* Image1 MEMBER Image1)
    Q_PROPERTY(TLabel* Label3 MEMBER Label3)
    Q_PROPERTY(TLabel* Label4 MEMBER Label4)
    Q_PROPERTY(TLabel* Label5 MEMBER Label5)
    Q_PROPERTY(TLabel* Label6 MEMBER Label6)
    Q_PROPERTY(TEdit* Edit1 MEMBER Edit1)
    Q_PROPERTY(TComboBox* comport MEMBER comport)
    Q_PROPERTY(TLabel* Label1 MEMBER Label1)
    Q_PROPERTY(TComboBox* comspeed MEMBER comspeed)
    Q_PROPERTY(TLabel* Label2 MEMBER Label2)
    Q_PROPERTY(TGroupBox* GroupBox1 MEMBER GroupBox1)
    Q_PROPERTY(TCheckBox* CloseKantil MEMBER CloseKantil)
    Q_PROPERTY(TCheckBox* EraseItems MEMBER EraseItems)
    Q_PROPERTY(TCheckBox* deleteprcpdb MEMBER deleteprcpdb)
    Q_PROPERTY(TPanel* Panel1 MEMBER Panel1)

public:
    TForm1();

    TTabbedNotebook* TabbedNotebook1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;
    TCheckBox* kantil_pauseaftertransfer = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TCheckBox* backup_pauseaftertransfer = nullptr;
    TPanel* Panel2 = nullptr;
    TImage* Image1 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TEdit* Edit1 = nullptr;
    TComboBox* comport = nullptr;
    TLabel* Label1 = nullptr;
    TComboBox* comspeed = nullptr;
    TLabel* Label2 = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TCheckBox* CloseKantil = nullptr;
    TCheckBox* EraseItems = nullptr;
    // Checking it also checks EraseItems, and unchecking EraseItems also unchecks it, so a click
    // never leaves it on with EraseItems off.
    TCheckBox* deleteprcpdb = nullptr;
    TPanel* Panel1 = nullptr;

public slots:
    void EraseItemsOnClick(TObject* Sender);
    void BitBtn2OnClick(TObject* Sender);
    void deleteprcpdbOnClick(TObject* Sender);
    // Reads each key with a default for when it is absent, such as COM1 for the port and 57600 for
    // the speed.
    void Form1OnSetupShow(TObject* Sender);
    void BitBtn1OnClick(TObject* Sender);
    // Empty: a click on this label changes nothing.
    void Label1OnClick(TObject* Sender);

private:
    // Open from the set-up until " Save & Close" or " Close" releases it.
    std::unique_ptr<TIniFile> SettingsFile;
};

extern TForm1* Form1;
