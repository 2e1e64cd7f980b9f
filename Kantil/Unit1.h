#pragma once
// Kantil's main window: the install list, its list file "kantil.palm", adding and removing
// entries, Install, the status texts and the ways the program ends.

#include "Forms.h"
#include "TBitBtn.h"
#include "TImage.h"
#include "TListBox.h"
#include "TOpenDialog.h"
#include "TStatusBar.h"

#include <vector>

// True from the start of an Install until its end; a second Install meanwhile does nothing.
extern bool TransferRunning;

class TForm1 : public TForm {
    Q_OBJECT
    Q_PROPERTY(TListBox* ListBox1 MEMBER ListBox1)
    Q_PROPERTY(TBitBtn* BitBtn1 MEMBER BitBtn1)
    Q_PROPERTY(TBitBtn* BitBtn2 MEMBER BitBtn2)
    Q_PROPERTY(TStatusBar* StatusBar1 MEMBER StatusBar1)
    Q_PROPERTY(TBitBtn* BitBtn3 MEMBER BitBtn3)
    Q_PROPERTY(TBitBtn* BitBtn4 MEMBER BitBtn4)
    Q_PROPERTY(TImage* Image1 MEMBER Image1)
    Q_PROPERTY(TBitBtn* BitBtn5 MEMBER BitBtn5)
    Q_PROPERTY(TOpenDialog* OpenDialog1 MEMBER OpenDialog1)

public:
    TForm1();

    TListBox* ListBox1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    TBitBtn* BitBtn2 = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TBitBtn* BitBtn3 = nullptr;
    TBitBtn* BitBtn4 = nullptr;
    TImage* Image1 = nullptr;
    TBitBtn* BitBtn5 = nullptr;
    TOpenDialog* OpenDialog1 = nullptr;

public slots:
    void Form1OnScan(TObject* Sender, int& KeyCode);
    void BitBtn1OnClick(TObject* Sender);
    void Image1OnClick(TObject* Sender);
    void BitBtn5OnClick(TObject* Sender);
    void BitBtn4OnClick(TObject* Sender);
    void BitBtn3OnClick(TObject* Sender);
    void ListBox1OnItemFocus(TObject* Sender, int Index);
    void Form1OnSetupShow(TObject* Sender);
    void BitBtn2OnClick(TObject* Sender);

private:
    void ShowStatus(const ShortString& text);
    void ShowStatusNow(const ShortString& text);
    void SaveListAndEnd();
    // The reason Install cannot run for this list, or empty when it can.
    ShortString InstallRefusal() const;
    // Every entry whose quoted form fits whole goes to the tool, in list order; the result is
    // the entries left out, which stay listed for the next start.
    std::vector<ShortString> FillInstallArgs();
    // After a transfer: only the entries kept back that are still listed remain, in list order.
    void KeepOnly(std::vector<ShortString> keptBack);
    // Install stops with a status text and can be tried again.
    void RefuseInstall(const ShortString& reason);
};

extern TForm1* Form1;
