/*
 * Shows text in a modal information box with an OK button, titled with the main form's caption or
 * untitled when there is none.
 */
#include "Dialogs.h"

#include "Forms.h"

#include <QApplication>
#include <QMessageBox>

void ShowMessage(const ShortString& text) {
    const QString title =
        Application && Application->MainForm() ? Application->MainForm()->windowTitle() : QString();
    QMessageBox box(QMessageBox::Information, title, text.toQString(), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}
