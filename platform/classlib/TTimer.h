#pragma once
// A timer owned by a component: while started, it raises OnTimer every Interval milliseconds on
// the window thread, through the one handler dispatcher. It stops when it is released, so no
// tick reaches its owner after that.

#include "ComponentState.h"
#include "Controls.h"

#include <QObject>
#include <QTimer>

class TTimer : public QObject, public TComponentStateHolder {
    Q_OBJECT

public:
    explicit TTimer(QObject* owner);

    int Interval() const { return timer_.interval(); }
    void SetInterval(int milliseconds) { timer_.setInterval(milliseconds); }
    // The handler: a method of target that takes (TObject* Sender).
    void SetOnTimer(QObject* target, const char* handler);
    void Start() { timer_.start(); }
    void Stop() { timer_.stop(); }
    bool Running() const { return timer_.isActive(); }

private:
    void Tick();

    QTimer timer_;
    THandlerBinding onTimer_;
};
