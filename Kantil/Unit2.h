#pragma once
// Kantil's help window: picture, name and version, the makers' line and three lines of help.
// A click on its free area, its panel or its memo closes it; the form stays for the next showing.

#include "Forms.h"
#include "TEdit.h"
#include "TImage.h"
#include "TLabel.h"
#include "TMemo.h"
#include "TPanel.h"

class TForm2 : public TForm {
    Q_OBJECT
    Q_PROPERTY(TImage* Image1 MEMBER Image1)
    Q_PROPERTY(TPanel* Panel1 MEMBER Panel1)
    Q_PROPERTY(TLabel* Label1 MEMBER Label1)
    Q_PROPERTY(TLabel* Label2 MEMBER Label2)
    Q_PROPERTY(TLabel* Label3 MEMBER Label3)
    Q_PROPERTY(TEdit* Edit1 MEMBER Edit1)
    Q_PROPERTY(TEdit* Edit2 MEMBER Edit2)
    Q_PROPERTY(TLabel* Label4 MEMBER Label4)
    Q_PROPERTY(TMemo* Memo1 MEMBER Memo1)

public:
    TForm2();

    TImage* Image1 = nullptr;
    TPanel* Panel1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TLabel* Label4 = nullptr;
    TMemo* Memo1 = nullptr;

public slots:
    void Memo1OnClick(TObject* Sender);
    void Memo1OnChange(TObject* Sender);
    void Form2OnClick(TObject* Sender);
    void Panel1OnClick(TObject* Sender);
    void Form2OnCreate(TObject* Sender);
};

extern TForm2* Form2;
