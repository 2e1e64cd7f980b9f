#pragma once
// The screen as the program sees it: where the pointer is on the desktop, and which of the
// program's controls lies under a point of the desktop. Desktop coordinates are the window
// system's own (Qt's global coordinates, from the top-left corner).

#include <QPoint>

class TControl;

class TScreen {
public:
    QPoint MousePos() const;
    // The control whose window is the deepest one at pos (child windows included); a window
    // inside a control counts as that control. None where no control of the program lies.
    TControl* ControlAtPos(const QPoint& pos) const;
};

extern TScreen Screen;
