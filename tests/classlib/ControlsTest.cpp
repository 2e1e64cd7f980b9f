// The controls on their own: pictures from bitmap files, the list box's selection events, the
// status bar, labels sizing themselves, the memo's lines, panels' clicks and the open dialog.

#include "Errors.h"
#include "Halt.h"
#include "TBitBtn.h"
#include "TCheckBox.h"
#include "TComboBox.h"
#include "TEdit.h"
#include "TGroupBox.h"
#include "TImage.h"
#include "TLabel.h"
#include "TListBox.h"
#include "TMemo.h"
#include "TOpenDialog.h"
#include "TPanel.h"
#include "TStatusBar.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

// Stands in for a form: handlers that record their calls.
class TSink : public QObject {
    Q_OBJECT
public:
    // Each handler call is appended as one entry, in call order, so a test can compare the whole
    // sequence, for example {"focus:2", "focus:3"}.
    QStringList calls;
    // Scans every meta-method, inherited ones included, and binds to the first whose name matches
    // exactly, using its method index. The name is a method name such as "OnClick", not a
    // signature.
    THandlerBinding Bind(const char* name) {
        for (int i = 0; i < metaObject()->methodCount(); ++i)
            if (metaObject()->method(i).name() == name) return THandlerBinding{this, i};
        // A default binding comes back when no method has the name, for example a misspelt
        // handler.
        return {};
    }
public slots:
    // Only the index goes into the record, so selecting row 2 records "focus:2".
    void OnFocus(TObject*, int Index) { calls << QStringLiteral("focus:%1").arg(Index); }
    // The sender's objectName tells which control raised the click, as in "click:BitBtn1".
    void OnClick(TObject* Sender) { calls << QStringLiteral("click:") + Sender->objectName(); }
    void OnChange(TObject*) { calls << QStringLiteral("change"); }
};

namespace {

// A parent of a known client size for controls made in the test.
std::unique_ptr<TControl> Parent(int width, int height) {
    // A bare TControl with no position of its own serves as the parent. Its size is the base for
    // expected geometry, such as 400 - Bottom - Height in controlsFillTheirBounds.
    auto parent = std::make_unique<TControl>();
    parent->resize(width, height);
    return parent;
}

// Builds an all-red 24-bit picture with one green pixel at its lower-left (0, height - 1), the
// same pattern the picture tests check for every source. Qt's own BMP writer produces the bytes.
QByteArray WindowsBitmap(int width, int height) {
    QImage image(width, height, QImage::Format_RGB888);
    image.fill(Qt::red);
    image.setPixelColor(0, height - 1, Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// A control of the named class, as the form reader makes it.
TControl* NewControl(const QString& className, QWidget* parent) {
    // Returns nullptr for a class name not listed here, which controlsFillTheirBounds turns into a
    // failure through QVERIFY. The created control belongs to parent as its Qt child.
    if (className == u"TBitBtn") return new TBitBtn(parent);
    if (className == u"TComboBox") return new TComboBox(parent);
    if (className == u"TEdit") return new TEdit(parent);
    if (className == u"TListBox") return new TListBox(parent);
    if (className == u"TMemo") return new TMemo(parent);
    if (className == u"TGroupBox") return new TGroupBox(parent);
    if (className == u"TCheckBox") return new TCheckBox(parent);
    if (className == u"TLabel") return new TLabel(parent);
    if (className == u"TPanel") return new TPanel(parent);
    if (className == u"TStatusBar") return new TStatusBar(parent);
    if (className == u"TImage") return new TImage(parent);
    return nullptr;
}

// The smallest rectangle that holds every pixel the widget and its children paint, found by
// painting them over a colour that none of them uses.
QRect PaintedExtent(QWidget* widget) {
    // Any pixel left different from this marker counts as painted, so the result holds only while
    // no tested control paints exactly this colour.
    const QColor marker(255, 0, 255);
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(marker);
    // Only DrawChildren is passed, so QWidget::render does not fill the window background. What
    // remains is what the control and its children draw themselves.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    QRect extent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != marker) extent |= QRect(x, y, 1, 1);
    return extent;
}

} // namespace

// Each private slot is one test, run by QtTest in declaration order. A slot ending in _data
// supplies the rows for the slot of the same name.
class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void picturesFromBitmapFiles_data();
    void picturesFromBitmapFiles();
    void imageStretchedOrAtOwnSize_data();
    void imageStretchedOrAtOwnSize();
    void buttonClickAndGlyph();
    void controlsFillTheirBounds_data();
    void controlsFillTheirBounds();
    void listBoxSelectionEvents();
    void listBoxDeleteKeepsOrClearsSelection_data();
    void listBoxDeleteKeepsOrClearsSelection();
    void listBoxScrollsToItsWidestEntry_data();
    void listBoxScrollsToItsWidestEntry();
    void listBoxLoadsListFile_data();
    void listBoxLoadsListFile();
    void statusBarTextShownOnRefresh();
    void labelAutoSizeKeepsAlignedEdge_data();
    void labelAutoSizeKeepsAlignedEdge();
    void memoLines();
    void panelClickOnFreeAreaOnly();
    void openDialogFiltersIgnoreCase_data();
    void openDialogFiltersIgnoreCase();
    void openDialogCancel();
};

// Covers both header sizes that the row names give and the small 16-colour case. Each row expects
// green at lower-left and red elsewhere.
void ControlsTest::picturesFromBitmapFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QSize>("size");
    QTest::newRow("12-byte header, 20 x 20, 16 colours") << Os2Bitmap(20, 20) << QSize(20, 20);
    QTest::newRow("12-byte header, 84 x 128") << Os2Bitmap(84, 128) << QSize(84, 128);
    QTest::newRow("40-byte header, 24 bits") << WindowsBitmap(84, 128) << QSize(84, 128);
}

