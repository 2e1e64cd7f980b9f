#include "Unit3.h"

#include "Unit1.h"

TForm3* Form3 = nullptr;

namespace {

const bool registered = (RegisterClasses<TForm3, TBitBtn, TLabel, TFileListBox>(), true);

} // namespace

TForm3::TForm3() : TForm(":/Unit3.json") {}

void TForm3::Form3OnSetupShow(TObject* /*Sender*/) {
    PrcList->SetDirectory(ViewDir);
    PdbList->SetDirectory(ViewDir);
}

void TForm3::BitBtn1OnClick(TObject* /*Sender*/) {
    Close();
}

// The Delete File button is never shown or enabled: nothing here changes a file.
void TForm3::BitBtn2OnClick(TObject* /*Sender*/) {}
