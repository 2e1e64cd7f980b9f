// Brevo's own start (its units, its three forms' data and the application object, exactly as
// its main runs them, the settings file included), ended right after the main window's first
// paint.
#include "FirstPaint.h"
#include "Forms.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    FirstPaint firstPaint;
    qApp->installEventFilter(&firstPaint);
    app.CreateForm(Form1);
    app.CreateForm(Form2);
    app.CreateForm(Form3);
    return app.Run();
}
