#include "Unit1.h"

#include "CommandLine.h"
#include "FileHelpers.h"
#include "Halt.h"
#include "InstallBatch.h"
#include "Session.h"
#include "Unit2.h"

#include <algorithm>

TForm1* Form1 = nullptr;
bool TransferRunning = false;

namespace {

const bool registered =
    (RegisterClasses<TForm1, TListBox, TBitBtn, TStatusBar, TImage, TOpenDialog>(), true);

ShortString ListFileName() {
    return ProgramDir + "kantil.palm";
}

ShortString Number(std::size_t n) {
    return ShortString(std::to_string(n));
}

// The texts of this program's own refusals are short enough for the status bar. A refused name
// stands in them as their subject, cut at its front to fit the bar, so that its end shows.

ShortString RefusalReason(TextFit fit) {
    switch (fit) {
    case TextFit::NotCp850:
        return "(Codepage 850)";
    case TextFit::TooLong:
        return "(über 255 Zeichen)";
    case TextFit::Backslash:
        return "(Backslash im Namen)";
    case TextFit::Fits:
        break;
    }
    return "";
}

ShortString RefusedNameText(const TStatusBar& bar, const std::string& name, TextFit fit) {
    return bar.FitName("", name, " abgelehnt " + RefusalReason(fit) + ".");
}

// Names on the command line that name no file of ours: the first one, and how many more.
ShortString RefusedParamsText(const TStatusBar& bar) {
    if (RefusedParams.empty()) return "";
    const RefusedParam& first = RefusedParams.front();
    if (RefusedParams.size() > 1)
        return bar.FitName("", first.name,
                           " und " + Number(RefusedParams.size() - 1) + " weitere abgelehnt.");
    return RefusedNameText(bar, first.name, first.fit);
}

// The run-time started no session: nothing was handed to the tool.
ShortString StartRefusalText(const TStatusBar& bar, const StartRefusal& refusal) {
    switch (refusal.kind) {
    case StartRefusal::ProgramNotFound:
        return bar.FitName("Kein Start, kein Programm: ", refusal.name, "");
    case StartRefusal::TerminalNotFound:
        return bar.FitName("Kein Start, Terminal fehlt: ", refusal.name, "");
    case StartRefusal::SystemRefused:
        return bar.FitName("Kein Start, nicht ausführbar: ", refusal.name, "");
    case StartRefusal::None:
        break;
    }
    return "";
}

// Install starts with entries kept back for the next start.
ShortString KeptBackText(std::size_t count) {
    if (count == 1) return "<HotSync>! 1 File bleibt in der Liste.";
    return "<HotSync>! " + Number(count) + " Files bleiben in der Liste.";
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
    StatusBar1->SetSimpleText(RefusedParamsText(*StatusBar1)); // empty unless a name was refused
}

void TForm1::BitBtn5OnClick(TObject* /*Sender*/) {
    OpenDialog1->SetTitle("Bitte Palm Application/Datenbank auswählen...");
    if (OpenDialog1->Execute()) {
        ListBox1->Items().Add(OpenDialog1->FileName());
        ShowStatus(ShortString("File hinzugefügt, Size: ") + FileSizeText(OpenDialog1->FileName()) +
                   " byte.");
    } else if (OpenDialog1->Refusal() != TextFit::Fits) {
        ShowStatus(
            RefusedNameText(*StatusBar1, OpenDialog1->RefusedName(), OpenDialog1->Refusal()));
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
            return "Eintrag " + Number(i + 1) + " mit Steuerzeichen, kein Start.";
    return "";
}

std::vector<ShortString> TForm1::FillInstallArgs() {
    InstallArgs = "";
    std::vector<ShortString> leftOut;
    for (int i = 0; i < ListBox1->Items().Count(); ++i)
        if (!AppendInstallEntry(InstallArgs, ListBox1->Items()[i]))
            leftOut.push_back(ListBox1->Items()[i]);
    return leftOut;
}

void TForm1::KeepOnly(std::vector<ShortString> keptBack) {
    TStrings& items = ListBox1->Items();
    std::vector<ShortString> staying;
    for (int i = 0; i < items.Count(); ++i)
        if (const auto kept = std::find(keptBack.begin(), keptBack.end(), items[i]);
            kept != keptBack.end()) {
            staying.push_back(*kept);
            keptBack.erase(kept);
        }
    items.Clear();
    for (const ShortString& entry : staying)
        items.Add(entry);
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
    const std::vector<ShortString> keptBack = FillInstallArgs();
    if (InstallArgs.empty()) return RefuseInstall("Kein File passt in die Befehlszeile.");
    ShowStatusNow(keptBack.empty() ? ShortString("Starte pilot-xfer Batch. Drücke <HotSync>")
                                   : KeptBackText(keptBack.size()));

    switch (RunInstallBatch()) {
    case InstallBatchResult::Finished:
        break;
    case InstallBatchResult::DirectoryUnusable:
        return RefuseInstall("Programmpfad passt nicht ins Batch-File.");
    case InstallBatchResult::NotWritten:
        return RefuseInstall("Batch-File nicht geschrieben, kein Start.");
    case InstallBatchResult::NotStarted:
        return RefuseInstall(StartRefusalText(*StatusBar1, LastStartRefusal()));
    }

    // Entries handed to the tool leave the list; those it never got stay for the next start.
    ShowStatusNow("Übertragung beendet. Bye...");
    KeepOnly(keptBack);
    ListBox1->Items().SaveToFile(ListFileName());
    Close();
    TransferRunning = false;
}