void ControlsTest::picturesFromBitmapFiles() {
    QFETCH(QByteArray, file);
    QFETCH(QSize, size);
    // Pins the byte size of the 20 x 20 test file, so a change in what Os2Bitmap writes shows up
    // here first.
    if (size == QSize(20, 20)) QCOMPARE(file.size(), 314);
    TImage image;
    image.SetPicture(file);
    // The pixmap must come out at the file's own size, with rows in the right order. A picture
    // read upside down would put green at the top-left instead.
    const QImage shown = image.Pixmap().toImage();
    QCOMPARE(shown.size(), size);
    QCOMPARE(shown.pixelColor(0, size.height() - 1), QColor(Qt::green)); // lower-left
    QCOMPARE(shown.pixelColor(size.width() - 1, 0), QColor(Qt::red));
    // Picture hands back the exact bytes given to SetPicture, not a re-encoded copy.
    QCOMPARE(image.Picture(), file);
    // Data that starts like a bitmap but is not one must raise EFormDataError rather than leave an
    // empty picture.
    QVERIFY_THROWS_EXCEPTION(EFormDataError, image.SetPicture("BM not really"));
}

void ControlsTest::imageStretchedOrAtOwnSize_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("control");
    QTest::addColumn<bool>("stretch");
    QTest::addColumn<bool>("center");
    QTest::addColumn<QPoint>("lowerLeft"); // where the picture's lower-left pixel is drawn
    // A 128-high picture in a 113-high control is anchored at the bottom. Its lower-left pixel
    // lands on the last row, 112, and 128 - 113 = 15 rows are cut at the top.
    QTest::newRow("own size, higher than the control")
        << QSize(84, 128) << QSize(97, 113) << false << false << QPoint(0, 112);
    // Here the picture is 84 wide in a 40-wide control, so columns are cut at the right. It is 128
    // high in 140, so green sits on row 139 with 12 empty rows above.
    QTest::newRow("own size, wider than the control")
        << QSize(84, 128) << QSize(40, 140) << false << false << QPoint(0, 139);
    QTest::newRow("own size, smaller than the control")
        << QSize(20, 20) << QSize(50, 50) << false << false << QPoint(0, 49);
    // Centred, the offset is (50 - 20) / 2 = 15 on each axis. The lower-left pixel is then at x
    // 15, y 15 + 20 - 1 = 34.
    QTest::newRow("centred") << QSize(20, 20) << QSize(50, 50) << false << true << QPoint(15, 34);
    // Doubled from 10 to 20, the green pixel covers the 2 x 2 block at the bottom-left, whose
    // lower-left point is (0, 19).
    QTest::newRow("stretched") << QSize(10, 10) << QSize(20, 20) << true << false << QPoint(0, 19);
}

