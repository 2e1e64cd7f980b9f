/*
 * Every form handler runs through one meta-call inside a catch, and whatever escapes becomes an
 * outcome: Done, Failed with a message, or Halted. CallHandler sends a failure to the Critical
 * Error box, whose Yes ends the program through EndProgram. A test can answer every box through
 * the error box hook instead. A ProgramHalt records only the first exit code in this file's shared
 * state and ends any running event loop; RecordedHalt reads that code and ForgetHalt clears it.
 */
#include "Dispatcher.h"

#include "Halt.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>
#include <exception>

namespace {

TErrorBoxHook errorBoxHook;
std::optional<int> haltCode;

// Appends the address as hex padded to at least eight digits; for example, address 0x1a0 gives
// "Address: 0x000001a0".
QString Describe(const void* address, const char* message) {
    return QString::fromUtf8(message) + QStringLiteral("\nAddress: 0x") +
           QString::number(reinterpret_cast<quintptr>(address), 16).rightJustified(8, u'0');
}

// When a hook is set, the hook answers and no box appears. A question box has No as its default
// button, and only Yes returns true, so a report box returns false.
bool ShowBox(const QString& title, const QString& text, bool question) {
    if (errorBoxHook) return errorBoxHook(title, text);
    QMessageBox box(QMessageBox::Critical, title, text,
                    question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok,
                    QApplication::activeWindow());
    if (question) box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

THandlerOutcome InvokeHandler(const THandlerBinding& handler, void** argv) {
    // An unbound handler, with no form or an index of -1, counts as Done and nothing is called.
    if (!handler) return {};
    try {
        // Through the form's own meta-call: nothing but our frames lies between the handler
        // and this catch.
        QMetaObject::metacall(handler.target.data(), QMetaObject::InvokeMetaMethod,
                              handler.methodIndex, argv);
        return {};
    } catch (const ProgramHalt& halt) {
        RecordHalt(halt.exitCode);
        return {THandlerOutcome::Halted, {}};
    } catch (const std::exception& error) {
        return {THandlerOutcome::Failed, Describe(&error, error.what())};
    } catch (...) {
        return {THandlerOutcome::Failed, Describe(nullptr, "Unknown exception")};
    }
}

void CallHandler(const THandlerBinding& handler, void** argv) {
    const THandlerOutcome outcome = InvokeHandler(handler, argv);
    // A Halted outcome needs nothing more here, because InvokeHandler has already recorded it.
    if (outcome.kind == THandlerOutcome::Failed && AskCriticalError(outcome.message)) EndProgram(1);
}

void SetErrorBoxHook(TErrorBoxHook hook) {
    errorBoxHook = std::move(hook);
}

bool AskCriticalError(const QString& message) {
    return ShowBox(QStringLiteral("Critical Error"),
                   message + QStringLiteral("\n\nTerminate program ?"), true);
}

void ReportExceptionOccured(const QString& message) {
    ShowBox(QStringLiteral("Exception occured"),
            message + QStringLiteral("\n\nProgram is terminated."), false);
}

void EndProgram(int exitCode) {
    try {
        Halt(exitCode);
    } catch (const ProgramHalt& halt) {
        RecordHalt(halt.exitCode);
    }
}

void RecordHalt(int exitCode) {
    // Later halts keep the first code but still end the running loops.
    if (!haltCode) haltCode = exitCode;
    EndRunningLoops(exitCode);
}

void EndRunningLoops(int exitCode) {
    // Outside every loop an exit would stay pending and end the next loop at once.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit(exitCode);
}

std::optional<int> RecordedHalt() {
    return haltCode;
}

void ForgetHalt() {
    haltCode.reset();
}
