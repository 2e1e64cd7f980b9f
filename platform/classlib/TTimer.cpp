/*
 * Wraps a QTimer whose timeout calls the bound handler with the timer as Sender.
 */
#include "TTimer.h"

#include "Dispatcher.h"

#include <stdexcept>
#include <string>

TTimer::TTimer(QObject* owner) : QObject(owner) {
    connect(&timer_, &QTimer::timeout, this, &TTimer::Tick);
}

void TTimer::SetOnTimer(QObject* target, const char* handler) {
    // E.g. handler "Timer1Timer" is looked up as "Timer1Timer(TObject*)"; an unknown method throws
    // and keeps the old binding.
    const QByteArray signature = QByteArray(handler) + "(TObject*)";
    const int index = target->metaObject()->indexOfMethod(signature.constData());
    if (index < 0) throw std::logic_error(std::string("No timer handler ") + signature.data());
    onTimer_ = THandlerBinding{target, index};
}

void TTimer::Tick() {
    QObject* sender = this;
    void* argv[] = {nullptr, &sender};
    CallHandler(onTimer_, argv);
}
