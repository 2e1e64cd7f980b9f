// The speed button (its frames and the glyph image its state selects, judged on what it paints;
// press, drag and click; mouse handlers bound from form data), the timer, the screen's control
// under a point and the form writer's resource names.

#include "Errors.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "TListBox.h"
#include "TScreen.h"
#include "TSpeedButton.h"
#include "TTimer.h"
#include "TestSupport.h"

#include <QAccessible>
#include <QCursor>
#include <QJsonDocument>
#include <QListWidget>
#include <QtTest>
#include <stdexcept>

// Tests a speed button's painted frame and glyph choice, its press, drag and click sequence and
// its event binding from form data, then the timer, the screen's hit-testing and the form writer's
// resource names. TSpeedForm is the form the tests read data into. Its slots append one string per
// event to calls, so each test checks a whole event sequence in a single comparison. Strip builds
// a glyph bitmap of solid-colour images. Look reads a button's frame and image back from a grab by
// sampling its corner and centre pixels.
class TSpeedForm : public TForm {
    Q_OBJECT
    Q_PROPERTY(TSpeedButton* Speed1 MEMBER Speed1)

public:
    TSpeedForm() : TForm(QString()) {}
    // Set when form data naming Speed1 is read; tests dereference it only after ReadSpeedForm.
    TSpeedButton* Speed1 = nullptr;
    // Kept in arrival order, so a test can check both which events fired and in what sequence.
    QStringList calls;
    // When set, Tick throws after recording, so the test can check how an escaping exception is
    // reported.
    bool failTick = false;

public slots:
    void Speed1OnClick(TObject*) { calls << QStringLiteral("click"); }
    void Speed1OnMouseDown(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        // The button is written as its integer value; the tests expect 0 for the left button.
        calls << QStringLiteral("down %1 %2,%3").arg(Button).arg(X).arg(Y);
    }
    void Speed1OnMouseMove(TObject*, TShiftState Shift, int X, int Y) {
        // The shift state is written as an integer; a move with the left button held is expected
        // to give 8.
        calls << QStringLiteral("move %1 %2,%3").arg(Shift.toInt()).arg(X).arg(Y);
    }
    void Speed1OnMouseUp(TObject*, TMouseButton Button, TShiftState, int X, int Y) {
        calls << QStringLiteral("up %1 %2,%3").arg(Button).arg(X).arg(Y);
    }
    // Lacks the button and shift parameters, so binding it as a mouse-down handler must be
    // rejected.
    void WrongMouseDown(TObject*, int X, int Y) { calls << QStringLiteral("%1,%2").arg(X, Y); }
    void Tick(TObject* Sender) {
        // The sender's class name shows that the timer itself, not the form, is passed as sender.
        calls << QStringLiteral("tick:") + Sender->metaObject()->className();
        if (failTick) throw std::runtime_error("tick failed");
    }
};

