#pragma once
// For the start-up benchmark only: ends the program right after its first top-level window was
// painted and flushed to the screen, printing "painted" so the measuring script can take the
// time. Both measured programs use it the same way; the product itself has no such hook.

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!seen_ && event->type() == QEvent::Paint && widget && widget->isWindow()) {
            seen_ = true;
            // Queued: runs after the paint has finished and the window's contents were flushed.
            QTimer::singleShot(0, [] {
                std::fputs("painted\n", stdout);
                std::fflush(stdout);
                // VNDL_BENCH_HOLD keeps the process a moment, to look at its memory map.
                if (qEnvironmentVariableIsSet("VNDL_BENCH_HOLD")) ::sleep(3);
                ::_exit(0);
            });
        }
        return false;
    }

private:
    bool seen_ = false;
};
