// The flat speed button: its look as the pointer, the mouse buttons and the timer's ticks move
// it through its states (judged on what it paints: each edge of both frames, the face inside
// them and the glyph), its glyph properties, its resources read and written, and a button built
// from form data by its class name.

#include "BitmapFile.h"
#include "Errors.h"
#include "FormReader.h"
#include "FormWriter.h"
#include "TestSupport.h"
#include "XplorBtn.h"

#include <QCursor>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>
#include <QtTest>

#if defined(__SANITIZE_ADDRESS__)
#define ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ADDRESS_SANITIZED 1
#endif
#endif
#if ADDRESS_SANITIZED
extern "C" size_t __sanitizer_get_current_allocated_bytes(); // the address sanitizer's count
#else
#include <malloc.h>
#endif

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

// A desktop palette in which every colour the button paints with is a colour of its own.
const QList<QPair<QPalette::ColorRole, QColor>> DesktopColours = {
    {QPalette::Window, QColor(0xEE, 0xEE, 0xE0)},   {QPalette::Base, QColor(0xFF, 0xF8, 0xDC)},
    {QPalette::Button, QColor(0xC8, 0xC8, 0xB4)},   {QPalette::Light, QColor(0xFA, 0xFA, 0xFA)},
    {QPalette::Midlight, QColor(0xE0, 0xE0, 0xD8)}, {QPalette::Mid, QColor(0xA0, 0xA0, 0x98)},
    {QPalette::Dark, QColor(0x80, 0x78, 0x70)},     {QPalette::Shadow, QColor(0x20, 0x20, 0x20)}};

// What a painted pixel is, by name.
QString ColourName(QRgb rgb) {
    static const QList<QPair<QColor, QString>> names = {{FormColour, "form"},
                                                        {GlyphColour, "Glyph"},
                                                        {UpColour, "GlyphUp"},
                                                        {DownColour, "GlyphDown"},
                                                        {DesktopColours[0].second, "window"},
                                                        {DesktopColours[1].second, "desktop"},
                                                        {DesktopColours[2].second, "face"},
                                                        {DesktopColours[3].second, "light"},
                                                        {DesktopColours[6].second, "dark"},
                                                        {DesktopColours[7].second, "shadow"}};
    for (const auto& [colour, name] : names)
        if (colour.rgb() == rgb) return name;
    return QColor(rgb).name();
}

// The pixels of the one-pixel ring `in` pixels inside the image's edge, side by side as a
// frame draws them: top and left in one colour (the top-left corner theirs), bottom and right
// in another (the other three corners theirs). One name for a side of one colour; one name for
// the ring when all four sides share it.
QString Ring(const QImage& image, int in) {
    const int right = image.width() - 1 - in, bottom = image.height() - 1 - in;
    auto side = [&](QPoint from, QPoint step, int count) {
        const QRgb first = image.pixel(from);
        for (int i = 1; i < count; ++i)
            if (image.pixel(from + i * step) != first) return QStringLiteral("mixed");
        return ColourName(first);
    };
    const QStringList sides = {
        side({in, in}, {1, 0}, right - in), side({in, in}, {0, 1}, bottom - in),
        side({in, bottom}, {1, 0}, right - in + 1), side({right, in}, {0, 1}, bottom - in + 1)};
    return sides.count(sides[0]) == 4 ? sides[0] : sides.join(u'/');
}

// The two frames and what lies inside them, ring by ring from the edge.
QStringList Rings(QWidget* button) {
    const QImage image = button->grab().toImage();
    return {Ring(image, 0), Ring(image, 1), Ring(image, 2)};
}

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

QImage PictureOf(const QByteArray& file) {
    return ReadBitmapFile(file, "test").convertToFormat(QImage::Format_RGB32);
}