namespace {

// Images side by side, one colour each: up, disabled, being pressed, latched down.
const QColor Images[4] = {Qt::blue, Qt::gray, Qt::magenta, Qt::yellow};

// Image i is a 20x20 block at x = 20*i in colour Images[i], so count must not exceed 4; Strip(3)
// gives a 60x20 image.
QByteArray Strip(int count) {
    QImage image(20 * count, 20, QImage::Format_RGB888);
    for (int i = 0; i < count; ++i)
        for (int x = 0; x < 20; ++x)
            for (int y = 0; y < 20; ++y)
                image.setPixelColor(20 * i + x, y, Images[i]);
    return WindowsBitmapFile(image);
}

// Splices the given events object into a one-button form description. Handlers see a different Y
// than Qt: a press at y 5 on the default 30-high button is reported as 24.
std::unique_ptr<TSpeedForm> ReadSpeedForm(const char* events) {
    auto form = std::make_unique<TSpeedForm>();
    const QByteArray data = QByteArray(R"({"class":"TSpeedForm","name":"F","components":[
        {"class":"TSpeedButton","name":"Speed1","properties":{"Left":10,"Bottom":10},
         "events":)") + events +
                            "}]}";
    // Rejected handler bindings make this throw EFormDataError, which the wrong-shape test relies
    // on.
    ReadFormObject(*form, QJsonDocument::fromJson(data).object(), QStringLiteral("test"));
    return form;
}

// The frame and the glyph image a button shows, as painted.
QString Look(TSpeedButton& button) {
    const QImage image = button.grab().toImage();
    auto role = [&](QPalette::ColorRole r) { return button.palette().color(r).rgb(); };
    const QRgb corner = image.pixel(0, 0), inner = image.pixel(1, 1);
    // Raised needs both sampled pixels in the Light colour; sunken needs a Dark corner with a
    // Shadow pixel inside it. Anything else gives "?", so an unexpected frame fails the comparison
    // visibly.
    const QString frame = corner == role(QPalette::Light) && inner == corner ? "raised"
                          : corner == role(QPalette::Dark) && inner == role(QPalette::Shadow)
                              ? "sunken"
                              : "?";
    // On the 40x40 test button the sample is at (20,20), inside whichever glyph image is drawn
    // there.
    const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
    for (int i = 0; i < 4; ++i)
        if (centre == Images[i].rgb()) return frame + QStringLiteral(" image %1").arg(i);
    return frame + QStringLiteral(" no image");
}

} // namespace

class SpeedButtonTest : public QObject {
    Q_OBJECT

private slots:
    // Lets the form reader create a TSpeedButton from its class name in the data.
    void initTestCase() { RegisterClasses<TSpeedButton>(); }

    // With four images, each state shows its own image. With three, a latched button falls back to
    // image 0, and with one image a disabled button shows image 0.
    void frameAndImageByState_data() {
        QTest::addColumn<int>("numGlyphs");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("look");
        QTest::newRow("up") << 4 << "up"
                            << "raised image 0";
        QTest::newRow("disabled") << 4 << "disabled"
                                  << "raised image 1";
        QTest::newRow("being pressed") << 4 << "pressed"
                                       << "sunken image 2";
        QTest::newRow("latched") << 4 << "latched"
                                 << "sunken image 3";
        QTest::newRow("latched, three images") << 3 << "latched"
                                               << "sunken image 0";
        QTest::newRow("disabled, one image") << 1 << "disabled"
                                             << "raised image 0";
    }

    void frameAndImageByState() {
        QFETCH(int, numGlyphs);
        QFETCH(QString, state);
        QFETCH(QString, look);
        TControl parent;
        parent.resize(100, 100);
        TSpeedButton button(&parent);
        // The default size, checked before SetBounds replaces it.
        QCOMPARE(QSize(button.Width(), button.Height()), QSize(30, 30));
        button.SetBounds(0, 0, 40, 40);
        button.SetNumGlyphs(numGlyphs);
        // The strip holds only numGlyphs colours, so an image index the button should not use has
        // no colour to match.
        button.SetGlyph(Strip(numGlyphs)); // as many images as it is told
        if (state == u"disabled") button.SetEnabled(false);
        if (state == u"latched") button.SetDown(true);
        // Pressed without a release, so the grab shows the button mid-press.
        if (state == u"pressed") QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(Look(button), look);
    }

