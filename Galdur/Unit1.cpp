#include "Unit1.h"

#include "CommandLine.h"
#include "Halt.h"
#include "InfoBatch.h"

TForm1* Form1 = nullptr;

namespace {
const bool registered = (RegisterClasses<TForm1, TGroupBox, TLabel, TBitBtn>(), true);

// Clears a flag however the scope is left, exceptions and program halts included.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagGuard() { flag_ = false; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& flag_;
};
} // namespace

TForm1::TForm1() : TForm(":/Unit1.json") {}

void TForm1::getinfobuttonOnClick(TObject* /*Sender*/) {
    if (RetrievalWaiting) return;
    {
        const FlagGuard waiting(RetrievalWaiting);
        ReadDeviceInfo();
    }
    rommem->SetCaption(InfoRom);
    rammem->SetCaption(InfoRam);
    freemem->SetCaption(InfoFree);
    memcard->SetCaption(InfoMemCard);
    manufakturer->SetCaption(InfoManufacturer);
    username->SetCaption(InfoUserName);
    userid->SetCaption(InfoUserId);
}

void TForm1::Form1OnSetupShow(TObject* /*Sender*/) {
    for (TLabel* value : {username, userid, rommem, rammem, freemem, memcard, manufakturer})
        value->SetCaption("");
    ReadCommandLine();
    SettingsFile = std::make_unique<TIniFile>(ProgramDir + "VNDL.INI");
    PortSetting = SettingsFile->ReadString("General", "COMPORT", "COM1");
    SpeedSetting = SettingsFile->ReadString("General", "COMSPEED", "57600");
}

void TForm1::closebuttonOnClick(TObject* /*Sender*/) {
    SettingsFile.reset();
    Halt(0);
}