// A picture of `colours` colours whose every pixel tells its place, in a colour table or not.
QImage Pattern(int colours) {
    QImage image(21, 13, colours ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (colours) {
        image.setColorCount(colours);
        for (int i = 0; i < colours; ++i)
            image.setColor(i, qRgb(i * 255 / colours, 255 - i, (i * 37) % 256));
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (colours)
                image.setPixel(x, y, (x * 3 + y * 5) % colours);
            else
                image.setPixel(x, y, qRgb(x * 12, y * 19, (x * y) % 256));
    return image;
}

// The allocator's bytes in use now.
qint64 AllocatedBytes() {
#if ADDRESS_SANITIZED
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    return qint64(mallinfo2().uordblks);
#endif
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

    // The look of a button as painted: its frame ("flat" in the colour of what it lies on),
    // the face inside the frames when it is not the plain button face, and the glyph at its
    // centre.
    static QString Look(TExplorerButton* button) {
        const QStringList rings = Rings(button);
        const QString under = button->parentWidget() ? "form" : "desktop";
        QString look = rings[0] + u' ' + rings[1];
        if (rings[0] == "light/light/shadow/shadow" && rings[1] == "light/light/dark/dark")
            look = QStringLiteral("raised");
        else if (rings[0] == "dark/dark/light/light" && rings[1] == "shadow/shadow/light/light")
            look = QStringLiteral("sunken");
        else if (rings[0] == under && rings[1] == under)
            look = QStringLiteral("flat");
        if (rings[2] != u"face") look += QStringLiteral(" on ") + rings[2];
        const QImage image = button->grab().toImage();
        return look + u' ' + ColourName(image.pixel(image.width() / 2, image.height() / 2));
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
    Qt::MouseButton pressedButton = Qt::NoButton;
    QPoint lastOnto; // where the pointer last went onto a button
    // A point other than where the pointer is, so that there is a move.
    static QPoint Elsewhere(const QPoint& point) {
        return QCursor::pos() == point ? point + QPoint(2, 2) : point;
    }
    QPoint OnButton(int n) const { return Elsewhere(Button(n)->mapToGlobal(QPoint(20, 20))); }
    QPoint Away() const { return Elsewhere(form->mapToGlobal(QPoint(180, 5))); }
    QPoint OutsideTheWindow() const { return form->mapToGlobal(QPoint(250, 150)); }

    // One step of a user or of the timer.
    void Step(const QString& step) {
        const QStringList words = step.split(u' ');
        const QString& what = words[0];
        const int n = words.value(1, QStringLiteral("1")).toInt();
        TExplorerButton* button = Button(n);
        if (what == u"onto")
            PointerTo(lastOnto = OnButton(n));
        else if (what == u"away")
            PointerTo(Away());
        else if (what == u"out")
            PointerTo(OutsideTheWindow());
        else if (what == u"enter")
            EnterWithoutMove(button);
        else if (what == u"press")
            Press(button, Qt::LeftButton);
        else if (what == u"rightPress")
            Press(button, Qt::RightButton);
        else if (what == u"middlePress")
            Press(button, Qt::MiddleButton);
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

    void Press(TExplorerButton* button, Qt::MouseButton which) {
        pressedOn = button;
        pressedButton = which;
        QTest::mousePress(button, which, {}, QPoint(20, 20));
    }

    void Release() {
        QTest::mouseRelease(pressedOn, pressedButton, {}, pressedOn->mapFromGlobal(QCursor::pos()));
        pressedOn = nullptr;
    }

    // Back at the pixel where it last went onto the button, the window system brings the
    // pointer's entry and no move: the position has not changed since it last saw it.
    void EnterWithoutMove(TExplorerButton* button) {
        const QPoint local = button->mapFromGlobal(lastOnto);
        QEnterEvent entry(local, button->window()->mapFromGlobal(lastOnto), lastOnto);
        QApplication::sendEvent(button, &entry);
    }

    void ActivateOtherProgram() {
        otherProgram = std::make_unique<QWidget>();
        otherProgram->setGeometry(form->geometry().translated(0, 300));
        otherProgram->show();
        otherProgram->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(otherProgram.get()));
        QVERIFY(!Application->Active());
    }

    void SetGlyphs(TExplorerButton* button, int size) {
        button->SetGlyph(Bitmap(GlyphColour, size, size));
        button->SetGlyphUp(BitmapOf(UpColour).get());
        button->SetGlyphDown(BitmapOf(DownColour).get());
        if (size == 20) return;
        const QString name = QStringLiteral("rnBitmap");
        button->GetGlyphUp()->ReadFormResource(name, Bitmap(UpColour, size, size));
        button->GetGlyphDown()->ReadFormResource(name, Bitmap(DownColour, size, size));
    }

private slots:
    void initTestCase() {
        QPalette palette = QApplication::palette();
        for (const auto& [role, colour] : DesktopColours)
            palette.setColor(role, colour);
        QApplication::setPalette(palette);
    }

    void init() {
        app = std::make_unique<TTestApplication>();
        form = std::make_unique<TXplorForm>();
        ReadFormObject(*form, QJsonDocument::fromJson(FormData).object(), QStringLiteral("test"));
        for (int n : {1, 2})
            SetGlyphs(Button(n), 20);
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

    // Without a parent the button lies on the desktop, in the desktop palette's colour for it.
    void withoutAParentItLiesOnTheDesktop() {
        TExplorerButton button;
        SetGlyphs(&button, 20);
        QCOMPARE(Look(&button), QStringLiteral("flat Glyph"));
        QCOMPARE(Rings(&button)[0], QStringLiteral("desktop"));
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
        row("tick after the pointer left the window", "onto,out,tick", "flat Glyph", false);
        row("back at the same pixel: the entry without a move", "onto,out,tick,enter",
            "raised GlyphUp", true);
        row("hot without GlyphUp", "noGlyphUp,onto", "raised Glyph", true);
        row("pressed", "onto,press", "sunken GlyphDown", true);
        row("pressed without an image in GlyphDown", "emptyGlyphDown,onto,press", "sunken Glyph",
            true);
        row("pressed, dragged off, tick", "onto,press,away,tick", "raised GlyphUp", true);
        row("dragged off and released, tick", "onto,press,away,release,tick", "flat Glyph", false);
        row("released on it, tick", "onto,press,release,tick", "raised GlyphUp", true);
        row("right button dragged off, tick, moves off it", "onto,rightPress,away,tick,away",
            "flat Glyph", false);
        row("middle button dragged off, tick, moves off it", "onto,middlePress,away,tick,away",
            "flat Glyph", false);
        row("right button dragged off and back onto it", "onto,rightPress,away,tick,onto",
            "raised GlyphUp", true);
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

    // Glyphs larger than the button show where each frame lets the paint through: the flat
    // frame one pixel in (its inner ring painted over), the speed button's frames two pixels in.
    void framesClipTheRest_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("rings");
        QTest::newRow("flat") << QStringList() << QStringList{"form", "Glyph", "Glyph"};
        QTest::newRow("raised") << QStringList{"onto"}
                                << QStringList{"light/light/shadow/shadow", "light/light/dark/dark",
                                               "GlyphUp"};
        QTest::newRow("sunken") << QStringList{"onto", "press"}
                                << QStringList{"dark/dark/light/light", "shadow/shadow/light/light",
                                               "GlyphDown"};
    }

    void framesClipTheRest() {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, rings);
        SetGlyphs(Button(1), 48);
        for (const QString& step : steps)
            Step(step);
        QCOMPARE(Rings(Button(1)), rings);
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

        // The very bitmap it holds: the property keeps it, as a copy would be the same picture.
        button.SetGlyphDown(held);
        QCOMPARE(button.GetGlyphDown(), held);
        QCOMPARE(held->Image().pixelColor(0, 0), DownColour);

        // None: a later read yields a new empty bitmap.
        button.SetGlyphDown(nullptr);
        QVERIFY(!button.GetGlyphDown()->HasImage());
    }

    // A caller that handed the held bitmap back still holds it: whatever the property takes
    // next, that bitmap stays whole for as long as the button lives.
    void handedBackBitmapOutlivesTheProperty_data() {
        QTest::addColumn<QString>("next");
        QTest::addColumn<QColor>("heldNext"); // the picture the property holds afterwards
        QTest::newRow("another bitmap") << "another" << UpColour;
        QTest::newRow("none") << "none" << QColor();
        QTest::newRow("handed back twice, then another") << "again,another" << UpColour;
        QTest::newRow("a copy of it, then none") << "copy,none" << QColor();
        QTest::newRow("the other glyph set") << "other" << DownColour;
    }

    void handedBackBitmapOutlivesTheProperty() {
        QFETCH(QString, next);
        QFETCH(QColor, heldNext);
        TExplorerButton button;
        button.SetGlyphDown(BitmapOf(DownColour).get());
        TBitmap* mine = button.GetGlyphDown();
        button.SetGlyphDown(mine);
        const auto another = BitmapOf(UpColour);
        std::unique_ptr<TBitmap> copy;
        for (const QString& step : next.split(u',')) {
            if (step == u"another") button.SetGlyphDown(another.get());
            if (step == u"none") button.SetGlyphDown(nullptr);
            if (step == u"again") button.SetGlyphDown(mine);
            if (step == u"copy") button.SetGlyphDown((copy = mine->Copy()).get());
            if (step == u"other") button.SetGlyphUp(another.get());
        }
        QVERIFY(mine->HasImage());
        QCOMPARE(mine->Image().pixelColor(0, 0), DownColour);
        QVERIFY(mine->ComponentState() & csSubComponent);
        const TBitmap* held = button.GetGlyphDown();
        QCOMPARE(held->HasImage(), heldNext.isValid());
        if (heldNext.isValid()) QCOMPARE(held->Image().pixelColor(0, 0), heldNext);
    }

    // Handing the held bitmap back over and over keeps no more bitmaps alive.
    void handingTheHeldBitmapBackKeepsNoneMore() {
        TExplorerButton button;
        button.SetGlyphDown(BitmapOf(DownColour).get());
        int unusable = 0;
        auto handBack = [&] {
            TBitmap* held = button.GetGlyphDown();
            button.SetGlyphDown(held);
            if (held->Image().pixelColor(0, 0) != DownColour) ++unusable;
        };
        handBack(); // the first keeps the bitmap it gave up
        const qint64 before = AllocatedBytes();
        for (int i = 0; i < 1000; ++i)
            handBack();
        const qint64 grown = AllocatedBytes() - before;
        QCOMPARE(unusable, 0);
        QVERIFY2(grown < qint64(100 * sizeof(TBitmap)),
                 qPrintable(QStringLiteral("%1 bytes more after 1000").arg(grown)));
    }

    // Form data whose flat button holds one resource: the button's own two glyphs, the speed
    // button's glyph and the font of every control are taken; a name no reader knows stops the
    // read of the form.
    void resourcesRead_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("glyphs"); // which of Glyph, GlyphDown, GlyphUp hold an image
        QTest::addColumn<int>("points");     // the font's size; 0: the font of a plain button
        QTest::newRow("the glyph") << "rnGlyph" << Bitmap(GlyphColour) << true << "G--" << 0;
        QTest::newRow("down glyph") << "rnGlyphDown" << Bitmap(DownColour) << true << "-D-" << 0;
        QTest::newRow("hot glyph") << "rnGlyphUp" << Bitmap(UpColour) << true << "--U" << 0;
        QTest::newRow("hot glyph of length 0") << "rnGlyphUp" << QByteArray() << true << "---" << 0;
        QTest::newRow("down glyph of length 0")
            << "rnGlyphDown" << QByteArray() << true << "---" << 0;
        QTest::newRow("glyph of length 0") << "rnGlyph" << QByteArray() << true << "---" << 0;
        QTest::newRow("the control's font")
            << "rnFont" << QByteArray("13.WarpSans Bold") << true << "---" << 13;
        QTest::newRow("font of length 0") << "rnFont" << QByteArray() << true << "---" << 0;
        QTest::newRow("letter case differs")
            << "rnglyphup" << Bitmap(UpColour) << false << "---" << 0;
        QTest::newRow("letter case differs from the font")
            << "rnfont" << QByteArray("13.WarpSans") << false << "---" << 0;
        QTest::newRow("a glyph by its property's name")
            << "Glyph" << Bitmap(GlyphColour) << false << "---" << 0;
        QTest::newRow("unknown anywhere")
            << "rnNothing" << Bitmap(GlyphColour) << false << "---" << 0;
    }

    void resourcesRead() {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        QFETCH(bool, taken);
        QFETCH(QString, glyphs);
        QFETCH(int, points);
        // A plain button beside it shows what the resource changed.
        const QJsonObject resources{{name, QString::fromLatin1(data.toBase64())}};
        const QJsonObject formData{
            {"class", "TXplorForm"},
            {"name", "F"},
            {"components",
             QJsonArray{QJsonObject{{"class", "TExplorerButton"},
                                    {"name", "Xplor1"},
                                    {"resources", resources}},
                        QJsonObject{{"class", "TExplorerButton"}, {"name", "Xplor2"}}}}};
        TXplorForm read;
        QString refusal;
        try {
            ReadFormObject(read, formData, QStringLiteral("test"));
        } catch (const EFormDataError& error) {
            refusal = QString::fromUtf8(error.what());
        }
        if (!taken) {
            QVERIFY2(refusal.startsWith(QStringLiteral("Unknown resource '%1'").arg(name)),
                     qPrintable(refusal));
            return;
        }
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        const TExplorerButton& button = *read.Xplor1;
        if (points) {
            QCOMPARE(button.font().pointSize(), points);
            QVERIFY(button.font().bold());
        } else {
            QCOMPARE(button.font(), read.Xplor2->font());
        }
        TFormWriter writer;
        QVERIFY(button.WriteFormResources(writer));
        const QStringList order = {"rnGlyph", "rnGlyphDown", "rnGlyphUp"};
        QString found = QStringLiteral("---");
        for (const auto& [written, bytes] : writer.Resources()) {
            QVERIFY2(order.contains(written), qPrintable(written));
            QCOMPARE(PictureOf(bytes), PictureOf(data));
            found[order.indexOf(written)] = QStringLiteral("GDU")[order.indexOf(written)];
        }
        QCOMPARE(found, glyphs);
    }

    void badResourceRaises_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("rnGlyph") << "rnGlyph" << QByteArray("BM nothing");
        QTest::newRow("rnGlyphUp") << "rnGlyphUp" << QByteArray("BM nothing");
        QTest::newRow("rnGlyphDown") << "rnGlyphDown" << QByteArray("BM nothing");
        QTest::newRow("rnFont without its size") << "rnFont" << QByteArray("WarpSans");
        QTest::newRow("rnFont, size no number") << "rnFont" << QByteArray("x.WarpSans");
        QTest::newRow("rnFont of size 0") << "rnFont" << QByteArray("0.WarpSans");
        QTest::newRow("rnFont without its face") << "rnFont" << QByteArray("9.");
    }

    void badResourceRaises() {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        TExplorerButton button;
        QVERIFY_THROWS_EXCEPTION(EFormDataError, button.ReadResource(name, data));
    }

    void resourcesWrittenAfterTheParents() {
        TFormWriter writer;
        QVERIFY(Button(1)->WriteFormResources(writer));
        QStringList names;
        for (const auto& resource : writer.Resources())
            names << resource.first;
        QCOMPARE(names, QStringList({"rnGlyph", "rnGlyphDown", "rnGlyphUp"}));
        QCOMPARE(PictureOf(writer.Resources()[2].second), PictureOf(Bitmap(UpColour)));

        // Read back from the form data they make.
        TExplorerButton copy;
        const QJsonObject json = WriteResources(*Button(1));
        for (auto it = json.begin(); it != json.end(); ++it)
            QVERIFY(copy.ReadResource(it.key(),
                                      QByteArray::fromBase64(it.value().toString().toLatin1())));
        QCOMPARE(PictureOf(copy.Glyph()), PictureOf(Bitmap(GlyphColour)));
        QCOMPARE(copy.GetGlyphUp()->Image().pixelColor(0, 0), UpColour);
        QCOMPARE(copy.GetGlyphDown()->Image().pixelColor(0, 0), DownColour);
    }

    // Each glyph is written as one whole OS/2 bitmap file (the 12-byte header), whatever file
    // it was read from; a file that is one already is written as it was read.
    void glyphsWrittenAsOs2Files_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("bits");
        QTest::addColumn<bool>("kept"); // written as it was read
        QTest::newRow("OS/2, 16 colours") << Os2Bitmap(21, 13) << 4 << true;
        QTest::newRow("Windows, 2 colours") << WindowsBitmapFile(Pattern(2)) << 1 << false;
        QTest::newRow("Windows, 16 colours") << WindowsBitmapFile(Pattern(16)) << 4 << false;
        QTest::newRow("Windows, 200 colours") << WindowsBitmapFile(Pattern(200)) << 8 << false;
        QTest::newRow("Windows, 24 bits") << WindowsBitmapFile(Pattern(0)) << 24 << false;
    }

    void glyphsWrittenAsOs2Files() {
        QFETCH(QByteArray, file);
        QFETCH(int, bits);
        QFETCH(bool, kept);
        TExplorerButton button;
        for (const char* name : {"rnGlyph", "rnGlyphDown", "rnGlyphUp"})
            QVERIFY(button.ReadResource(QLatin1String(name), file));
        TFormWriter writer;
        QVERIFY(button.WriteFormResources(writer));
        QCOMPARE(writer.Resources().size(), 3);
        for (const auto& [name, written] : writer.Resources()) {
            const uchar* bytes = reinterpret_cast<const uchar*>(written.constData());
            QVERIFY2(written.startsWith("BM"), qPrintable(name));
            QCOMPARE(qFromLittleEndian<quint32>(bytes + 2), quint32(written.size()));
            QCOMPARE(qFromLittleEndian<quint32>(bytes + 14), 12u);
            QCOMPARE(qFromLittleEndian<quint16>(bytes + 18), quint16(21));
            QCOMPARE(qFromLittleEndian<quint16>(bytes + 20), quint16(13));
            QCOMPARE(qFromLittleEndian<quint16>(bytes + 24), quint16(bits));
            const quint32 offset = 14 + 12 + (bits == 24 ? 0 : 3 << bits);
            QCOMPARE(qFromLittleEndian<quint32>(bytes + 10), offset);
            QCOMPARE(written.size() - qsizetype(offset),
                     qsizetype(13 * ((21 * bits + 31) / 32 * 4)));
            QCOMPARE(PictureOf(written), PictureOf(file));
            if (kept) QCOMPARE(written, file);
        }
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
        QCOMPARE(writer.Resources().size(), 1); // the parent's rnGlyph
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

    // The running timer goes while the button is still a whole flat button: a tick can never
    // reach one whose own part is gone, as it could while the base classes are torn down.
    void destroyedButtonGetsNoTick() {
        Step("onto");
        QPointer<TTimer> timer = Timer(Button(1));
        QVERIFY(timer->Running());
        QObject* button = Button(1);
        bool wholeWhenTimerWent = false;
        connect(timer, &QObject::destroyed, this,
                [&] { wholeWhenTimerWent = qobject_cast<TExplorerButton*>(button) != nullptr; });
        delete form->Xplor1;
        QVERIFY(timer.isNull());
        QVERIFY(wholeWhenTimerWent);
    }
};

QTEST_MAIN(XplorBtnTest)
#include "xplorbtn_test.moc"
