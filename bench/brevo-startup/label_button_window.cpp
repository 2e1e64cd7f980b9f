// What any window with text costs: a plain Qt window of Brevo's size with one label and one push
// button, in the face Brevo's window uses, ended right after its first paint.
#include "FirstPaint.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    FirstPaint firstPaint;
    app.installEventFilter(&firstPaint);
    QWidget window;
    window.setWindowTitle("Label and button");
    window.resize(642, 260);
    QFont font(QStringLiteral("Liberation Sans"), 9);
    font.setBold(true);
    window.setFont(font);
    QLabel label(QStringLiteral("Name:"), &window);
    label.setGeometry(16, 130, 100, 20);
    QPushButton button(QStringLiteral("Close Brevo"), &window);
    button.setGeometry(0, 198, 321, 30);
    window.show();
    return app.exec();
}
