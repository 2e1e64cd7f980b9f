#pragma once
// Forms (top-level windows built from stored form data), the application object with the common
// start-up and message loop, the class registry the form reader creates components from, and
// the key codes of the form's OnScan event.

#include "Controls.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QApplication;

// Key codes of OnScan: 256 plus the system's virtual key; a character key gives its code page
// 850 code. A handler that sets the code to kbNull keeps the key from the focused control.
inline constexpr int kbNull = 0;
inline constexpr int kbBackSpace = 261, kbTab = 262, kbShiftTab = 263, kbCR = 264;
inline constexpr int kbShift = 265, kbCtrl = 266, kbAlt = 267, kbAltGr = 268, kbPause = 269;
inline constexpr int kbCapsLock = 270, kbEsc = 271, kbSpace = 272, kbPageUp = 273;
inline constexpr int kbPageDown = 274, kbEnd = 275, kbHome = 276, kbLeft = 277, kbUp = 278;
inline constexpr int kbRight = 279, kbDown = 280, kbPrintScreen = 281, kbIns = 282, kbDel = 283;
inline constexpr int kbScrollLock = 284, kbNumLock = 285, kbEnter = 286;
inline constexpr int kbF1 = 288; // kbF1 + n - 1 is Fn, up to F24

class TForm : public TControl {
    Q_OBJECT
    Q_PROPERTY(Vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(Vcl::TBorderIcons BorderIcons READ BorderIcons WRITE SetBorderIcons)
    Q_PROPERTY(int ClientWidth READ ClientWidth WRITE SetClientWidth)
    Q_PROPERTY(int ClientHeight READ ClientHeight WRITE SetClientHeight)

public:
    explicit TForm(const QString& formDataResource); // e.g. ":/Unit1.json"
    ~TForm() override;

    // Builds the components from the form data, binds fields and handlers, then fires
    // OnCreate; once (the application does it when it creates the form; Show does it too).
    void ReadForm();
    bool FormRead() const { return formRead_; }

    // Shows the window; OnSetupShow fires first when the window is not open (the first time
    // and after each close). An open window is only brought to the front. A set-up that raised
    // gets the "Critical Error" box and the window stays closed.
    void Show();
    void BringToFront();
    // A secondary form's window closes and the form stays; the main form ends the message loop.
    void Close();
    QRect ClientRect() const { return QRect(QPoint(0, 0), ClientSize()); }

    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    int ClientWidth() const { return ClientSize().width(); }
    void SetClientWidth(int width);
    int ClientHeight() const { return ClientSize().height(); }
    void SetClientHeight(int height);

    THandlerKind EventKind(const QString& event) const override;
    QSize ClientSize() const override { return size(); }
    void ApplyBounds() override;

    // The form's place on the desktop: Left and Bottom of the frame from the desktop's
    // lower-left corner; Width and Height of the frame.
    void PlaceOnDesktop();

protected:
    void CaptionChanged() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TApplication;
    void SetupAndShow();
    void ApplyWindowFlags();
    bool HandleKey(QObject* receiver, QEvent* event);

    QString resource_;
    bool formRead_ = false;
    bool inKeyDispatch_ = false;
    TBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = TBorderIcons(biSystemMenu) | biMinimize | biMaximize;
    QSize clientSize_; // as the data set it; 0: follows from the frame's size
};

// The frame around a window's client area that form data count in a window's Width and Height.
inline constexpr QSize kWindowFrame(8, 32);

// Where a top-level window goes whose frame of that size has its lower-left corner at left,
// bottom from the desktop's lower-left corner: the frame's top-left point in the window system's
// coordinates, kept on the desktop where the desktop is large enough; (0, 0) without a screen.
QPoint DesktopPlace(int left, int bottom, QSize frame);

class QKeyEvent;
// The OnScan code of a key: 256 + virtual key, a character's code page 850 code, or kbNull.
int KeyCodeOf(const QKeyEvent& event);

class TApplication {
public:
    TApplication(int& argc, char** argv); // real program: creates QApplication, records argv
    TApplication();                       // tests: QApplication already exists
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Registers a form for automatic creation, in order; after Start it is created at once.
    template <class T> void CreateForm(T*& variable) {
        AddForm([&variable]() -> TForm* { return variable = new T(); },
                [&variable] { variable = nullptr; });
    }

    // Creates all registered forms (the first is the main window; each fires OnCreate after
    // its data is read), runs the main form's OnSetupShow and shows it.
    void Start();
    // Start and the message loop; 0 when the loop ends, the exit code when the program ended.
    int Run();
    TForm* MainForm() const { return mainForm_; }
    // True while one of the program's forms is the active window (false while another
    // program, or a dialog box of this one, has it).
    bool Active() const;
    // Set when the program was ended with an exit code (Halt) inside a handler or the start.
    std::optional<int> HaltCode() const;
    // True once the main form was closed (the message loop ends or will not start).
    bool Terminated() const { return terminated_; }
    void Terminate();

    using ErrorBoxHook = std::function<bool(const QString& title, const QString& text)>;
    // Tests answer the error boxes through this (true = Yes).
    void SetErrorBoxHook(ErrorBoxHook hook);

    // The "Exception occured" report of the main block, then the end of the program.
    void ReportFatal(const std::exception& error);

private:
    void AddForm(std::function<TForm*()> create, std::function<void()> forget);
    TForm* CreateOne(std::size_t index);

    std::unique_ptr<QApplication> ownApp_;
    std::vector<std::function<TForm*()>> creators_;
    std::vector<std::function<void()>> forgetters_;
    std::vector<TForm*> forms_;
    TForm* mainForm_ = nullptr;
    bool started_ = false;
    bool running_ = false;
    bool terminated_ = false;
};

extern TApplication* Application;

// The class registry: the form reader creates a component of a class by its name.
using TComponentFactory = QObject* (*)(QWidget* parent);
void RegisterClass(const QMetaObject& meta, TComponentFactory create);
const QMetaObject* FindClass(const QString& className);
TComponentFactory FindFactory(const QString& className);

template <class T> QObject* CreateComponent(QWidget* parent) {
    if constexpr (std::is_constructible_v<T, QWidget*>)
        return new T(parent);
    else
        return nullptr; // a form class: created by the application, not by the reader
}

// A unit's initialisation registers the classes its form data uses.
template <class... T> void RegisterClasses() {
    (RegisterClass(T::staticMetaObject, &CreateComponent<T>), ...);
}