// A picture counts from the control's lower-left corner, as positions do: one higher than its
// control loses rows at the top, not at the bottom.
void ControlsTest::imageStretchedOrAtOwnSize() {
    QFETCH(QSize, picture);
    QFETCH(QSize, control);
    QFETCH(bool, stretch);
    QFETCH(bool, center);
    QFETCH(QPoint, lowerLeft);
    auto parent = Parent(200, 200);
    TImage image(parent.get());
    image.SetBounds(0, 0, control.width(), control.height());
    image.SetPicture(Os2Bitmap(picture.width(), picture.height()));
    // Stretch starts true, so it is checked before the row's value replaces it.
    QVERIFY(image.Stretch()); // the default
    image.SetStretch(stretch);
    image.SetCenter(center);
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent.get()));
    // grab renders just the control, so the image size must equal the bounds set above.
    const QImage shown = image.grab().toImage();
    QCOMPARE(shown.size(), control);
    QCOMPARE(shown.pixelColor(lowerLeft), QColor(Qt::green));
    // The rest of the picture is red: a pixel above the lower-left one, and one beside it (a
    // stretched picture blends its pixels' edges).
    const int step = stretch ? 4 : 1;
    QCOMPARE(shown.pixelColor(lowerLeft - QPoint(0, step)), QColor(Qt::red));
    QCOMPARE(shown.pixelColor(lowerLeft + QPoint(step, 0)), QColor(Qt::red));
}

void ControlsTest::buttonClickAndGlyph() {
    TSink sink;
    TBitBtn button;
    button.setObjectName(QStringLiteral("BitBtn1"));
    // The leading spaces must survive into both the button text and its accessible name.
    button.SetCaption("  Install");
    button.BindEvent(QStringLiteral("OnClick"), sink.Bind("OnClick"));
    auto* inner = qobject_cast<QPushButton*>(button.widget());
    QCOMPARE(inner->text(), QStringLiteral("  Install"));
    QCOMPARE(button.accessibleName(), QStringLiteral("  Install"));
    // A real mouse click on the inner button and the Click method each must reach OnClick once,
    // giving two identical records.
    QTest::mouseClick(inner, Qt::LeftButton);
    button.Click();
    QCOMPARE(sink.calls, QStringList({"click:BitBtn1", "click:BitBtn1"}));
    // The icon takes the bitmap's own size, and the glyph's bytes are kept unchanged as the first
    // resource.
    button.SetGlyph(Os2Bitmap(20, 20));
    QCOMPARE(inner->iconSize(), QSize(20, 20));
    QCOMPARE(button.Resources().first().second, Os2Bitmap(20, 20));
}

void ControlsTest::controlsFillTheirBounds_data() {
    QTest::addColumn<QString>("className");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("framed"); // it paints up to its edges
    // Rows marked framed paint out to their edges and get the painted-extent check. Rows marked
    // false are checked only for geometry.
    QTest::newRow("button, tall") << "TBitBtn" << QSize(177, 52) << true;
    QTest::newRow("button, small") << "TBitBtn" << QSize(99, 33) << true;
    QTest::newRow("button, low") << "TBitBtn" << QSize(145, 18) << true;
    QTest::newRow("combo box") << "TComboBox" << QSize(65, 22) << true;
    QTest::newRow("combo box, tall") << "TComboBox" << QSize(81, 40) << true;
    QTest::newRow("combo box, low") << "TComboBox" << QSize(81, 16) << true;
    QTest::newRow("edit, tall") << "TEdit" << QSize(145, 40) << true;
    QTest::newRow("edit, low") << "TEdit" << QSize(145, 14) << true;
    QTest::newRow("list") << "TListBox" << QSize(337, 218) << true;
    QTest::newRow("list, low") << "TListBox" << QSize(120, 30) << true;
    QTest::newRow("memo") << "TMemo" << QSize(100, 100) << true;
    QTest::newRow("group box") << "TGroupBox" << QSize(401, 68) << false; // caption on top
    QTest::newRow("check box") << "TCheckBox" << QSize(177, 20) << false;
    QTest::newRow("check box, low") << "TCheckBox" << QSize(113, 12) << false;
    QTest::newRow("label") << "TLabel" << QSize(56, 16) << false;
    QTest::newRow("panel") << "TPanel" << QSize(369, 68) << false;
    QTest::newRow("status bar") << "TStatusBar" << QSize(336, 17) << false;
    QTest::newRow("image") << "TImage" << QSize(20, 20) << false;
}

