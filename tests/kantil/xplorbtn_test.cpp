// The flat speed button: its look as the pointer, the left mouse button and the timer's ticks
// move it through its states (judged on what it paints), its glyph properties, its resources
// read and written, and a button built from form data by its class name.

#include "Errors.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "TestSupport.h"
#include "XplorBtn.h"

#include <QCursor>
#include <QJsonDocument>
#include <QtTest>

class TXplorForm : public TForm {
    Q_OBJECT
    Q_PROPERTY(TExplorerButton* Xplor1 MEMBER Xplor1)
    Q_PROPERTY(TExplorerButton* Xplor2 MEMBER Xplor2)

public:
    TXplorForm() : TForm(QString()) {}
    TExplorerButton* Xplor1 = nullptr;
    TExplorerButton* Xplor2 = nullptr;
    QStringList calls;

public slots:
    void Xplor1OnClick(TObject*) { calls << QStringLiteral("click"); }
    void Xplor1OnMouseDown(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
        calls << QStringLiteral("down %1 %2 %3,%4").arg(Button).arg(Shift.toInt()).arg(X).arg(Y);
    }
    void Xplor1OnMouseUp(TObject*, TMouseButton Button, TShiftState Shift, int X, int Y) {
        calls << QStringLiteral("up %1 %2 %3,%4").arg(Button).arg(Shift.toInt()).arg(X).arg(Y);
    }
};

namespace {

const QColor FormColour(0x33, 0x66, 0x99);
const QColor GlyphColour(Qt::blue), UpColour(Qt::green), DownColour(Qt::magenta);

QByteArray Bitmap(const QColor& colour, int width = 20, int height = 20) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(colour);
    return WindowsBitmapFile(image);
}

std::unique_ptr<TBitmap> BitmapOf(const QColor& colour) {
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->ReadFormResource(QStringLiteral("rnBitmap"), Bitmap(colour));
    return bitmap;
}

// Two flat buttons side by side on a form of its own colour, built from form data.
const char* FormData = R"({"class":"TXplorForm","name":"XplorForm","properties":{
  "Caption":"Flat buttons","ClientWidth":200,"ClientHeight":100,"Color":"#336699"},
  "components":[
    {"class":"TExplorerButton","name":"Xplor1","properties":{"Left":20,"Bottom":30},
     "events":{"OnClick":"Xplor1OnClick","OnMouseDown":"Xplor1OnMouseDown",
               "OnMouseUp":"Xplor1OnMouseUp"}},
    {"class":"TExplorerButton","name":"Xplor2","properties":{"Left":60,"Bottom":30}}]})";

} // namespace

class XplorBtnTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestApplication> app;
    std::unique_ptr<TXplorForm> form;
    std::unique_ptr<QWidget> otherProgram; // stands in for the window of another program

    TExplorerButton* Button(int n) const { return n == 1 ? form->Xplor1 : form->Xplor2; }
    static TTimer* Timer(TExplorerButton* button) { return button->findChild<TTimer*>(); }

    // The look of a button as painted: its frame, and the glyph at its centre.
    static QString Look(TExplorerButton* button) {
        const QImage image = button->grab().toImage();
        const QRgb corner = image.pixel(0, 0), inner = image.pixel(1, 1);
        auto role = [button](QPalette::ColorRole r) { return button->palette().color(r).rgb(); };
        QString frame = QStringLiteral("?");
        if (corner == FormColour.rgb() && inner == FormColour.rgb())
            frame = QStringLiteral("flat");
        else if (corner == role(QPalette::Light) && inner == corner)
            frame = QStringLiteral("raised");
        else if (corner == role(QPalette::Dark) && inner == role(QPalette::Shadow))
            frame = QStringLiteral("sunken");
        const QRgb centre = image.pixel(image.width() / 2, image.height() / 2);
        const QString glyph = centre == GlyphColour.rgb()  ? QStringLiteral("Glyph")
                              : centre == UpColour.rgb()   ? QStringLiteral("GlyphUp")
                              : centre == DownColour.rgb() ? QStringLiteral("GlyphDown")
                                                           : QStringLiteral("none");
        return frame + u' ' + glyph;
    }

    // The pointer as the window system has it (what a tick asks for), and the move it makes.
    // While a mouse button is held the move goes to the button it went down on.
    void PointerTo(const QPoint& global) {
        QCursor::setPos(global);
        QWidget* target = pressedOn ? pressedOn.data() : static_cast<QWidget*>(form.get());
        QTest::mouseMove(target, target->mapFromGlobal(global));
        QCOMPARE(QCursor::pos(), global);
    }
    QPointer<QWidget> pressedOn;
    // A point on the button, other than where the pointer is, so that there is a move.
    QPoint OnButton(int n) const {
        const QPoint point = Button(n)->mapToGlobal(QPoint(20, 20));
        return QCursor::pos() == point ? point + QPoint(2, 2) : point;
    }
    QPoint Away() const { return form->mapToGlobal(QPoint(190, 5)); }

    // One step of a user or of the timer.
    void Step(const QString& step) {
        const QStringList words = step.split(u' ');
        const QString& what = words[0];
        TExplorerButton* button = Button(words.value(1, QStringLiteral("1")).toInt());
        if (what == u"onto")
            PointerTo(OnButton(words.value(1, QStringLiteral("1")).toInt()));
        else if (what == u"away")
            PointerTo(Away());
        else if (what == u"press")
            QTest::mousePress(pressedOn = button, Qt::LeftButton, {}, QPoint(20, 20));
        else if (what == u"release")
            Release();
        else if (what == u"tick")
            button->HoverTimerTick(Timer(button));
        else if (what == u"disable")
            button->SetEnabled(false);
        else if (what == u"latch")
            button->SetDown(true);
        else if (what == u"deactivate")
            ActivateOtherProgram();
        else if (what == u"noGlyphUp")
            button->SetGlyphUp(nullptr);
        else if (what == u"emptyGlyphDown")
            button->SetGlyphDown(std::make_unique<TBitmap>().get());
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }

    void Release() {
        QTest::mouseRelease(pressedOn, Qt::LeftButton, {},
                            pressedOn->mapFromGlobal(QCursor::pos()));
        pressedOn = nullptr;
    }

    void ActivateOtherProgram() {
        otherProgram = std::make_unique<QWidget>();
        otherProgram->setGeometry(form->geometry().translated(0, 300));
        otherProgram->show();
        otherProgram->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(otherProgram.get()));
        QVERIFY(!Application->Active());
    }

