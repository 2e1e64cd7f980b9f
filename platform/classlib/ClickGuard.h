#pragma once
// Keeps the click meant for a window that has just closed from acting on the window beneath.
// The first click of a double-click can close a window (an OK, a Create); the second then lands
// on whatever lay under it, a Delete perhaps. So a press that comes within the desktop's
// double-click interval after a window of this program closed under the pointer, and lands
// where that window was, goes to no window, and neither does its release.

#include <QElapsedTimer>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRect>
#include <QWidget>

class ClickGuard : public QObject {
    Q_OBJECT

public:
    // Watches every event of the application from Install to Remove (the application object's
    // lifetime); one guard at a time, however often Install is called.
    static void Install();
    static void Remove();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ClickGuard(QObject* parent);
    void WindowClosed(const QWidget& window);
    bool Swallows(const QObject& receiver, const QEvent& event);
    // Whether a press there, for that receiver, goes to a window beneath the one that closed.
    bool Guarded(const QObject& receiver, const QPointF& at) const;

    QPointF pointer_;                // where the last mouse event was, on the desktop
    QPointer<const QWidget> closed_; // shown again, it takes its own presses as ever
    QRect closedFrame_;
    QElapsedTimer sinceClosed_; // invalid while no window closed under the pointer
    Qt::MouseButtons held_;     // pressed buttons whose presses went nowhere
};
