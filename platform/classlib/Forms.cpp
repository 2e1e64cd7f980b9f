/*
 * Drives a form's window from its stored data: a form reads its data once, fires its named
 * handlers around showing and closing, sizes its window from frame or client settings, and places
 * it measured from the desktop's lower-left corner. Each form filters every application event, so
 * it sees palette changes and, when it has an OnScan handler, each key press in its own window
 * before the focused control does; KeyCodeOf turns that key into the OnScan code.
 */
#include "Forms.h"

#include "Dispatcher.h"
#include "FormReader.h"
#include "ShortString.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>

namespace {

// Keys without a listed code, and every character key, give kbNull here so that KeyCodeOf falls
// back to the key's text.
int VirtualKey(int key) {
    switch (key) {
    case Qt::Key_Backspace:
        return kbBackSpace;
    case Qt::Key_Tab:
        return kbTab;
    case Qt::Key_Backtab:
        return kbShiftTab;
    case Qt::Key_Return:
        return kbCR;
    case Qt::Key_Shift:
        return kbShift;
    case Qt::Key_Control:
        return kbCtrl;
    case Qt::Key_Alt:
        return kbAlt;
    case Qt::Key_AltGr:
        return kbAltGr;
    case Qt::Key_Pause:
        return kbPause;
    case Qt::Key_CapsLock:
        return kbCapsLock;
    case Qt::Key_Escape:
        return kbEsc;
    case Qt::Key_Space:
        return kbSpace;
    case Qt::Key_PageUp:
        return kbPageUp;
    case Qt::Key_PageDown:
        return kbPageDown;
    case Qt::Key_End:
        return kbEnd;
    case Qt::Key_Home:
        return kbHome;
    case Qt::Key_Left:
        return kbLeft;
    case Qt::Key_Up:
        return kbUp;
    case Qt::Key_Right:
        return kbRight;
    case Qt::Key_Down:
        return kbDown;
    case Qt::Key_Print:
        return kbPrintScreen;
    case Qt::Key_Insert:
        return kbIns;
    case Qt::Key_Delete:
        return kbDel;
    case Qt::Key_ScrollLock:
        return kbScrollLock;
    case Qt::Key_NumLock:
        return kbNumLock;
    case Qt::Key_Enter:
        return kbEnter;
    default:
        break;
    }
    // Function keys map by offset: F3 gives kbF1 + 2 = 290.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return kbF1 + (key - Qt::Key_F1);
    return kbNull;
}

} // namespace

int KeyCodeOf(const QKeyEvent& event) {
    if (const int code = VirtualKey(event.key()); code != kbNull) return code;
    const QString text = event.text();
    // Only a single printable character has a code; it is kbNull when the code page 850 conversion
    // gives anything but one byte.
    if (text.size() != 1 || !text.at(0).isPrint()) return kbNull;
    const std::string cp850 = Utf8ToCp850(text.toStdString());
    return cp850.size() == 1 ? static_cast<unsigned char>(cp850[0]) : kbNull;
}

TForm::TForm(const QString& formDataResource) : TControl(nullptr), resource_(formDataResource) {
    SetColor(clDlgBackground);
    ApplyWindowFlags();
    // An application-wide filter, so the form sees key presses meant for its child controls and
    // palette changes sent to the application.
    qApp->installEventFilter(this);
}

TForm::~TForm() = default;

void TForm::ReadForm() {
    if (formRead_) return;
    // Set before reading, so a call made during the read, or after a read that raised, returns at
    // once.
    formRead_ = true;
    ReadFormData(*this, resource_);
    Fire("OnCreate");
}

THandlerKind TForm::EventKind(const QString& event) const {
    if (event == u"OnScan") return THandlerKind::Key;
    if (event == u"OnCreate" || event == u"OnSetupShow" || event == u"OnShow" ||
        event == u"OnClose" || event == u"OnClick")
        return THandlerKind::Notify;
    return THandlerKind::None;
}

void TForm::CaptionChanged() {
    setWindowTitle(Caption().toQString());
}

void TForm::Show() {
    ReadForm();
    if (isVisible()) {
        BringToFront();
        return;
    }
    SetupAndShow();
}

void TForm::SetupAndShow() {
    // A set-up that failed leaves the window without what it set up: the error is reported
    // and the window is not shown; the next Show runs the set-up again.
    QObject* sender = this;
    // A Qt meta-call argument array: an empty return slot, then the address of the sender
    // argument.
    void* argv[] = {nullptr, &sender};
    const THandlerOutcome outcome = InvokeHandler(Handler(QStringLiteral("OnSetupShow")), argv);
    if (outcome.kind == THandlerOutcome::Failed) {
        if (AskCriticalError(outcome.message)) EndProgram(1);
        return;
    }
    // A handler that ended the program with an exit code leaves the window unshown.
    if (Application && Application->HaltCode()) return;
    show();
    BringToFront();
    Fire("OnShow");
}