private slots:
    void init() {
        app = std::make_unique<TTestApplication>();
        form = std::make_unique<TXplorForm>();
        ReadFormObject(*form, QJsonDocument::fromJson(FormData).object(), QStringLiteral("test"));
        for (int n : {1, 2}) {
            Button(n)->SetGlyph(Bitmap(GlyphColour));
            Button(n)->SetGlyphUp(BitmapOf(UpColour).get());
            Button(n)->SetGlyphDown(BitmapOf(DownColour).get());
        }
        QCursor::setPos(0, 0);
        form->move(300, 300);
        form->show(); // read above, not from a resource
        form->BringToFront();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(Application->Active());
    }

    void cleanup() {
        if (pressedOn) Release();
        otherProgram.reset();
        form.reset();
        QVERIFY(app->boxes().isEmpty());
        app.reset();
    }

    void newButtonIsFlatWithItsTimerStopped() {
        TExplorerButton button;
        QCOMPARE(QSize(button.Width(), button.Height()), QSize(40, 40));
        QVERIFY(button.Caption().toQString().isEmpty());
        QCOMPARE(Timer(&button)->Interval(), 50);
        QVERIFY(!Timer(&button)->Running());
        QVERIFY(Timer(&button)->ComponentState() & csSubComponent);
        QCOMPARE(Look(Button(1)), QStringLiteral("flat Glyph"));
    }

    void states_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("timerRunning");
        auto row = [](const char* name, const QString& steps, const char* look, bool running) {
            QTest::newRow(name) << steps.split(u',', Qt::SkipEmptyParts) << QString(look)
                                << running;
        };
        row("untouched", "", "flat Glyph", false);
        row("pointer onto, program active", "onto", "raised GlyphUp", true);
        row("pointer onto, another program active", "deactivate,onto", "flat Glyph", false);
        row("tick with the pointer on it", "onto,tick", "raised GlyphUp", true);
        row("tick after the pointer left", "onto,away,tick", "flat Glyph", false);
        row("hot without GlyphUp", "noGlyphUp,onto", "raised Glyph", true);
        row("pressed", "onto,press", "sunken GlyphDown", true);
        row("pressed without an image in GlyphDown", "emptyGlyphDown,onto,press", "sunken Glyph",
            true);
        row("pressed, dragged off, tick", "onto,press,away,tick", "raised GlyphUp", true);
        row("dragged off and released, tick", "onto,press,away,release,tick", "flat Glyph", false);
        row("released on it, tick", "onto,press,release,tick", "raised GlyphUp", true);
        row("hot, then disabled", "onto,disable", "flat Glyph", true);
        row("latched, pointer away", "latch", "sunken GlyphDown", false);
        row("latched, pointer on it", "latch,onto", "sunken GlyphDown", true);
        row("hot when another program becomes active", "onto,deactivate,onto", "flat Glyph", false);
    }

    void states() {
        QFETCH(QStringList, steps);
        QFETCH(QString, look);
        QFETCH(bool, timerRunning);
        for (const QString& step : steps) {
            Step(step);
            if (QTest::currentTestFailed()) return;
        }
        QCOMPARE(Look(Button(1)), look);
        QCOMPARE(Timer(Button(1))->Running(), timerRunning);
    }

    void straightOntoTheNeighbour() {
        Step("onto 1");
        Step("onto 2");
        QCOMPARE(Look(Button(2)), QStringLiteral("raised GlyphUp"));
        QCOMPARE(Look(Button(1)), QStringLiteral("raised GlyphUp")); // until its next tick
        Step("tick 1");
        QCOMPARE(Look(Button(1)), QStringLiteral("flat Glyph"));
        QCOMPARE(Look(Button(2)), QStringLiteral("raised GlyphUp"));
    }

    void realTimerTurnsItFlat() {
        Step("onto");
        Step("away");
        QTRY_COMPARE(Look(Button(1)), QStringLiteral("flat Glyph"));
        QVERIFY(!Timer(Button(1))->Running());
    }

    // Coordinates from the lower-left corner; a click is a press and a release on the button.
    void mouseEventsReachTheForm() {
        Step("onto");
        Step("press");
        Step("release");
        QCOMPARE(form->calls, QStringList({"down 0 8 20,19", "up 0 0 20,19", "click"}));
    }

    void glyphSetters() {
        TExplorerButton button;
        TBitmap* first = button.GetGlyphDown();
        QVERIFY(first && !first->HasImage());
        QCOMPARE(button.GetGlyphDown(), first);
        QVERIFY(first->ComponentState() & csSubComponent);

        // A copy: later changes to the caller's bitmap do not reach the button.
        auto mine = BitmapOf(DownColour);
        button.SetGlyphDown(mine.get());
        TBitmap* held = button.GetGlyphDown();
        QVERIFY(held != mine.get() && held->HasImage());
        QVERIFY(held->ComponentState() & csSubComponent);
        mine->ReadFormResource(QStringLiteral("rnBitmap"), Bitmap(UpColour));
        QCOMPARE(held->Image().pixelColor(0, 0), DownColour);

        // The very bitmap it holds: a fresh copy, and the given one stays usable.
        button.SetGlyphDown(held);
        QVERIFY(button.GetGlyphDown() != held);
        QCOMPARE(held->Image().pixelColor(0, 0), DownColour);
        QCOMPARE(button.GetGlyphDown()->Image().pixelColor(0, 0), DownColour);

        // None: a later read yields a new empty bitmap.
        button.SetGlyphDown(nullptr);
        QVERIFY(!button.GetGlyphDown()->HasImage());
    }

    void resourcesRead_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("glyphs"); // which of Glyph, GlyphDown, GlyphUp hold an image
        QTest::newRow("down glyph") << "rnGlyphDown" << Bitmap(DownColour) << true << "-D-";
        QTest::newRow("hot glyph") << "rnGlyphUp" << Bitmap(UpColour) << true << "--U";
        QTest::newRow("length 0") << "rnGlyphUp" << QByteArray() << true << "---";
        QTest::newRow("letter case differs") << "rnglyphup" << Bitmap(UpColour) << false << "---";
        QTest::newRow("the parent's glyph") << "Glyph" << Bitmap(GlyphColour) << true << "G--";
    }

    void resourcesRead() {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        QFETCH(bool, taken);
        QFETCH(QString, glyphs);
        TExplorerButton button;
        QCOMPARE(button.ReadResource(name, data), taken);
        TFormWriter writer;
        QVERIFY(button.WriteFormResources(writer));
        const QStringList order = {"Glyph", "rnGlyphDown", "rnGlyphUp"};
        QString found = QStringLiteral("---");
        for (const auto& [written, bytes] : writer.Resources()) {
            QCOMPARE(bytes, data);
            found[order.indexOf(written)] = QStringLiteral("GDU")[order.indexOf(written)];
        }
        QCOMPARE(found, glyphs);
    }

    void badBitmapResourceRaises() {
        TExplorerButton button;
        QVERIFY_THROWS_EXCEPTION(EFormDataError,
                                 button.ReadResource(QStringLiteral("rnGlyphUp"), "BM nothing"));
    }

    void resourcesWrittenAfterTheParents() {
        TFormWriter writer;
        QVERIFY(Button(1)->WriteFormResources(writer));
        QStringList names;
        for (const auto& resource : writer.Resources())
            names << resource.first;
        QCOMPARE(names, QStringList({"Glyph", "rnGlyphDown", "rnGlyphUp"}));
        QCOMPARE(writer.Resources()[2].second, Bitmap(UpColour));

        // Read back from the form data they make.
        TExplorerButton copy;
        const QJsonObject json = WriteResources(*Button(1));
        for (auto it = json.begin(); it != json.end(); ++it)
            QVERIFY(copy.ReadResource(it.key(),
                                      QByteArray::fromBase64(it.value().toString().toLatin1())));
        QCOMPARE(copy.GetGlyphUp()->Image().pixelColor(0, 0), UpColour);
        QCOMPARE(copy.GetGlyphDown()->Image().pixelColor(0, 0), DownColour);
    }

    void emptyGlyphsWriteNothing() {
        TExplorerButton button;
        button.GetGlyphUp(); // read: an empty bitmap now stands behind it
        button.SetGlyphDown(std::make_unique<TBitmap>().get());
        TFormWriter writer;
        QVERIFY(button.WriteFormResources(writer));
        QVERIFY(writer.Resources().isEmpty());
    }

    void aSubComponentWritesNoGlyphs() {
        Button(1)->SetSubComponent(true);
        TFormWriter writer;
        QVERIFY(Button(1)->WriteFormResources(writer));
        QCOMPARE(writer.Resources().size(), 1); // the parent's Glyph
    }

    void refusedWriteStopsThere() {
        TFormWriter writer;
        QVERIFY(writer.WriteResource(QStringLiteral("rnGlyphDown"), "taken already"));
        QVERIFY(!Button(1)->WriteFormResources(writer));
        QCOMPARE(writer.Resources().size(), 2); // nothing after the refused one
    }

    void builtFromFormDataByClassName() {
        QVERIFY(FindClass(QStringLiteral("TExplorerButton")));
        QCOMPARE(QString(form->Xplor1->metaObject()->className()),
                 QStringLiteral("TExplorerButton"));
        QCOMPARE(form->Xplor2->Left(), 60);
        QCOMPARE(form->Xplor2->Width(), 40);
    }

    void unpublishedPropertyIsRefused() {
        TXplorForm other;
        const QByteArray data = R"({"class":"TXplorForm","name":"F","components":[
            {"class":"TExplorerButton","name":"Xplor1","properties":{"TabOrder":3}}]})";
        QVERIFY_THROWS_EXCEPTION(
            EFormDataError,
            ReadFormObject(other, QJsonDocument::fromJson(data).object(), QStringLiteral("test")));
    }

    void destroyedButtonGetsNoTick() {
        Step("onto");
        QPointer<TTimer> timer = Timer(Button(1));
        QVERIFY(timer->Running());
        delete form->Xplor1;
        QVERIFY(timer.isNull());
        QTest::qWait(120); // two periods: a tick now would reach freed memory
    }
};

QTEST_MAIN(XplorBtnTest)
#include "xplorbtn_test.moc"
