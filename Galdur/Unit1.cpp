/*
 * Fills the seven value labels of the information window from a device-information retrieval.
 * Showing the window clears the labels, reads the command line, opens ProgramDir + "VNDL.INI" and
 * takes port and speed from its General section. Get Pilot Info runs ReadDeviceInfo with
 * RetrievalWaiting set and then shows either a message or the seven values. Close releases the
 * settings file and halts.
 */
#include "Unit1.h"

#include "CommandLine.h"
#include "Dialogs.h"
#include "Halt.h"
#include "InfoBatch.h"
#include "Session.h"

TForm1* Form1 = nullptr;

namespace {
// RegisterClasses runs during static initialization, before main creates Form1, so these four
// classes are registered before the form is built.
const bool registered = (RegisterClasses<TForm1, TGroupBox, TLabel, TBitBtn>(), true);

// Clears a flag however the scope is left, exceptions and program halts included.
class FlagGuard {
public:
    // The flag is set on construction, so it is true for exactly the guard's lifetime.
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};

// Why the run-time started no session, so that blank or old values are not taken for an answer.
ShortString StartRefusalText(const StartRefusal& refusal) {
    // The refused name is shown in double quotes.
    const ShortString name = "\"" + ShortString(refusal.name) + "\"";
    switch (refusal.kind) {
    case StartRefusal::ProgramNotFound:
        return "Nothing was started: the command processor " + name + " cannot be found or run.";
    case StartRefusal::TerminalNotFound:
        return "Nothing was started: the terminal " + name + " cannot be found or run.";
    case StartRefusal::SystemRefused:
        return "Nothing was started: the system cannot run " + name + ".";
    case StartRefusal::None:
        break;
    }
    // With no refusal the text is empty.
    return "";
}
} // namespace

TForm1::TForm1() : TForm(":/Unit1.json") {}

void TForm1::getinfobuttonOnClick(TObject* /*Sender*/) {
    if (RetrievalWaiting) return;
    DeviceInfoResult result;
    {
        // The inner scope ends right after ReadDeviceInfo, so the flag is cleared whether it
        // returns or throws EProcessTerm.
        const FlagGuard waiting(RetrievalWaiting);
        result = ReadDeviceInfo();
    }
    // The values shown stay those of the last retrieval that ran.
    if (result == DeviceInfoResult::StartRefused)
        return ShowMessage(StartRefusalText(LastStartRefusal()));
    if (result == DeviceInfoResult::BatchNotWritten)
        return ShowMessage("Nothing was started: the batch file \"$tmpgd$.cmd\" cannot be "
                           "written in the program directory.");
    rommem->SetCaption(InfoRom);
    rammem->SetCaption(InfoRam);
    freemem->SetCaption(InfoFree);
    memcard->SetCaption(InfoMemCard);
    manufakturer->SetCaption(InfoManufacturer);
    username->SetCaption(InfoUserName);
    userid->SetCaption(InfoUserId);
}

void TForm1::Form1OnSetupShow(TObject* /*Sender*/) {
    // Blank until the first retrieval, so nothing shown comes from an earlier run.
    for (TLabel* value : {username, userid, rommem, rammem, freemem, memcard, manufakturer})
        value->SetCaption("");
    ReadCommandLine();
    SettingsFile = std::make_unique<TIniFile>(ProgramDir + "VNDL.INI");
    // A missing key gives COM1 and 57600.
    PortSetting = SettingsFile->ReadString("General", "COMPORT", "COM1");
    SpeedSetting = SettingsFile->ReadString("General", "COMSPEED", "57600");
}

void TForm1::closebuttonOnClick(TObject* /*Sender*/) {
    // The settings file is released before Halt(0) ends the program.
    SettingsFile.reset();
    Halt(0);
}
