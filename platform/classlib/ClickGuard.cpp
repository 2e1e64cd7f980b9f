#include "ClickGuard.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWindow>

ClickGuard::ClickGuard(QObject* parent) : QObject(parent) {
    parent->installEventFilter(this);
}

namespace {
QPointer<ClickGuard> installed;
} // namespace

void ClickGuard::Install() {
    if (qApp && !installed) installed = new ClickGuard(qApp);
}

void ClickGuard::Remove() {
    delete installed.data();
}

bool ClickGuard::eventFilter(QObject* watched, QEvent* event) {
    // A window the program hides itself; one the desktop minimises stays open.
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched->isWidgetType()) {
        const auto* widget = static_cast<const QWidget*>(watched);
        if (widget->isWindow() && widget->windowType() != Qt::ToolTip) WindowClosed(*widget);
        return false;
    }
    return Swallows(*watched, *event);
}

void ClickGuard::WindowClosed(const QWidget& window) {
    if (!window.frameGeometry().contains(pointer_.toPoint())) return;
    closed_ = &window;
    closedFrame_ = window.frameGeometry();
    sinceClosed_.start();
}

bool ClickGuard::Guarded(const QObject& receiver, const QPointF& at) const {
    if (!sinceClosed_.isValid() ||
        sinceClosed_.elapsed() >= QGuiApplication::styleHints()->mouseDoubleClickInterval() ||
        !closedFrame_.contains(at.toPoint()))
        return false;
    if (!closed_) return true;
    if (receiver.isWindowType()) return &receiver != closed_->windowHandle();
    return receiver.isWidgetType() && static_cast<const QWidget&>(receiver).window() != closed_;
}

// Seen at the window the system delivers to and again at each widget it passes on to, with
// the same answer: a press that goes nowhere, and everything of its button until its release.
bool ClickGuard::Swallows(const QObject& receiver, const QEvent& event) {
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        break;
    default:
        return false;
    }
    const auto& mouse = static_cast<const QMouseEvent&>(event);
    pointer_ = mouse.globalPosition();
    if (event.type() == QEvent::MouseMove) return false;
    if (event.type() == QEvent::MouseButtonRelease) {
        if (!(held_ & mouse.button())) return false;
        held_ &= ~mouse.button();
        return true;
    }
    // The second press of a double-click comes again as a double-click of its own.
    if (event.type() == QEvent::MouseButtonDblClick) return held_ & mouse.button();
    held_ &= ~mouse.button(); // a release that never came holds nothing back
    if (!Guarded(receiver, pointer_)) return false;
    held_ |= mouse.button();
    return true;
}
