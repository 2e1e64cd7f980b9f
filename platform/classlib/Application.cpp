/*
 * Owns the application's forms and the run of its event loop. AddForm registers form creators in
 * order, and Start calls each one: the first form made becomes the main form, each form reads its
 * form data, then the main form runs OnSetupShow, is shown and fires OnShow. Run wraps Start and
 * the Qt loop and turns a halt or an exception into the exit code. The destructor deletes the
 * forms newest first, then calls each forgetter.
 */
#include "ClickGuard.h"
#include "Dispatcher.h"
#include "Forms.h"
#include "Halt.h"
#include "ProgramInfo.h"

#include <QApplication>

// The constructors set this, and the destructor clears it only while it still points at that
// instance.
TApplication* Application = nullptr;

// Only this constructor makes its own QApplication. ClickGuard::Install does nothing while no qApp
// exists.
TApplication::TApplication(int& argc, char** argv)
    : ownApp_(std::make_unique<QApplication>(argc, argv)) {
    InitProgramArguments(argc, argv);
    // Closing the last window does not end the loop by itself.
    QApplication::setQuitOnLastWindowClosed(false);
    ClickGuard::Install();
    ForgetHalt();
    SetErrorBoxHook({});
    Application = this;
}

TApplication::TApplication() {
    QApplication::setQuitOnLastWindowClosed(false);
    ClickGuard::Install();
    ForgetHalt();
    SetErrorBoxHook({});
    Application = this;
}

TApplication::~TApplication() {
    // Forms are deleted in reverse order of creation, and their forgetters run afterwards in
    // registration order.
    for (auto it = forms_.rbegin(); it != forms_.rend(); ++it)
        delete *it;
    ClickGuard::Remove();
    for (auto& forget : forgetters_)
        forget();
    if (Application == this) Application = nullptr;
    SetErrorBoxHook({});
}

void TApplication::AddForm(std::function<TForm*()> create, std::function<void()> forget) {
    creators_.push_back(std::move(create));
    forgetters_.push_back(std::move(forget));
    // A form added after Start is created at once; one added before waits for Start.
    if (started_) CreateOne(creators_.size() - 1);
}

TForm* TApplication::CreateOne(std::size_t index) {
    TForm* form = creators_[index]();
    forms_.push_back(form);
    if (!mainForm_) mainForm_ = form;
    form->ReadForm();
    return form;
}

void TApplication::Start() {
    if (started_) return;
    started_ = true;
    for (std::size_t i = 0; i < creators_.size(); ++i) {
        CreateOne(i);
        // A halt during any form's creation stops the rest from being created and keeps the main
        // window unshown.
        if (HaltCode()) return;
    }
    if (!mainForm_) return;
    // The main window's set-up runs before the loop: when it fails the program ends whatever
    // the answer, the window never shown; Yes adds the main block's report.
    QObject* sender = mainForm_;
    // The argument array follows Qt's call layout: slot 0 for a return value (none here), then a
    // pointer to each argument, here the sender.
    void* argv[] = {nullptr, &sender};
    const THandlerOutcome outcome =
        InvokeHandler(mainForm_->Handler(QStringLiteral("OnSetupShow")), argv);
    if (outcome.kind == THandlerOutcome::Failed) {
        if (AskCriticalError(outcome.message)) ReportExceptionOccured(outcome.message);
        EndProgram(1);
        return;
    }
    // A halt or Terminate from within OnSetupShow leaves the window hidden.
    if (HaltCode() || terminated_) return;
    mainForm_->show();
    mainForm_->BringToFront();
    mainForm_->Fire("OnShow");
}

int TApplication::Run() {
    try {
        Start();
        if (HaltCode()) return *HaltCode();
        if (!terminated_) {
            running_ = true;
            QApplication::exec();
            running_ = false;
        }
        return HaltCode().value_or(0);
    } catch (const ProgramHalt& halt) {
        // The return value is the recorded halt code, else 1.
        RecordHalt(halt.exitCode);
    } catch (const std::exception& error) {
        ReportFatal(error);
    } catch (...) {
        ReportFatal(std::runtime_error("Unknown exception"));
    }
    running_ = false;
    return HaltCode().value_or(1);
}

bool TApplication::Active() const {
    return qobject_cast<TForm*>(QApplication::activeWindow()) != nullptr;
}

std::optional<int> TApplication::HaltCode() const {
    return RecordedHalt();
}

void TApplication::Terminate() {
    terminated_ = true;
    // Setting terminated_ first means Run never enters the loop when Terminate comes before it.
    EndRunningLoops(0);
}

void TApplication::SetErrorBoxHook(ErrorBoxHook hook) {
    ::SetErrorBoxHook(std::move(hook));
}

void TApplication::ReportFatal(const std::exception& error) {
    ReportExceptionOccured(QString::fromUtf8(error.what()));
    EndProgram(1);
}