// Every control takes exactly the rectangle of its Left, Bottom, Width and Height, and one with
// a frame draws it along that rectangle's edges.
void ControlsTest::controlsFillTheirBounds() {
    QFETCH(QString, className);
    QFETCH(QSize, size);
    QFETCH(bool, framed);
    auto parent = Parent(500, 400);
    TControl* control = NewControl(className, parent.get());
    QVERIFY(control);
    // Setting a caption first means controls that draw text are measured with it in place.
    control->SetCaption("Caption");
    // Left 10 and Bottom 20 count from the parent's lower-left corner, as the expected rectangle
    // below shows.
    control->SetBounds(10, 20, size.width(), size.height());
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent.get()));
    // A status bar keeps to its parent's bottom edge, at the height given.
    QCOMPARE(control->Height(), size.height());
    // Converts to Qt's top-down rectangle from the control's own Left and Bottom rather than 10
    // and 20, so a status bar placed at the parent's bottom still passes. For the tall button, y =
    // 400 - 20 - 52 = 328.
    const QRect bounds(control->Left(), 400 - control->Bottom() - control->Height(),
                       control->Width(), control->Height());
    QCOMPARE(control->geometry(), bounds);
    QWidget* inner = control->widget();
    // The inner widget must sit at (0, 0) and cover the whole control, with no margin.
    QCOMPARE(QRect(inner->mapTo(control, QPoint(0, 0)), inner->size()), control->rect());
    if (framed) {
        // Styles leave at most a pixel of shadow or rounding out at an edge.
        const QRect painted = PaintedExtent(control);
        // Growing the painted extent by one pixel per side allows one pixel short at each edge.
        // Painting 1..176 of a 177-wide button still passes.
        QVERIFY2(painted.adjusted(-1, -1, 1, 1).contains(control->rect()),
                 qPrintable(QStringLiteral("painted %1,%2 %3x%4 in %5x%6")
                                .arg(painted.x())
                                .arg(painted.y())
                                .arg(painted.width())
                                .arg(painted.height())
                                .arg(size.width())
                                .arg(size.height())));
    }
}

void ControlsTest::listBoxSelectionEvents() {
    TSink sink;
    auto parent = Parent(200, 200);
    TListBox box(parent.get());
    box.SetBounds(0, 0, 200, 200);
    box.BindEvent(QStringLiteral("OnItemFocus"), sink.Bind("OnFocus"));
    for (const char* entry : {"a", "b", "c", "d"})
        box.Items().Add(entry);
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent.get()));
    auto* list = qobject_cast<QListWidget*>(box.widget());

    // Clicking row 2 moves the selection and raises OnItemFocus with index 2.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center());
    QCOMPARE(box.ItemIndex(), 2);
    // Clicking the row that is already selected moves nothing and raises nothing.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(2)).center()); // no move, no event
    list->setFocus();
    // The Down key is a user move from 2 to 3 and is reported as focus:3.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(box.ItemIndex(), 3);
    box.SetItemIndex(0); // the program's own choice raises nothing
    QCOMPARE(box.ItemIndex(), 0);
    QCOMPARE(sink.calls, QStringList({"focus:2", "focus:3"}));
    // Clearing the list resets the index to -1. Any Get on the empty list raises EListError.
    box.Items().Clear();
    QCOMPARE(box.ItemIndex(), -1);
    QVERIFY_THROWS_EXCEPTION(EListError, box.Items().Get(0));
}

