#pragma once
// What window tests do as a user's pointer does, and what they check of every control of a
// window: that it takes exactly the rectangle its Left, Bottom, Width and Height give.

#include <QPoint>
#include <QStringList>

class QWidget;

// The left button pressed or released at a point of the screen goes where the system delivers
// it at that moment: to the open popup (or its child under the point), which takes the pointer
// while it is open, or else to the widget under the point.
void PointerPress(QPoint global);
void PointerRelease(QPoint global);
void PointerClick(QPoint global);
// The widget that gets the pointer's button at that point now.
QWidget* UnderPointer(QPoint global);
// A drop-down list opened by a press ignores a release within the double-click interval (the end
// of the opening click). Serves events until that interval is over and every event due by then,
// the list's own timer among them, has been handled; false if that takes longer than a minute.
bool WaitPastDoubleClickInterval();

// Every control below root that does not take the rectangle of its bounds in its parent's
// client area, or whose inner widget (what it draws with) does not fill it; one line each.
QStringList ControlsOffTheirBounds(QWidget* root);