void TForm::BringToFront() {
    raise();
    activateWindow();
}

void TForm::Close() {
    close();
}

void TForm::closeEvent(QCloseEvent* event) {
    Fire("OnClose");
    event->accept();
    // Only the main form ends the application; closing any other form just closes its window.
    if (Application && Application->MainForm() == this) Application->Terminate();
}

void TForm::SetBorderStyle(TBorderStyle style) {
    borderStyle_ = style;
    ApplyWindowFlags();
    ApplyBounds();
}

void TForm::SetBorderIcons(TBorderIcons icons) {
    borderIcons_ = icons;
    ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
    // CustomizeWindowHint makes the window show only the buttons added below; maximise needs a
    // sizeable border as well.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (borderIcons_ & biSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (borderIcons_ & biMinimize) flags |= Qt::WindowMinimizeButtonHint;
    if ((borderIcons_ & biMaximize) && borderStyle_ == bsSizeable)
        flags |= Qt::WindowMaximizeButtonHint;
    if (borderIcons_ & biHelp) flags |= Qt::WindowContextHelpButtonHint;
    if (borderStyle_ == bsDialog) flags |= Qt::MSWindowsFixedSizeDialogHint;
    // Changing the flags hides a visible window in Qt, so it is shown again afterwards.
    const bool shown = isVisible();
    setWindowFlags(flags);
    if (shown) show();
}

void TForm::SetClientWidth(int width) {
    clientSize_.setWidth(width);
    ApplyBounds();
}

void TForm::SetClientHeight(int height) {
    clientSize_.setHeight(height);
    ApplyBounds();
}

void TForm::ApplyBounds() {
    TControl::ApplyBounds(); // records the frame's bounds
    // The client area follows from the frame unless the data set a client size: Width 408 and
    // Height 332 give 400x300, and ClientWidth 500 makes it 500x300.
    QSize client = QSize(Width(), Height()) - kWindowFrame;
    if (clientSize_.width() > 0) client.setWidth(clientSize_.width());
    if (clientSize_.height() > 0) client.setHeight(clientSize_.height());
    // At least 1x1, even for a frame smaller than kWindowFrame.
    client = client.expandedTo(QSize(1, 1));
    if (borderStyle_ == bsDialog || borderStyle_ == bsSingle) {
        setFixedSize(client);
    } else {
        // Clears the limits a fixed border style left behind, or the window could not be resized
        // after switching back.
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(client);
    }
    PlaceOnDesktop();
}

void TForm::PlaceOnDesktop() {
    // The larger of the recorded frame and the real window, so the window as drawn is kept on the
    // desktop.
    move(DesktopPlace(Left(), Bottom(),
                      QSize(std::max(Width(), width()), std::max(Height(), height()))));
}

QPoint DesktopPlace(int left, int bottom, QSize frame) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect desktop = screen->availableGeometry();
    // On a 1920x1080 desktop at (0, 0), left 100, bottom 50 and a 400x300 frame give x = 100,
    // clamped to at most 1520, and y = 1080 - 50 - 300 = 730, clamped to at most 780.
    const int x = std::clamp(desktop.left() + left, desktop.left(),
                             std::max(desktop.left(), desktop.right() + 1 - frame.width()));
    const int y = std::clamp(desktop.bottom() + 1 - bottom - frame.height(), desktop.top(),
                             std::max(desktop.top(), desktop.bottom() + 1 - frame.height()));
    return {x, y};
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    // A new desktop palette: system colours and the text colours that go with colours are
    // looked up again, for the window and every control in it.
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp) {
        RebuildPalette();
        for (TControl* control : findChildren<TControl*>())
            control->RebuildPalette();
    }
    // Skipped during this form's own re-send of a key, or the re-sent event would come back into
    // HandleKey without end.
    if (event->type() == QEvent::KeyPress && !inKeyDispatch_ && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == this && HasHandler(QStringLiteral("OnScan")))
        return HandleKey(watched, event);
    return QObject::eventFilter(watched, event);
}

// The form sees each key before the focused control: OnScan first, then the control gets the
// key as usual unless the handler set the code to kbNull.
bool TForm::HandleKey(QObject* receiver, QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    int code = KeyCodeOf(*key);
    if (code == kbNull) return false;
    inKeyDispatch_ = true;
    FireKey("OnScan", code);
    // The handler may destroy the receiver; the guard stops a send to a deleted object.
    QPointer<QObject> alive = receiver;
    // Tested again after OnScan, so a handler that cleared the code keeps the key from the
    // control.
    if (code != kbNull && alive) QCoreApplication::sendEvent(receiver, event);
    inKeyDispatch_ = false;
    event->accept();
    // The key was already delivered above (or withheld), so the original delivery is stopped.
    return true;
}
