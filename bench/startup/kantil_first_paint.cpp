// Kantil's own start (its units, form data and application object, exactly as its main runs
// them), ended right after the main window's first paint.
#include "FirstPaint.h"
#include "Forms.h"
#include "Unit1.h"
#include "Unit2.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    FirstPaint firstPaint;
    qApp->installEventFilter(&firstPaint);
    app.CreateForm(Form1);
    app.CreateForm(Form2);
    return app.Run();
}
