// VNDL-SETUP's own start (its unit, form data and application object, exactly as its main runs
// them), ended right after the window's first paint: the whole process run is the start-up time
// to compare with the minimal Qt program, which ends the same way.
#include "FirstPaint.h"
#include "Unit1.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    FirstPaint firstPaint;
    qApp->installEventFilter(&firstPaint);
    app.CreateForm(Form1);
    return app.Run();
}