void ControlsTest::listBoxDeleteKeepsOrClearsSelection_data() {
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("indexAfter");
    QTest::addColumn<QString>("entryAfter"); // the selected entry afterwards
    // Deleting the selected entry clears the selection instead of moving it to a neighbour, also
    // when that entry is the last one.
    QTest::newRow("the selected entry") << 1 << 1 << -1 << QString();
    QTest::newRow("the last, selected") << 3 << 3 << -1 << QString();
    // Deleting above the selection shifts its index down: "c" goes from index 2 to 1 and stays
    // selected.
    QTest::newRow("an entry above") << 2 << 0 << 1 << "c";
    QTest::newRow("an entry below") << 1 << 3 << 1 << "b";
}

void ControlsTest::listBoxDeleteKeepsOrClearsSelection() {
    QFETCH(int, selected);
    QFETCH(int, deleted);
    QFETCH(int, indexAfter);
    QFETCH(QString, entryAfter);
    TSink sink;
    TListBox box;
    box.BindEvent(QStringLiteral("OnItemFocus"), sink.Bind("OnFocus"));
    for (const char* entry : {"a", "b", "c", "d"})
        box.Items().Add(entry);
    box.SetItemIndex(selected);
    box.Items().Delete(deleted);
    QCOMPARE(box.Items().Count(), 3);
    QCOMPARE(box.ItemIndex(), indexAfter);
    if (indexAfter >= 0) QCOMPARE(box.Items()[indexAfter].toQString(), entryAfter);
    // No delete in these rows raises OnItemFocus, even when the selected index changes.
    QVERIFY(sink.calls.isEmpty());
}

void ControlsTest::listBoxScrollsToItsWidestEntry_data() {
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("fromFile"); // loaded from a list file, else added one by one
    QTest::addColumn<int>("deleted");   // -1: none
    QTest::addColumn<QString>("widest");
    // The path is wider than the 337-pixel box, so only it needs horizontal scrolling.
    const QString longPath = QStringLiteral(
        "/home/palm/Applications/Office and Organizer/Spreadsheets/Rechner Deluxe 2.prc");
    QTest::newRow("long first, short last")
        << QStringList{longPath, "a.prc"} << false << -1 << longPath;
    QTest::newRow("long in the middle")
        << QStringList{"a.prc", longPath, "b.pdb"} << false << -1 << longPath;
    QTest::newRow("long last") << QStringList{"a.prc", longPath} << false << -1 << longPath;
    QTest::newRow("from a list file, long first")
        << QStringList{longPath, "a.prc", "b.pdb"} << true << -1 << longPath;
    QTest::newRow("the long one removed")
        << QStringList{longPath, "a.prc", "b.pdb"} << false << 0 << "a.prc";
    QTest::newRow("a short one removed")
        << QStringList{"a.prc", longPath, "b.pdb"} << false << 2 << longPath;
}

// The horizontal scroll bar reaches as far as the widest entry, wherever it stands in the list.
void ControlsTest::listBoxScrollsToItsWidestEntry() {
    QFETCH(QStringList, entries);
    QFETCH(bool, fromFile);
    QFETCH(int, deleted);
    QFETCH(QString, widest);
    auto parent = Parent(336, 335);
    TListBox box(parent.get());
    box.SetBounds(0, 112, 337, 218);
    // textWidth below is measured with the list's own font metrics, so it follows the font and
    // item height set here.
    box.SetFontByName(QStringLiteral("WarpSans"), 9);
    box.SetItemHeight(16);
    box.SetHorzScrollBar(true);
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent.get()));
    // Loading from a file delivers all entries at once, separated by CR LF, rather than through
    // Add one by one.
    if (fromFile) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kantil.palm"));
        WriteBytes(path, entries.join(QStringLiteral("\r\n")).toLatin1());
        // The load happens inside this block while dir still exists. The folder is removed when
        // the block ends.
        box.Items().LoadFromFile(ShortString(path));
    } else {
        for (const QString& entry : entries)
            box.Items().Add(ShortString(entry));
    }
    // Deleting after filling checks that the range follows removals. Once the long entry goes, the
    // width must shrink to that of "a.prc".
    if (deleted >= 0) box.Items().Delete(deleted);
    auto* list = qobject_cast<QListWidget*>(box.widget());
    const int textWidth = list->fontMetrics().horizontalAdvance(widest);
    QScrollBar* bar = list->horizontalScrollBar();
    // Scrolled to its end, the view shows the widest entry's end, and not much beyond it.
    QTRY_VERIFY2(bar->maximum() + list->viewport()->width() >= textWidth,
                 qPrintable(QStringLiteral("range %1 + %2 for %3")
                                .arg(bar->maximum())
                                .arg(list->viewport()->width())
                                .arg(textWidth)));
    // At most 40 pixels of slack beyond the text are allowed, unless the box itself is wider. For
    // short entries, 0 + viewport must stay within 337.
    QVERIFY(bar->maximum() + list->viewport()->width() <= std::max(textWidth + 40, 337));
}

