/*
 * Creates the three windows in order, then runs the event loop.
 */
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    app.CreateForm(Form1);
    app.CreateForm(Form2);
    app.CreateForm(Form3);
    return app.Run();
}
