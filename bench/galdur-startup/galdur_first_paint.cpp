// Galdur as its main starts it, ending as soon as its window has been painted for the first
// time: the whole process run is the start-up time to compare with the minimal Qt program.
#include "Unit1.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {

// Quits once the first paint of a visible window has been handled (and so flushed to screen).
class QuitAfterFirstPaint : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!done_ && event->type() == QEvent::Paint) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window()->isVisible()) {
                done_ = true;
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            }
        }
        return false;
    }

private:
    bool done_ = false;
};

} // namespace

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    QuitAfterFirstPaint quit;
    qApp->installEventFilter(&quit);
    app.CreateForm(Form1);
    return app.Run();
}