void ControlsTest::listBoxLoadsListFile_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QList<QByteArray>>("entries");
    QTest::addColumn<QStringList>("shown");
    // Both CR LF and a bare LF end an entry, and the file's order is kept.
    QTest::newRow("entries replaced, order kept")
        << QByteArray("c\r\na\nb") << QList<QByteArray>{"c", "a", "b"}
        << QStringList{"c", "a", "b"};
    // The entry keeps the file's raw bytes, and only the shown text is converted from code page
    // 850.
    QTest::newRow("code page 850 bytes kept and shown") << QByteArray("\x81"
                                                                      "ber \x84\r\n")
                                                        << QList<QByteArray>{QByteArray("\x81"
                                                                                        "ber \x84")}
                                                        << QStringList{QString::fromUtf8("über ä")};
    // With no line break, 300 bytes become entries of 255 and 300 - 255 = 45.
    QTest::newRow("over 255 bytes split")
        << QByteArray(300, 'y') << QList<QByteArray>{QByteArray(255, 'y'), QByteArray(45, 'y')}
        << QStringList{QString(255, u'y'), QString(45, u'y')};
    QTest::newRow("empty file empties the list")
        << QByteArray() << QList<QByteArray>{} << QStringList{};
}

void ControlsTest::listBoxLoadsListFile() {
    QFETCH(QByteArray, file);
    QFETCH(QList<QByteArray>, entries);
    QFETCH(QStringList, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kantil.palm"));
    WriteBytes(path, file);
    TSink sink;
    TListBox box;
    box.BindEvent(QStringLiteral("OnItemFocus"), sink.Bind("OnFocus"));
    for (const char* entry : {"old 1", "old 2"})
        box.Items().Add(entry);
    // The old entries and the selection at 1 must both be replaced by the load, which ends with
    // index -1 and no OnItemFocus.
    box.SetItemIndex(1);
    box.Items().LoadFromFile(ShortString(path));
    QList<QByteArray> read;
    for (int i = 0; i < box.Items().Count(); ++i)
        read << QByteArray::fromStdString(box.Items().Get(i).bytes());
    QCOMPARE(read, entries);
    auto* list = qobject_cast<QListWidget*>(box.widget());
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    QCOMPARE(texts, shown);
    QCOMPARE(box.ItemIndex(), -1);
    QVERIFY(sink.calls.isEmpty());
}

void ControlsTest::statusBarTextShownOnRefresh() {
    auto parent = Parent(336, 335);
    TStatusBar bar(parent.get());
    // A status bar sits on its parent's bottom edge at full width: y = 335 - 17 = 318.
    bar.SetHeight(17);
    QCOMPARE(bar.geometry(), QRect(0, 318, 336, 17));
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent.get()));
    // After the text is set, Refresh must put it on screen, and ShownText reads back what is
    // displayed.
    bar.SetSimpleText("Gelöscht: a.prc");
    bar.Refresh();
    QCOMPARE(bar.ShownText(), QStringLiteral("Gelöscht: a.prc"));
    bar.SetSimpleText("Übertragung beendet. Bye...");
    // Redraw of an area that covers the bar must show new text as well.
    bar.Redraw(QRect(0, 0, 336, 335));
    QCOMPARE(bar.SimpleText(), ShortString("Übertragung beendet. Bye..."));
    QCOMPARE(bar.ShownText(), QStringLiteral("Übertragung beendet. Bye..."));
    // The bar follows its parent's size, so at 400 x 300 it sits at y = 300 - 17 = 283.
    parent->resize(400, 300);
    QCOMPARE(bar.geometry(), QRect(0, 283, 400, 17));
}

