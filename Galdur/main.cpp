/*
 * Starts the application with Form1 as its form and runs its event loop.
 */
#include "Unit1.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    app.CreateForm(Form1);
    return app.Run();
}
