#pragma once
// Brevo's view-profile window: the application files (PRC) and database files (PDB) of the
// directory that the main window's View chose, as they stood when the window was set up.

#include "Forms.h"
#include "TBitBtn.h"
#include "TFileListBox.h"
#include "TLabel.h"

class TForm3 : public TForm {
    Q_OBJECT
    Q_PROPERTY(TBitBtn* BitBtn1 MEMBER BitBtn1)
    Q_PROPERTY(TLabel* Label1 MEMBER Label1)
    Q_PROPERTY(TLabel* Label2 MEMBER Label2)
    Q_PROPERTY(TFileListBox* PrcList MEMBER PrcList)
    Q_PROPERTY(TFileListBox* PdbList MEMBER PdbList)
    Q_PROPERTY(TBitBtn* BitBtn2 MEMBER BitBtn2)

public:
    TForm3();

    TBitBtn* BitBtn1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TFileListBox* PrcList = nullptr;
    TFileListBox* PdbList = nullptr;
    TBitBtn* BitBtn2 = nullptr;

public slots:
    void BitBtn2OnClick(TObject* Sender);
    void Form3OnSetupShow(TObject* Sender);
    void BitBtn1OnClick(TObject* Sender);
};

extern TForm3* Form3;