    void pressDragAndClick() {
        TTestApplication t;
        auto form = ReadSpeedForm(R"({"OnClick":"Speed1OnClick","OnMouseDown":"Speed1OnMouseDown",
            "OnMouseMove":"Speed1OnMouseMove","OnMouseUp":"Speed1OnMouseUp"})");
        TSpeedButton& button = *form->Speed1;
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(button.IsDown());
        // x 50 lies beyond the 30-wide button, which pops the button up even though the mouse is
        // still held.
        QTest::mouseMove(&button, QPoint(50, 5)); // dragged off: up again, no click on release
        QVERIFY(!button.IsDown());
        QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(50, 5));
        // A press and release inside the button gives down, then up, then click, with click coming
        // last.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(form->calls, QStringList({"down 0 5,24", "move 8 50,24", "up 0 50,24",
                                           "down 0 5,24", "up 0 5,24", "click"}));
    }

    void pressableThroughAccessibility() {
        TTestApplication t;
        auto form = ReadSpeedForm(R"({"OnClick":"Speed1OnClick"})");
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(form->Speed1);
        QCOMPARE(button->role(), QAccessible::Button);
        // With no caption, the accessible name is empty.
        QCOMPARE(button->text(QAccessible::Name), QString()); // no caption: says nothing
        // Activates the button without any mouse event, so only the click is recorded.
        button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(form->calls, QStringList({"click"}));
    }

    void mouseHandlerOfTheWrongShapeFailsLoudly() {
        TTestApplication t;
        QVERIFY_THROWS_EXCEPTION(EFormDataError,
                                 ReadSpeedForm(R"({"OnMouseDown":"WrongMouseDown"})"));
        // A handler with the mouse-down shape is also rejected when bound to OnMouseMove.
        QVERIFY_THROWS_EXCEPTION(EFormDataError,
                                 ReadSpeedForm(R"({"OnMouseMove":"Speed1OnMouseDown"})"));
    }

    void timerTicksThroughTheDispatcher() {
        TTestApplication t;
        TSpeedForm form;
        auto* timer = new TTimer(&form);
        timer->SetInterval(10);
        // The handler is named by its slot name; an unknown name throws logic_error, as checked at
        // the end.
        timer->SetOnTimer(&form, "Tick");
        QVERIFY(!timer->Running());
        timer->Start();
        // QTRY_VERIFY keeps the event loop running until a tick arrives or the wait times out.
        QTRY_VERIFY(!form.calls.isEmpty());
        QCOMPARE(form.calls.first(), QStringLiteral("tick:TTimer"));

        // What leaves the handler is reported, never thrown into the event loop.
        form.failTick = true;
        // Once failTick is set, the next tick throws, and the failure surfaces as a message box.
        QTRY_VERIFY(!t.boxes().isEmpty());
        // Stopped so later ticks add no further boxes before the check.
        timer->Stop();
        QCOMPARE(t.boxes().first().title, QStringLiteral("Critical Error"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, timer->SetOnTimer(&form, "NoSuchHandler"));
    }

    void controlUnderAPoint() {
        TTestApplication t;
        TForm form{QString()};
        form.setGeometry(100, 100, 200, 200);
        auto* list = new TListBox(&form);
        // The list covers the top-left 100x100 quarter of the 200x200 form.
        list->SetBounds(0, 0, 100, 100);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // A point on the list's inner view belongs to the list.
        const QWidget* view = list->findChild<QListWidget*>()->viewport();
        // The point lies on the list's inner child widget, yet resolves to the owning TListBox.
        QCOMPARE(Screen.ControlAtPos(view->mapToGlobal(QPoint(10, 10))), list);
        // x 150 is right of the list's 100-pixel width, so the point falls on the form itself.
        QCOMPARE(Screen.ControlAtPos(form.mapToGlobal(QPoint(150, 20))), &form);
        // Global (5,5) is outside the form, which starts at (100,100).
        QCOMPARE(Screen.ControlAtPos(QPoint(5, 5)), nullptr);
        QCursor::setPos(123, 45);
        QCOMPARE(Screen.MousePos(), QPoint(123, 45));
    }

    void resourceNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("written");
        // Names of up to 32 characters are written, 33 are refused, and empty or repeated names
        // are refused too.
        QTest::newRow("32 characters") << QString(32, u'n') << true;
        QTest::newRow("33 characters") << QString(33, u'n') << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("written already") << "rnGlyph" << false;
    }

    void resourceNames() {
        QFETCH(QString, name);
        QFETCH(bool, written);
        TFormWriter writer;
        // The "written already" row repeats this name.
        QVERIFY(writer.WriteResource(QStringLiteral("rnGlyph"), "first"));
        QCOMPARE(writer.WriteResource(name, "data"), written);
        QCOMPARE(writer.Resources().size(), written ? 2 : 1);
        // The first entry keeps its data, so a refused duplicate does not overwrite it.
        QCOMPARE(writer.Resources().first().second, QByteArray("first"));
    }
};

QTEST_MAIN(SpeedButtonTest)
#include "SpeedButtonTest.moc"