void ControlsTest::labelAutoSizeKeepsAlignedEdge_data() {
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QString>("kept"); // which edge stays
    QTest::newRow("left") << int(taLeftJustify) << "left";
    QTest::newRow("right") << int(taRightJustify) << "right";
    QTest::newRow("centre") << int(taCenter) << "centre";
}

void ControlsTest::labelAutoSizeKeepsAlignedEdge() {
    QFETCH(int, alignment);
    QFETCH(QString, kept);
    auto parent = Parent(300, 100);
    TLabel label(parent.get());
    label.SetCaption("ROM:");
    // Left 20, Bottom 30 and width 200 give a right edge of 220 and a centre of 120, the values
    // each row keeps.
    label.SetBounds(20, 30, 200, 40);
    label.SetAlignment(TAlignment(alignment));
    // Auto-size shrinks the label to its text's size hint and keeps the edge named by the
    // alignment.
    label.SetAutoSize(true);
    const QSize text = label.widget()->sizeHint();
    QCOMPARE(label.Width(), text.width());
    QCOMPARE(label.Height(), text.height());
    QCOMPARE(label.Bottom(), 30);
    if (kept == u"left") QCOMPARE(label.Left(), 20);
    if (kept == u"right") QCOMPARE(label.Left() + label.Width(), 220);
    // One pixel of tolerance covers odd widths, where halving rounds down.
    if (kept == u"centre") QVERIFY(qAbs(label.Left() + label.Width() / 2 - 120) <= 1);
    // Qt's bottom() is top + height - 1, so the +1 gives the distance from the top: 100 - 30 = 70.
    QCOMPARE(label.geometry().bottom() + 1, 100 - 30); // still 30 above the parent's bottom
}

void ControlsTest::memoLines() {
    TSink sink;
    TMemo memo;
    // Word wrap on and no scroll bars are the memo's defaults.
    QVERIFY(memo.WordWrap());
    QCOMPARE(memo.ScrollBars(), ssNone);
    memo.BindEvent(QStringLiteral("OnChange"), sink.Bind("OnChange"));
    QCOMPARE(memo.Lines().Count(), 0);
    memo.Lines().Add("first");
    // An empty line counts as a line of its own.
    memo.Lines().Add("");
    memo.Lines().Add("third");
    QCOMPARE(memo.Lines().Count(), 3);
    memo.Lines().Delete(1);
    QCOMPARE(memo.LineTexts(), QStringList({"first", "third"}));
    // At least one OnChange is raised, though the exact count is not pinned.
    QVERIFY(!sink.calls.isEmpty());
    memo.Lines().Clear();
    QCOMPARE(memo.Lines().Count(), 0);
    // Get past the end raises EListError, as on a list box.
    QVERIFY_THROWS_EXCEPTION(EListError, memo.Lines().Get(0));
}

void ControlsTest::panelClickOnFreeAreaOnly() {
    TSink sink;
    auto parent = Parent(200, 200);
    TPanel panel(parent.get());
    panel.setObjectName(QStringLiteral("Panel1"));
    panel.SetBounds(10, 10, 150, 100);
    panel.BindEvent(QStringLiteral("OnClick"), sink.Bind("OnClick"));
    TBitBtn button(&panel);
    // Bounds count from the lower-left, so the button takes the panel's lower-left corner. That
    // leaves (140, 10) in Qt's top-down coordinates free.
    button.SetBounds(0, 0, 50, 20);
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent.get()));
    // A click handled by a child button must not also count as a click on the panel.
    QTest::mouseClick(button.widget(), Qt::LeftButton);
    QVERIFY(sink.calls.isEmpty());
    QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(140, 10));
    QCOMPARE(sink.calls, QStringList({"click:Panel1"}));
}

