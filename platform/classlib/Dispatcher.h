#pragma once
// The one place every handler is called from. What leaves a handler never reaches Qt's event
// loop: an exception is reported in the "Critical Error" box, an end of the program through
// Halt is recorded (when a test's halt hook turned it into ProgramHalt).

#include "Controls.h"

#include <QString>
#include <functional>
#include <optional>

struct THandlerOutcome {
    enum Kind { Done, Failed, Halted } kind = Done;
    QString message; // Failed: the exception's message and address
};

// Calls the handler with argv (argv[0] unused, then pointers to the arguments); classifies
// what leaves it without reporting anything.
THandlerOutcome InvokeHandler(const THandlerBinding& handler, void** argv);
// Calls the handler; a failure gets the Critical Error box (Yes ends the program).
void CallHandler(const THandlerBinding& handler, void** argv);

// The error boxes: a question (true = Yes) or a report.
using TErrorBoxHook = std::function<bool(const QString& title, const QString& text)>;
void SetErrorBoxHook(TErrorBoxHook hook);
bool AskCriticalError(const QString& message); // "Critical Error", true = terminate
void ReportExceptionOccured(const QString& message);

// Ends the program through Halt; a halt that a test's hook turned into ProgramHalt is recorded
// and ends the running message loop.
void EndProgram(int exitCode);
void RecordHalt(int exitCode);
// Ends the running message loops, if any, with exitCode.
void EndRunningLoops(int exitCode);
std::optional<int> RecordedHalt();
void ForgetHalt();
