// A small program for the real-screen test of the flat button: one window with two flat
// buttons side by side, each with its three glyphs (blue, hot green, down magenta), built from
// its form data like any window of the suite.

#include "Forms.h"
#include "XplorBtn.h"

class TXplorScreen : public TForm {
    Q_OBJECT
public:
    TXplorScreen() : TForm(QStringLiteral(":/xplorbtn_screen.json")) {}
};

TXplorScreen* XplorScreen = nullptr;

int main(int argc, char** argv) {
    RegisterClasses<TXplorScreen>();
    TApplication app(argc, argv);
    app.CreateForm(XplorScreen);
    return app.Run();
}

#include "xplorbtn_screen.moc"
