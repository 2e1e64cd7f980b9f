/*
 * The global Screen reports the pointer's desktop position and the control under a desktop point.
 */
#include "TScreen.h"

#include "Controls.h"

#include <QApplication>
#include <QCursor>

TScreen Screen;

QPoint TScreen::MousePos() const {
    return QCursor::pos();
}

TControl* TScreen::ControlAtPos(const QPoint& pos) const {
    // Climbs from the deepest widget through its parents to the first TControl.
    for (QWidget* w = QApplication::widgetAt(pos); w; w = w->parentWidget())
        if (auto* control = qobject_cast<TControl*>(w)) return control;
    return nullptr;
}
