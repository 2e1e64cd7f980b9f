// The yardstick of the start-up benchmark: the least a Qt Widgets program does to show one window
// of the size of Kantil's main window.
#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    app.installEventFilter(&firstPaint);
    QWidget window;
    window.setWindowTitle("Minimal");
    window.resize(336, 335);
    window.show();
    return app.exec();
}
