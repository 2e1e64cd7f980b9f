#include "Unit1.h"

#include "CommandLine.h"
#include "FileHelpers.h"
#include "Halt.h"
#include "InstallBatch.h"
#include "Unit2.h"

TForm1* Form1 = nullptr;
bool TransferRunning = false;

namespace {

const bool registered =
    (RegisterClasses<TForm1, TListBox, TBitBtn, TStatusBar, TImage, TOpenDialog>(), true);

ShortString ListFileName() {
    return ProgramDir + "kantil.palm";
}

} // namespace

TForm1::TForm1() : TForm(":/Unit1.json") {}

void TForm1::ShowStatus(const ShortString& text) {
    StatusBar1->SetSimpleText(text);
    StatusBar1->Refresh();
}

// Install paints the bar within the window's client area, so the text is on the screen before
// the transfer takes the user's attention.
void TForm1::ShowStatusNow(const ShortString& text) {
    StatusBar1->SetSimpleText(text);
    StatusBar1->Redraw(ClientRect());
}

void TForm1::Form1OnSetupShow(TObject* /*Sender*/) {
    TransferRunning = false;
    ReadCommandLine();
    if (FileIsPresent(ListFileName())) ListBox1->Items().LoadFromFile(ListFileName());
    for (int i = 1; i <= ParamTotal; ++i)
        ListBox1->Items().Add(ParamTable[i]);
}

void TForm1::BitBtn5OnClick(TObject* /*Sender*/) {
    OpenDialog1->SetTitle("Bitte Palm Application/Datenbank auswählen...");
    if (OpenDialog1->Execute()) {
        ListBox1->Items().Add(OpenDialog1->FileName());
        ShowStatus(ShortString("File hinzugefügt, Size: ") + FileSizeText(OpenDialog1->FileName()) +
                   " byte.");
    } else {
        ShowStatus("");
    }
}

void TForm1::BitBtn3OnClick(TObject* /*Sender*/) {
    const int index = ListBox1->ItemIndex();
    if (index < 0) {
        ShowStatus("Zum entfernen bitte ein File markieren.");
        return;
    }
    ShowStatus(ShortString("Entfernt: ") + ListBox1->Items()[index]);
    ListBox1->Items().Delete(index);
}

void TForm1::BitBtn4OnClick(TObject* /*Sender*/) {
    const int index = ListBox1->ItemIndex();
    if (index < 0) {
        ShowStatus("Zum löschen bitte ein File markieren.");
        return;
    }
    const ShortString entry = ListBox1->Items()[index];
    ShowStatus(ShortString("Gelöscht: ") + entry);
    EraseFile(entry); // a file that is already gone leaves the entry to be removed all the same
    ListBox1->Items().Delete(index);
}

void TForm1::ListBox1OnItemFocus(TObject* /*Sender*/, int /*Index*/) {
    const ShortString entry = ListBox1->Items()[ListBox1->ItemIndex()];
    if (FileIsPresent(entry))
        ShowStatus(FileSizeText(entry) + " byte");
    else
        ShowStatus("File nicht gefunden.");
}

void TForm1::Image1OnClick(TObject* /*Sender*/) {
    Form2->Show();
    Form2->BringToFront();
}

void TForm1::SaveListAndEnd() {
    ListBox1->Items().SaveToFile(ListFileName());
    Halt(0);
}

void TForm1::BitBtn2OnClick(TObject* /*Sender*/) {
    SaveListAndEnd();
}

void TForm1::Form1OnScan(TObject* /*Sender*/, int& KeyCode) {
    if (KeyCode == kbEsc) SaveListAndEnd();
}

ShortString TForm1::InstallRefusal() const {
    TStrings& items = ListBox1->Items();
    if (items.Count() == 0) return "Keine Files in der Liste.";
    for (int i = 0; i < items.Count(); ++i)
        if (HasControlCharacter(items[i]))
            return ShortString("Steuerzeichen im Namen, nichts gestartet: Eintrag ") +
                   ShortString(std::to_string(i + 1));
    return "";
}

int TForm1::FillInstallArgs() {
    InstallArgs = "";
    int leftOut = 0;
    for (int i = 0; i < ListBox1->Items().Count(); ++i)
        if (!AppendInstallEntry(InstallArgs, ListBox1->Items()[i])) ++leftOut;
    return leftOut;
}

void TForm1::RefuseInstall(const ShortString& reason) {
    ShowStatusNow(reason);
    TransferRunning = false;
}

void TForm1::BitBtn1OnClick(TObject* /*Sender*/) {
    if (TransferRunning) return;
    TransferRunning = true;

    if (const ShortString refusal = InstallRefusal(); !refusal.empty())
        return RefuseInstall(refusal);
    const int leftOut = FillInstallArgs();
    if (InstallArgs.empty())
        return RefuseInstall("Kein File passt in die Befehlszeile, nichts gestartet.");
    ShortString starting = "Starte pilot-xfer Batch. Drücke <HotSync>";
    if (leftOut > 0)
        starting += ShortString(" (") + ShortString(std::to_string(leftOut)) +
                    " File(s) passen nicht mehr in die Befehlszeile)";
    ShowStatusNow(starting);

    switch (RunInstallBatch()) {
    case InstallBatchResult::Finished:
        break;
    case InstallBatchResult::DirectoryUnusable:
        return RefuseInstall(
            "Programm-Verzeichnis passt nicht in das Batch-File, nichts gestartet.");
    case InstallBatchResult::NotWritten:
        return RefuseInstall("Batch-File konnte nicht geschrieben werden.");
    }

    ShowStatusNow("Übertragung beendet. Bye...");
    ListBox1->Items().Clear();
    ListBox1->Items().SaveToFile(ListFileName());
    Close();
    TransferRunning = false;
}
