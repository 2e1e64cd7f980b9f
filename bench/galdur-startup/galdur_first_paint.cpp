// Galdur's own start (its units, form data and application object, exactly as its main runs
// them, the settings file included), ended right after the main window's first paint.
#include "FirstPaint.h"
#include "Forms.h"
#include "Unit1.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    FirstPaint firstPaint;
    qApp->installEventFilter(&firstPaint);
    app.CreateForm(Form1);
    return app.Run();
}
