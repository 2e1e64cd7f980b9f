/*
 * Acts as a user's pointer does and checks where controls sit on screen. UnderPointer finds the
 * widget that would get a button at a screen point: the open popup, or its child under the point,
 * or else the widget at that point. PointerPress and PointerRelease deliver the left button there
 * through QTest, each finding its target again. ControlsOffTheirBounds walks every control below a
 * root and turns its Left and Bottom, which count up from the bottom of the parent's client area,
 * into Qt's top-down geometry to compare.
 */
#include "WindowChecks.h"

#include "Controls.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

QWidget* UnderPointer(QPoint global) {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        QWidget* child = popup->childAt(popup->mapFromGlobal(global));
        // While a popup is open it takes the pointer. A point on no child of the popup, even one
        // outside it, still goes to the popup itself.
        return child ? child : popup;
    }
    return QApplication::widgetAt(global);
}

bool WaitPastDoubleClickInterval() {
    // Timers run in the order they fall due: once this later one has run, the list's has too.
    QTimer later;
    later.setSingleShot(true);
    later.setTimerType(Qt::PreciseTimer);
    // Twice the double-click interval, so this timer falls due after the list's own one.
    later.start(2 * QApplication::doubleClickInterval());
    // Serves events until the single-shot timer has fired and is no longer active, with a limit of
    // 60000 ms.
    return QTest::qWaitFor([&later] { return !later.isActive(); }, 60000);
}

namespace {

QWidget* Target(QPoint global) {
    QWidget* target = UnderPointer(global);
    // The run stops here, because a press on nothing would check nothing.
    if (!target) qFatal("nothing under the pointer at %d, %d", global.x(), global.y());
    return target;
}

QString Describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

void PointerPress(QPoint global) {
    QWidget* target = Target(global);
    QTest::mousePress(target, Qt::LeftButton, {}, target->mapFromGlobal(global));
}

void PointerRelease(QPoint global) {
    QWidget* target = Target(global);
    QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFromGlobal(global));
}

// The release finds its target again, so a popup opened by the press gets the release.
void PointerClick(QPoint global) {
    PointerPress(global);
    PointerRelease(global);
}

QStringList ControlsOffTheirBounds(QWidget* root) {
    QStringList off;
    for (TControl* control : ControlsBelow(root)) {
        // A window has no parent client area to measure its bounds in.
        if (control->isWindow()) continue;
        const QWidget* parent = control->parentWidget();
        const auto* parentControl = qobject_cast<const TControl*>(parent);
        const int clientHeight =
            parentControl ? parentControl->ClientSize().height() : parent->height();
        // Bottom counts up from the bottom edge, so the top is clientHeight - Bottom - Height.
        // With a client height of 300, Bottom 20 and Height 30, y is 250.
        const QRect bounds(control->Left(), clientHeight - control->Bottom() - control->Height(),
                           control->Width(), control->Height());
        if (control->geometry() != bounds)
            off << QStringLiteral("%1 at %2, not %3")
                       .arg(control->objectName(), Describe(control->geometry()), Describe(bounds));
        // A notebook draws its frame itself and keeps its tab row at the top.
        if (control->inherits("TTabbedNotebook")) continue;
        QWidget* inner = control->widget();
        const QRect drawn(inner->mapTo(control, QPoint(0, 0)), inner->size());
        // The inner widget must start at the control's origin and cover its whole rectangle. A
        // control that is its own inner widget fills itself.
        if (inner != control && drawn != control->rect())
            off << QStringLiteral("%1 drawn at %2 in %3")
                       .arg(control->objectName(), Describe(drawn), Describe(control->rect()));
    }
    return off;
}