namespace {

// Waits inside the dialog's own loop for it and its list of the folder, then hands back the
// shown names and accepts the file (or cancels when file is empty).
void DriveFileDialog(QStringList& shown, const QString& file, int triesLeft = 100) {
    // The timer fires inside Execute's modal loop, because Execute does not return until the
    // dialog closes. shown is captured by reference and must outlive that loop, as the callers'
    // locals do.
    QTimer::singleShot(50, [&shown, file, triesLeft] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            // Tries again every 50 ms while the dialog is not yet up, giving up after about 100
            // tries.
            if (triesLeft > 0) DriveFileDialog(shown, file, triesLeft - 1);
            return;
        }
        // If the view is not found, names stays empty and the wait below times out with a warning.
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        const auto names = [view] {
            QStringList list;
            // Only the rows under rootIndex are counted, which are the entries of the folder being
            // shown.
            for (int row = 0; view && row < view->model()->rowCount(view->rootIndex()); ++row)
                list << view->model()->index(row, 0, view->rootIndex()).data().toString();
            // Sorted by code unit, so uppercase names come first, as in "Y.PDB" before "x.prc".
            list.sort();
            return list;
        };
        // Every test folder shows at least two matching files, so two entries mean the listing has
        // begun.
        if (!QTest::qWaitFor([&] { return names().size() >= 2; }, 5000))
            qWarning("the folder was not shown");
        QTest::qWait(100); // the folder's last entries
        shown = names();
        if (file.isEmpty()) {
            // Rejecting makes Execute return false, which openDialogCancel expects.
            dialog->reject();
            return;
        }
        // As a user types the name (the dialog's own selectFile leaves a focused entry alone).
        dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(file);
        // If the dialog does not report exactly this path, it is rejected, so Execute returns and
        // the checks fail.
        if (dialog->selectedFiles() != QStringList{file}) {
            qWarning() << "not selected:" << file << dialog->selectedFiles();
            dialog->reject(); // fails the test instead of waiting for ever
            return;
        }
        // accept is a slot and is called through the meta-object system.
        QMetaObject::invokeMethod(dialog, "accept");
    });
}

} // namespace

void ControlsTest::openDialogFiltersIgnoreCase_data() {
    QTest::addColumn<int>("filterIndex");
    QTest::addColumn<QStringList>("shown");
    // Filter index 1 is the first pair. Its uppercase patterns must still match "x.prc", while
    // "z.txt" stays hidden.
    QTest::newRow("PRC und PDB") << 1 << QStringList({"Y.PDB", "x.prc"});
    QTest::newRow("Alle Files") << 2 << QStringList({"Y.PDB", "x.prc", "z.txt"});
}

void ControlsTest::openDialogFiltersIgnoreCase() {
    QFETCH(int, filterIndex);
    QFETCH(QStringList, shown);
    QTemporaryDir dir;
    for (const char* name : {"x.prc", "Y.PDB", "z.txt"})
        WriteBytes(dir.filePath(name), "data");
    TOpenDialog dialog;
    dialog.SetTitle("Eine PRC/PDB hinzufügen");
    // A description and its patterns alternate, split by '|', with several patterns split by ';'.
    dialog.SetFilter("PRC und PDB|*.PRC;*.PDB|Alle Files (*.*)|*.*");
    dialog.SetFilterIndex(filterIndex);
    // A name ending in '/' gives only the start folder, with no file chosen.
    dialog.SetFileName(ShortString(dir.path() + QStringLiteral("/")));
    QStringList seen;
    DriveFileDialog(seen, dir.filePath(QStringLiteral("x.prc")));
    QVERIFY(dialog.Execute());
    QCOMPARE(seen, shown);
    // After acceptance, FileName holds the full path of the chosen file.
    QCOMPARE(dialog.FileName(), ShortString(dir.filePath(QStringLiteral("x.prc"))));
}

void ControlsTest::openDialogCancel() {
    QTemporaryDir dir;
    for (const char* name : {"a.prc", "b.prc"})
        WriteBytes(dir.filePath(name), "data");
    TOpenDialog dialog;
    dialog.SetFilter("PRC und PDB|*.PRC;*.PDB");
    dialog.SetFileName(ShortString(dir.path() + QStringLiteral("/")));
    QStringList seen;
    DriveFileDialog(seen, QString());
    QVERIFY(!dialog.Execute());
    // Cancelling leaves FileName exactly as it was set before Execute.
    QCOMPARE(dialog.FileName(), ShortString(dir.path() + QStringLiteral("/")));
}

// QTEST_MAIN creates the application object and runs every private slot of ControlsTest.
QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
