#include "Unit2.h"

TForm2* Form2 = nullptr;

namespace {

const bool registered = (RegisterClasses<TForm2, TImage, TPanel, TLabel, TEdit, TMemo>(), true);

} // namespace

TForm2::TForm2() : TForm(":/Unit2.json") {}

// The help lines are added once, when the form is created; they stay while the window is away.
void TForm2::Form2OnCreate(TObject* /*Sender*/) {
    Memo1->Lines().Add(
        " Das Tool sollte ansich selbsterklärend sein. Beachte nur, daß es im selben "
        "Path wie \"pilot-xfer.exe\" liegen muß.");
    Memo1->Lines().Add(" Danach kannst du per Commandoparameter bis zu 9 PRC/PDB gleichzeitig "
                       "übergeben und mit <INSTALL> sie zum Palm laden.");
    Memo1->Lines().Add(" ESC beendet Kantil/2");
}

void TForm2::Form2OnClick(TObject* /*Sender*/) {
    Close();
}

void TForm2::Panel1OnClick(TObject* /*Sender*/) {
    Close();
}

void TForm2::Memo1OnClick(TObject* /*Sender*/) {
    Close();
}

void TForm2::Memo1OnChange(TObject* /*Sender*/) {}
