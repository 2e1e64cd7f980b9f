#pragma once
// Galdur's information window: memory, user and hardware values of the handheld, fetched by
// Get Pilot Info through the information batch.

#include "Forms.h"
#include "IniFiles.h"
#include "TBitBtn.h"
#include "TGroupBox.h"
#include "TLabel.h"

#include <memory>

class TForm1 : public TForm {
    Q_OBJECT
    Q_PROPERTY(TGroupBox* GroupBox1 MEMBER GroupBox1)
    Q_PROPERTY(TLabel* Label1 MEMBER Label1)
    Q_PROPERTY(TLabel* Label2 MEMBER Label2)
    Q_PROPERTY(TLabel* Label3 MEMBER Label3)
    Q_PROPERTY(TLabel* rommem MEMBER rommem)
    Q_PROPERTY(TLabel* rammem MEMBER rammem)
    Q_PROPERTY(TLabel* freemem MEMBER freemem)
    Q_PROPERTY(TGroupBox* GroupBox2 MEMBER GroupBox2)
    Q_PROPERTY(TLabel* Label4 MEMBER Label4)
    Q_PROPERTY(TLabel* Label5 MEMBER Label5)
    Q_PROPERTY(TLabel* username MEMBER username)
    Q_PROPERTY(TLabel* userid MEMBER userid)
    Q_PROPERTY(TGroupBox* GroupBox3 MEMBER GroupBox3)
    Q_PROPERTY(TLabel* Label6 MEMBER Label6)
    Q_PROPERTY(TLabel* Label7 MEMBER Label7)
    Q_PROPERTY(TLabel* memcard MEMBER memcard)
    Q_PROPERTY(TLabel* manufakturer MEMBER manufakturer)
    Q_PROPERTY(TBitBtn* closebutton MEMBER closebutton)
    Q_PROPERTY(TBitBtn* getinfobutton MEMBER getinfobutton)
    Q_PROPERTY(TLabel* Label8 MEMBER Label8)

public:
    TForm1();

    TGroupBox* GroupBox1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* rommem = nullptr;
    TLabel* rammem = nullptr;
    TLabel* freemem = nullptr;
    TGroupBox* GroupBox2 = nullptr;
    TLabel* Label4 = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* username = nullptr;
    TLabel* userid = nullptr;
    TGroupBox* GroupBox3 = nullptr;
    TLabel* Label6 = nullptr;
    TLabel* Label7 = nullptr;
    TLabel* memcard = nullptr;
    TLabel* manufakturer = nullptr;
    TBitBtn* closebutton = nullptr;
    TBitBtn* getinfobutton = nullptr;
    TLabel* Label8 = nullptr;

public slots:
    void getinfobuttonOnClick(TObject* Sender);
    void Form1OnSetupShow(TObject* Sender);
    void closebuttonOnClick(TObject* Sender);

private:
    std::unique_ptr<TIniFile> SettingsFile;
    // Set while a retrieval waits for its session: a further press of Get Pilot Info is then
    // ignored, so the waiting retrieval keeps its result and later ones can start.
    bool RetrievalWaiting = false;
};

extern TForm1* Form1;
