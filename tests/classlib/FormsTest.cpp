// The form reader, the application's start-up and message loop, the handler dispatcher with
// its error boxes, and the form's key event, on real forms built from test form data.

#include "Forms.h"
#include "Errors.h"
#include "FixedColours.h"
#include "FormReader.h"
#include "Halt.h"
#include "TBitBtn.h"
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

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QJsonDocument>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <stdexcept>

// A test form read from ":/TestForm.json". The MEMBER properties expose each pointer field by
// name, and readerBuildsComponentsAndBindsFields checks that all of them are set once the form
// exists. Its slots log every call into calls and keys, so tests can check both order and
// arguments; the std::function hooks add behaviour such as throwing or halting.
class TTestForm : public TForm {
    Q_OBJECT
    Q_PROPERTY(TBitBtn* Button1 MEMBER Button1)
    Q_PROPERTY(TBitBtn* Button2 MEMBER Button2)
    Q_PROPERTY(TListBox* List1 MEMBER List1)
    Q_PROPERTY(TStatusBar* Status1 MEMBER Status1)
    Q_PROPERTY(TLabel* Label1 MEMBER Label1)
    Q_PROPERTY(TMemo* Memo1 MEMBER Memo1)
    Q_PROPERTY(TImage* Image1 MEMBER Image1)
    Q_PROPERTY(TPanel* Panel1 MEMBER Panel1)
    Q_PROPERTY(TEdit* Edit1 MEMBER Edit1)
    Q_PROPERTY(TOpenDialog* Dialog1 MEMBER Dialog1)

public:
    TTestForm() : TForm(QStringLiteral(":/TestForm.json")) {
        // The hook is static, so it reaches every TTestForm built while it is set; the tests that
        // set it reset it to null right after Run.
        if (whenCreated) whenCreated(*this);
    }
    TBitBtn* Button1 = nullptr;
    TBitBtn* Button2 = nullptr;
    TListBox* List1 = nullptr;
    TStatusBar* Status1 = nullptr;
    TLabel* Label1 = nullptr;
    TMemo* Memo1 = nullptr;
    TImage* Image1 = nullptr;
    TPanel* Panel1 = nullptr;
    TEdit* Edit1 = nullptr;
    TOpenDialog* Dialog1 = nullptr;

    // Runs as the form is created, before its data is read (tests set up handlers there).
    static inline std::function<void(TTestForm&)> whenCreated;

    // Handler log in call order, e.g. "create", "setup", "click:Button1", "focus:1", "image".
    QStringList calls;
    // Every key code FormOnScan received, recorded before onScan can change it.
    QList<int> keys;
    std::function<void()> onClick;
    std::function<void()> onSetupShow;
    std::function<void(int&)> onScan;

public slots:
    void FormOnCreate(TObject*) { calls << QStringLiteral("create"); }
    void FormOnSetupShow(TObject*) {
        calls << QStringLiteral("setup");
        if (onSetupShow) onSetupShow();
    }
    void FormOnScan(TObject*, int& KeyCode) {
        // The code is logged before onScan runs, so a key that onScan swallows still shows up
        // here.
        keys << KeyCode;
        if (onScan) onScan(KeyCode);
    }
    void Button1OnClick(TObject* Sender) {
        // The entry is logged before onClick runs, so a click whose hook throws is still counted.
        calls << QStringLiteral("click:") + Sender->objectName();
        if (onClick) onClick();
    }
    void List1OnItemFocus(TObject*, int Index) { calls << QStringLiteral("focus:%1").arg(Index); }
    void Image1OnClick(TObject*) { calls << QStringLiteral("image"); }
};

// Counts creation and set-up events, so tests can show that a form is created once but set up
// again on each Show after a close.
class TSecondForm : public TForm {
    Q_OBJECT
public:
    TSecondForm() : TForm(QStringLiteral(":/SecondForm.json")) {}
    int created = 0;
    int setups = 0;
public slots:
    void FormOnCreate(TObject*) { ++created; }
    void FormOnSetupShow(TObject*) { ++setups; }
};

// Its form data names an unknown class; brokenFormDataReportedByMainBlock expects 'TNoSuchControl'
// in the report.
class TBrokenForm : public TForm {
    Q_OBJECT
public:
    TBrokenForm() : TForm(QStringLiteral(":/BrokenForm.json")) {}
};

// A form for data built in the test itself.
class TSmallForm : public TForm {
    Q_OBJECT
    Q_PROPERTY(TBitBtn* Ok MEMBER Ok)
    Q_PROPERTY(TLabel* Wrong MEMBER Wrong)
public:
    // The empty path leaves the form without data; tests fill it with ReadFormObject. The TLabel
    // field Wrong lets the reader reject a TBitBtn of that name, and OkOnItemFocus gives OnClick a
    // handler with the wrong parameters.
    TSmallForm() : TForm(QString()) {}
    TBitBtn* Ok = nullptr;
    TLabel* Wrong = nullptr;
public slots:
    void OkOnClick(TObject*) {}
    void OkOnItemFocus(TObject*, int) {}
};

// The form pointers handed to CreateForm; tests reach the created forms through them.
TTestForm* Form1 = nullptr;
TSecondForm* Form2 = nullptr;
TBrokenForm* Form3 = nullptr;

namespace {

// True when a nested event loop runs its events (no exit left pending by an earlier end).
bool NestedLoopRuns() {
    QEventLoop loop;
    bool ran = false;
    // The zero timer fires only once exec is running, so ran stays false only if exec returns
    // before processing it.
    QTimer::singleShot(0, &loop, [&] {
        ran = true;
        loop.quit();
    });
    loop.exec();
    return ran;
}

// The comma expression registers the classes during static initialisation and yields true, so
// registration is done before QTEST_MAIN runs any test. Class names that the failure rows use,
// such as TNope and TOther, are absent from the list.
const bool registered =
    (RegisterClasses<TTestForm, TSecondForm, TSmallForm, TBitBtn, TListBox, TStatusBar, TLabel,
                     TMemo, TImage, TPanel, TEdit, TOpenDialog, TComboBox, TGroupBox>(),
     true);

} // namespace

// Each test builds its own TTestApplication, and the _data slots supply the rows for the test slot
// of the same name.
class FormsTest : public QObject {
    Q_OBJECT

private slots:
    void readerBuildsComponentsAndBindsFields();
    void positionsFromLowerLeft_data();
    void positionsFromLowerLeft();
    void anchorsKeepDistancesOnResize_data();
    void anchorsKeepDistancesOnResize();
    void fontsAndColours();
    void dialogBackgroundFromDesktopPalette_data();
    void dialogBackgroundFromDesktopPalette();
    void screenReadersHearCaptions_data();
    void screenReadersHearCaptions();
    void captionsNameTheirInputs_data();
    void captionsNameTheirInputs();
    void faceNamesMapToInstalledFaces_data();
    void faceNamesMapToInstalledFaces();
    void readerFailsLoudly_data();
    void readerFailsLoudly();
    void handlerExceptionAsksCriticalError_data();
    void handlerExceptionAsksCriticalError();
    void haltInHandlerIsRecordedSilently();
    void mainSetupFailureEndsProgram_data();
    void mainSetupFailureEndsProgram();
    void secondaryFormSetupEachShowAfterClose();
    void closingMainFormEndsLoop_data();
    void closingMainFormEndsLoop();
    void brokenFormDataReportedByMainBlock();
    void scanCodes_data();
    void scanCodes();
    void scanSeesKeysOfFocusedControlAndCanSwallow();
};

// Start shows only the main form (the first one created) and fires set-up only there; Form2 is
// created but stays hidden with no set-up.
void FormsTest::readerBuildsComponentsAndBindsFields() {
    TTestApplication t;
    t.app().CreateForm(Form1);
    t.app().CreateForm(Form2);
    t.app().Start();
    QCOMPARE(t.app().MainForm(), Form1);
    QCOMPARE(Form1->calls, QStringList({"create", "setup"}));
    QVERIFY(Form1->isVisible());
    QVERIFY(!Form2->isVisible());
    QCOMPARE(Form2->created, 1);
    QCOMPARE(Form2->setups, 0);
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Test Form"));

    QVERIFY(Form1->Button1 && Form1->Button2 && Form1->List1 && Form1->Status1 && Form1->Label1 &&
            Form1->Memo1 && Form1->Image1 && Form1->Panel1 && Form1->Edit1 && Form1->Dialog1);
    QCOMPARE(Form1->Button1->parentWidget(), Form1);
    auto* inner = Form1->Panel1->findChild<TLabel*>(QStringLiteral("Label2"));
    QVERIFY(inner);
    QCOMPARE(inner->parentWidget(), Form1->Panel1);

    // Captions as they stand, leading blanks and '&' included.
    QCOMPARE(Form1->Button1->Caption(), ShortString(" Go & Run"));
    auto* button = qobject_cast<QPushButton*>(Form1->Button1->widget());
    QVERIFY(button);
    // The button doubles the '&' so it is shown literally, not taken as a mnemonic marker.
    QCOMPARE(button->text(), QStringLiteral(" Go && Run"));
    QCOMPARE(button->iconSize(), QSize(20, 20));
    QVERIFY(!button->icon().isNull());

    QCOMPARE(Form1->List1->Items().Count(), 4);
    // The item's bytes are kept as read, not converted.
    QCOMPARE(Form1->List1->Items()[3].bytes(), std::string("d\x81nn"));
    QCOMPARE(Form1->List1->ItemIndex(), -1);
    QCOMPARE(Form1->List1->ItemHeight(), 16);
    QCOMPARE(Form1->Memo1->Lines().Count(), 2);
    QCOMPARE(Form1->Memo1->Lines()[1], ShortString("two"));
    QVERIFY(Form1->Memo1->ReadOnly());
    QCOMPARE(Form1->Edit1->Text(), ShortString("mail"));
    QVERIFY(Form1->Edit1->ReadOnly());
    QCOMPARE(Form1->Edit1->Alignment(), taCenter);
    QCOMPARE(Form1->Panel1->BevelInner(), bvLowered);
    QCOMPARE(Form1->Dialog1->Title(), ShortString("Pick"));
    QCOMPARE(Form1->Dialog1->NameFilters(),
             QStringList({"PRC und PDB (*.PRC *.PDB)", "Alle Files (*.*) (*.*)"}));
    QCOMPARE(Form1->Image1->Pixmap().size(), QSize(20, 20));

    // Hints show where ShowHint says so, and only there.
    QCOMPARE(Form1->Button1->widget()->toolTip(), QStringLiteral("Runs it"));
    QCOMPARE(Form1->Button2->widget()->toolTip(), QString());

    // Events reach the bound handlers with the component as sender.
    Form1->Button1->Click();
    QTest::mouseClick(Form1->Image1, Qt::LeftButton);
    // mid(2) skips the "create" and "setup" entries that Start logged.
    QCOMPARE(Form1->calls.mid(2), QStringList({"click:Button1", "image"}));

    // A screen reader finds the picture and presses it.
    QAccessibleInterface* image = QAccessible::queryAccessibleInterface(Form1->Image1);
    QVERIFY(image && image->actionInterface());
    // The accessibility press adds a second "image" entry after the one from the mouse click.
    image->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(Form1->calls.last(), QStringLiteral("image"));
    QCOMPARE(Form1->calls.count(QStringLiteral("image")), 2);
}

// Stored values count Bottom from the parent's lower edge: bottom = client height − top − height,
// e.g. Button1 200 − 150 − 30 = 20 and Label1 200 − 10 − 20 = 170. From Label2's row (9 + 16 + 5),
// the panel is 30 pixels high.
void FormsTest::positionsFromLowerLeft_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QRect>("stored"); // Left, Bottom, Width, Height
    // The client area is 300 x 200.
    QTest::newRow("given") << "Button1" << QRect(10, 150, 80, 30) << QRect(10, 20, 80, 30);
    QTest::newRow("button defaults")
        << "Button2" << QRect(200, 170, 100, 30) << QRect(200, 0, 100, 30);
    QTest::newRow("list") << "List1" << QRect(0, 40, 150, 100) << QRect(0, 60, 150, 100);
    QTest::newRow("status bar at the bottom")
        << "Status1" << QRect(0, 183, 300, 17) << QRect(0, 0, 300, 17);
    QTest::newRow("label defaults")
        << "Label1" << QRect(160, 10, 100, 20) << QRect(160, 170, 100, 20);
    QTest::newRow("memo defaults")
        << "Memo1" << QRect(160, 40, 100, 100) << QRect(160, 60, 100, 100);
    QTest::newRow("image defaults")
        << "Image1" << QRect(270, 50, 50, 50) << QRect(270, 100, 50, 50);
    QTest::newRow("inside a panel") << "Label2" << QRect(5, 9, 40, 16) << QRect(5, 5, 40, 16);
}

void FormsTest::positionsFromLowerLeft() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QRect, stored);
    TTestApplication t;
    t.app().CreateForm(Form1);
    t.app().Start();
    QCOMPARE(Form1->ClientRect(), QRect(0, 0, 300, 200));
    auto* control = Form1->findChild<TControl*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    // The same control read back through Left, Bottom, Width and Height must give the stored
    // lower-left values.
    QCOMPARE(QRect(control->Left(), control->Bottom(), control->Width(), control->Height()),
             stored);
}

// Growth is 50 across and 40 down. Button1 keeps its distance to the bottom (150 + 40 = 190),
// Button2 to the right as well (200 + 50 = 250). List1 stretches to 150 + 50 by 100 + 40, the
// status bar moves to 183 + 40, and Label1 and Label2 stay where they are.
void FormsTest::anchorsKeepDistancesOnResize_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    // The client area grows from 300 x 200 to 350 x 240.
    QTest::newRow("left and bottom (default)") << "Button1" << QRect(10, 190, 80, 30);
    QTest::newRow("right and bottom") << "Button2" << QRect(250, 210, 100, 30);
    QTest::newRow("all four edges") << "List1" << QRect(0, 40, 200, 140);
    QTest::newRow("status bar") << "Status1" << QRect(0, 223, 350, 17);
    QTest::newRow("left and top") << "Label1" << QRect(160, 10, 100, 20);
    QTest::newRow("parent unchanged") << "Label2" << QRect(5, 9, 40, 16);
}

void FormsTest::anchorsKeepDistancesOnResize() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    TTestApplication t;
    t.app().CreateForm(Form1);
    t.app().Start();
    Form1->resize(350, 240);
    // QTRY waits, since the window system may apply the resize, and the anchored layout that
    // follows it, only through later events.
    QTRY_COMPARE(Form1->size(), QSize(350, 240));
    auto* control = Form1->findChild<TControl*>(name);
    QVERIFY(control);
    QTRY_COMPARE(control->geometry(), geometry);
}

void FormsTest::fontsAndColours() {
    TTestApplication t;
    t.app().CreateForm(Form1);
    t.app().Start();
    QCOMPARE(Form1->font().family(), QStringLiteral("DejaVu Sans"));
    // Button1 has no font of its own and inherits the form's bold one, while List1 and Label1
    // carry their own.
    QVERIFY(Form1->font().bold());
    QCOMPARE(Form1->font().pointSize(), 10);
    QCOMPARE(Form1->Button1->widget()->font().family(), QStringLiteral("DejaVu Sans"));
    QVERIFY(Form1->Button1->widget()->font().bold()); // the form's font
    const QFont list = Form1->List1->widget()->font();
    QCOMPARE(list.family(), QStringLiteral("DejaVu Sans Mono"));
    QVERIFY(!list.bold()); // its own font, not the form's
    const QFont label = Form1->Label1->widget()->font();
    QCOMPARE(label.family(), QStringLiteral("DejaVu Serif"));
    QVERIFY(label.bold()); // "Bold" in the face name
    QCOMPARE(label.pointSize(), 12);
    QCOMPARE(Form1->Label1->widget()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The form's window colour follows the application palette, not a colour from the form data.
    QCOMPARE(Form1->palette().color(QPalette::Window),
             QApplication::palette().color(QPalette::Window));
    QCOMPARE(Form1->Edit1->widget()->palette().color(QPalette::Base), QColor(192, 192, 192));
}

void FormsTest::dialogBackgroundFromDesktopPalette_data() {
    // The three rows cover a light palette, a dark one set before the form exists, and a dark one
    // switched in after the window is shown.
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("changedWhileRunning");
    QTest::newRow("light desktop") << false << false;
    QTest::newRow("dark desktop") << true << false;
    QTest::newRow("dark desktop chosen while running") << true << true;
}

// The dialog background is the desktop's window colour with its text colour; a colour that the
// form data gives outright stays, and so does the text colour that goes with it.
void FormsTest::dialogBackgroundFromDesktopPalette() {
    QFETCH(bool, dark);
    QFETCH(bool, changedWhileRunning);
    const QPalette original = QApplication::palette();
    const QPalette desktop = dark ? DarkDesktop() : original;
    // When changedWhileRunning is set, the palette changes only after exposure, so the controls
    // must react to the change.
    if (!changedWhileRunning) QApplication::setPalette(desktop);
    // QCOMPARE returns early on failure; the guard still puts the original palette back for later
    // tests.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(original); });
    TTestApplication t;
    t.app().CreateForm(Form1);
    t.app().Start();
    // Waiting for exposure makes grab produce real pixels and means the later palette change
    // reaches a shown window.
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    if (changedWhileRunning) QApplication::setPalette(desktop);
    const QColor window = desktop.color(QPalette::Window);
    const QColor text = desktop.color(QPalette::WindowText);

    QCOMPARE(Form1->palette().color(QPalette::Window), window);
    // A 40 by 20 patch near the top-left corner, where only the form's background is expected.
    QCOMPARE(MostOf(Form1, QRect(2, 2, 40, 20)), window);
    // The status bar sets the dialog background itself.
    TStatusBar* bar = Form1->Status1;
    QCOMPARE(bar->Color(), clDlgBackground);
    QCOMPARE(MostOf(bar, QRect(2, 2, bar->width() - 4, bar->height() - 4)), window);
    QCOMPARE(bar->widget()->palette().color(QPalette::WindowText), text);
    auto* inPanel = Form1->findChild<TLabel*>(QStringLiteral("Label2"));
    QCOMPARE(inPanel->widget()->palette().color(QPalette::WindowText), text);
    // The edit field's grey of the form data stays, with the text colour a light desktop shows
    // on it, never the dark desktop's light text.
    QVERIFY(original.color(QPalette::WindowText).lightness() <
            original.color(QPalette::Window).lightness());
    const TPainted shown = Painted(Form1->Edit1);
    QCOMPARE(shown.background, QColor(192, 192, 192));
    // Even under the dark palette, the grey field's text must be the light palette's text colour.
    QCOMPARE(shown.text, original.color(QPalette::WindowText));
    // Disabled, its text fades towards the grey, set apart from enabled text and still
    // readable (3:1, as large text needs).
    Form1->Edit1->SetEnabled(false);
    const TPainted disabled = Painted(Form1->Edit1);
    QCOMPARE(disabled.background, QColor(192, 192, 192));
    QVERIFY(disabled.text != shown.text);
    QVERIFY2(disabled.contrast >= 3, qPrintable(QString::number(disabled.contrast)));
    // A font colour of the form data stays too.
    QCOMPARE(Form1->Label1->widget()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

void FormsTest::screenReadersHearCaptions_data() {
    QTest::addColumn<QString>("name");
    // A null text means no setter is called, while "" sets an empty caption; isNull below tells
    // the two apart.
    QTest::addColumn<QString>("text"); // the caption or status text set; null: as read
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("heard");
    QTest::newRow("picture without caption")
        << "Image1" << QString() << int(QAccessible::Graphic) << "";
    QTest::newRow("label with caption")
        << "Label1" << QString() << int(QAccessible::StaticText) << "Top";
    QTest::newRow("label emptied") << "Label2"
                                   << "" << int(QAccessible::StaticText) << "";
    QTest::newRow("label given a value") << "Label2"
                                         << "1001026" << int(QAccessible::StaticText) << "1001026";
    QTest::newRow("panel without caption") << "Panel1" << QString() << int(QAccessible::Pane) << "";
    QTest::newRow("status bar, empty")
        << "Status1" << QString() << int(QAccessible::StatusBar) << "";
    QTest::newRow("status bar with a text")
        << "Status1"
        << "File nicht gefunden." << int(QAccessible::StatusBar) << "File nicht gefunden.";
    QTest::newRow("button: a filler that says nothing, around the button that speaks")
        << "Button2" << QString() << int(QAccessible::Client) << "";
}

// A control is heard by its caption or text, in its role; an empty one says nothing, never the
// control's internal name.
void FormsTest::screenReadersHearCaptions() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, role);
    QFETCH(QString, heard);
    TTestApplication t;
    t.app().CreateForm(Form1);
    t.app().Start();
    auto* control = Form1->findChild<TControl*>(name);
    QVERIFY(control);
    if (!text.isNull()) {
        // A status bar gets its text through SetSimpleText, every other control through its
        // caption.
        if (auto* bar = qobject_cast<TStatusBar*>(control))
            bar->SetSimpleText(ShortString(text));
        else
            control->SetCaption(ShortString(text));
    }
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    QVERIFY(face);
    QCOMPARE(int(face->role()), role);
    QCOMPARE(face->text(QAccessible::Name), heard);
    // Heard once: a control that speaks has no inner part that says it again (only controls
    // placed on it); a filler's one part speaks for it.
    if (role == QAccessible::Client) {
        QCOMPARE(face->childCount(), 1);
        QCOMPARE(face->child(0)->text(QAccessible::Name), control->Caption().toQString());
    } else {
        // For other roles, every accessible child must be a placed TControl, so no inner widget
        // repeats the name.
        for (int i = 0; i < face->childCount(); ++i)
            QVERIFY(qobject_cast<TControl*>(face->child(i)->object()));
    }
}

void FormsTest::captionsNameTheirInputs_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("role");        // of the input
    QTest::addColumn<bool>("labelledBy"); // the input reports the relation too
    QTest::addColumn<QString>("caption"); // of the caption control "Of"
    // Wraps the given components in a TSmallForm document named F.
    const auto form = [](const char* components) {
        return QByteArray(R"({"class":"TSmallForm","name":"F","components":[)") + components + "]}";
    };
    QTest::newRow("label names an entry field")
        << form(R"({"class":"TEdit","name":"In","properties":{"Text":"x"}},
                   {"class":"TLabel","name":"Of","properties":{"Caption":"BackUp-Path:",
                    "FocusControl":"In"}})")
        << int(QAccessible::EditableText) << true << "BackUp-Path:";
    QTest::newRow("label names a combo box, not its value")
        << form(R"({"class":"TComboBox","name":"In","properties":{"Items":["COM1"],
                    "Text":"COM1"}},
                   {"class":"TLabel","name":"Of","properties":{"Caption":"COM Port:",
                    "FocusControl":"In"}})")
        << int(QAccessible::ComboBox) << true << "COM Port:";
    // The list in the group box does not report the labelled-by relation, hence false.
    QTest::newRow("group box names the list in it")
        << form(R"({"class":"TGroupBox","name":"Of","properties":{"Caption":"Restore",
                    "FocusControl":"In"},
                    "components":[{"class":"TListBox","name":"In"}]})")
        << int(QAccessible::List) << false << "Restore";
}

// An input is named by the caption that stands for it, which reports the label-for relation
// (and the input labelled-by, where Qt reports relations for it); a new caption renames it.
void FormsTest::captionsNameTheirInputs() {
    QFETCH(QByteArray, data);
    QFETCH(int, role);
    QFETCH(bool, labelledBy);
    QFETCH(QString, caption);
    TTestApplication t;
    TSmallForm form;
    ReadFormObject(form, QJsonDocument::fromJson(data).object(), QStringLiteral("test data"));
    auto* of = form.findChild<TControl*>(QStringLiteral("Of"));
    auto* in = form.findChild<TControl*>(QStringLiteral("In"));
    // The input is queried through its inner widget, the caption through the TControl itself.
    QAccessibleInterface* input = QAccessible::queryAccessibleInterface(in->widget());
    QAccessibleInterface* label = QAccessible::queryAccessibleInterface(of);
    QCOMPARE(int(input->role()), role);
    QCOMPARE(input->text(QAccessible::Name), caption);
    const auto labelFor = label->relations(QAccessible::Labelled);
    QCOMPARE(labelFor.size(), 1);
    QCOMPARE(labelFor[0].first, input);
    const auto labels = input->relations(QAccessible::Label);
    QCOMPARE(labels.size(), labelledBy ? 1 : 0);
    if (labelledBy) {
        QCOMPARE(labels[0].first->text(QAccessible::Name), caption);
        QCOMPARE(labels[0].first->role(), label->role());
    }
    // Renaming the caption must change the input's accessible name at once, with no re-query.
    of->SetCaption(ShortString(QStringLiteral("Other:")));
    QCOMPARE(input->text(QAccessible::Name), QStringLiteral("Other:"));
}

// Each face name maps to an installed family, and "Bold" in the name sets bold.
void FormsTest::faceNamesMapToInstalledFaces_data() {
    QTest::addColumn<QString>("face");
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("bold");
    QTest::newRow("WarpSans") << "WarpSans"
                              << "Liberation Sans" << false;
    QTest::newRow("WarpSans Bold") << "WarpSans Bold"
                                   << "Liberation Sans" << true;
    QTest::newRow("System Proportional") << "System Proportional"
                                         << "DejaVu Sans" << false;
    QTest::newRow("Helv") << "Helv"
                          << "DejaVu Sans" << false;
    QTest::newRow("System VIO") << "System VIO"
                                << "DejaVu Sans Mono" << false;
    QTest::newRow("Courier Bold") << "Courier Bold"
                                  << "DejaVu Sans Mono" << true;
    QTest::newRow("Tms Rmn Bold") << "Tms Rmn Bold"
                                  << "DejaVu Serif" << true;
}

void FormsTest::faceNamesMapToInstalledFaces() {
    QFETCH(QString, face);
    QFETCH(QString, family);
    QFETCH(bool, bold);
    // A standalone control with no parent, so no form font is inherited.
    TControl control(nullptr);
    control.SetFontByName(face, 9);
    QCOMPARE(control.font().family(), family);
    QCOMPARE(control.font().bold(), bold);
    QCOMPARE(control.font().pointSize(), 9);
    // The face is really installed, not just named: the font matched is the one asked for.
    QCOMPARE(QFontInfo(control.font()).family(), family);
}

// Each message need only be a substring of the error text.
void FormsTest::readerFailsLoudly_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("message");
    const auto component = [](const char* inner) {
        return QByteArray(R"({"class":"TSmallForm","name":"F","components":[)") + inner + "]}";
    };
    QTest::newRow("unknown class")
        << component(R"({"class":"TNope","name":"X1"})") << "Unknown class 'TNope' of component X1";
    QTest::newRow("unknown property")
        << component(R"({"class":"TBitBtn","name":"Ok","properties":{"Colour":1}})")
        << "Unknown property 'Colour' of Ok (class TBitBtn)";
    QTest::newRow("unknown font property")
        << component(R"({"class":"TBitBtn","name":"Ok","properties":{"Font":{"Face":"x"}}})")
        << "Unknown property 'Font.Face'";
    QTest::newRow("unknown handler")
        << component(R"({"class":"TBitBtn","name":"Ok","events":{"OnClick":"Missing"}})")
        << "Handler 'Missing(TObject* Sender)' for event 'OnClick' of Ok";
    QTest::newRow("handler with other parameters")
        << component(R"({"class":"TBitBtn","name":"Ok","events":{"OnClick":"OkOnItemFocus"}})")
        << "Handler 'OkOnItemFocus(TObject* Sender)'";
    QTest::newRow("unknown event")
        << component(R"({"class":"TBitBtn","name":"Ok","events":{"OnWobble":"OkOnClick"}})")
        << "Unknown event 'OnWobble' of Ok";
    QTest::newRow("unknown resource")
        << component(R"({"class":"TBitBtn","name":"Ok","resources":{"Sound":"AAAA"}})")
        << "Unknown resource 'Sound' of Ok";
    QTest::newRow("glyph not a bitmap")
        << component(R"({"class":"TBitBtn","name":"Ok","resources":{"rnGlyph":"AAAA"}})")
        << "The glyph is not a bitmap file";
    QTest::newRow("glyph by its property's name")
        << component(R"({"class":"TBitBtn","name":"Ok","resources":{"Glyph":"AAAA"}})")
        << "Unknown resource 'Glyph' of Ok";
    QTest::newRow("font not points and face") // "WarpSans"
        << component(R"({"class":"TLabel","name":"Wrong","resources":{"rnFont":"V2FycFNhbnM="}})")
        << "The font resource is not \"points.face name\": WarpSans";
    QTest::newRow("unknown enum value")
        << component(R"({"class":"TLabel","name":"Wrong","properties":{"Alignment":"taMiddle"}})")
        << "taMiddle";
    QTest::newRow("unknown colour")
        << component(R"({"class":"TLabel","name":"Wrong","properties":{"Color":"pink"}})")
        << "Unknown colour 'pink'";
    QTest::newRow("position not a number")
        << component(R"({"class":"TLabel","name":"Wrong","properties":{"Left":"ten"}})")
        << "Property 'Left' of Wrong (class TLabel)";
    // TSmallForm's Wrong field is a TLabel, so a TBitBtn of that name cannot be stored in it.
    QTest::newRow("field of another class")
        << component(R"({"class":"TBitBtn","name":"Wrong"})")
        << "Field Wrong of form class TSmallForm cannot hold a TBitBtn";
    QTest::newRow("unknown form event")
        << QByteArray(R"({"class":"TSmallForm","name":"F","events":{"OnCreate":"Nothing"}})")
        << "Handler 'Nothing(TObject* Sender)' for event 'OnCreate' of form F";
    // Only the form class differs here; the reader must reject data meant for another form.
    QTest::newRow("data of another form")
        << QByteArray(R"({"class":"TOther","name":"F"})") << "is not for form class TSmallForm";
    QTest::newRow("caption for an input that is not there")
        << component(R"({"class":"TLabel","name":"Wrong","properties":{"FocusControl":"Nowhere"}})")
        << "Unknown FocusControl 'Nowhere' of Wrong";
    QTest::newRow("misspelt entry")
        << QByteArray(R"({"class":"TSmallForm","name":"F","component":[]})")
        << "Unknown entry 'component'";
}

void FormsTest::readerFailsLoudly() {
    QFETCH(QByteArray, data);
    QFETCH(QString, message);
    TTestApplication t;
    TSmallForm form;
    // If no EFormDataError is thrown, caught stays empty and the check below fails.
    QString caught;
    try {
        ReadFormObject(form, QJsonDocument::fromJson(data).object(), QStringLiteral("test data"));
    } catch (const EFormDataError& error) {
        caught = QString::fromUtf8(error.what());
    }
    QVERIFY2(caught.contains(message), qPrintable(caught));
}

void FormsTest::handlerExceptionAsksCriticalError_data() {
    QTest::addColumn<bool>("yes");
    // The answer given to the one error box, and the halt code expected after it.
    QTest::addColumn<int>("haltCode"); // -1: the program goes on
    QTest::newRow("No returns to the loop") << false << -1;
    QTest::newRow("Yes ends the program") << true << 1;
}

void FormsTest::handlerExceptionAsksCriticalError() {
    QFETCH(bool, yes);
    QFETCH(int, haltCode);
    TTestApplication t;
    t.app().CreateForm(Form1);
    t.app().Start();
    // The handler throws inside a click; the dispatcher must catch it and ask with a box.
    Form1->onClick = [] { throw std::runtime_error("Kaputt: list full"); };
    t.AnswerBoxes({yes});
    Form1->Button1->Click();
    QCOMPARE(t.boxes().size(), 1);
    QCOMPARE(t.boxes()[0].title, QStringLiteral("Critical Error"));
    const QString text = t.boxes()[0].text;
    // The address varies from run to run, so only the start and the end of the text are checked.
    QVERIFY2(text.startsWith(QStringLiteral("Kaputt: list full\nAddress: 0x")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral("\n\nTerminate program ?")), qPrintable(text));
    // value_or(-1) turns "no halt code" into −1, meaning the program goes on.
    QCOMPARE(t.app().HaltCode().value_or(-1), haltCode);
    // After either answer, later event loops must still run their events.
    QVERIFY(NestedLoopRuns());
    if (!yes) { // the window goes on working
        Form1->onClick = nullptr;
        Form1->Button1->Click();
        // The count is 2 because Button1OnClick logged the first click before its hook threw.
        QCOMPARE(Form1->calls.count(QStringLiteral("click:Button1")), 2);
        QCOMPARE(t.boxes().size(), 1);
    }
}

void FormsTest::haltInHandlerIsRecordedSilently() {
    TTestApplication t;
    t.app().CreateForm(Form1);
    // The hook is set after CreateForm yet must still reach the form: the test expects its Halt(3)
    // to end Run with 3.
    TTestForm::whenCreated = [](TTestForm& form) { form.onClick = [] { Halt(3); }; };
    // The zero timer fires once Run's event loop has started.
    QTimer::singleShot(0, [] { Form1->Button1->Click(); });
    const int rc = t.app().Run();
    // Reset before any QCOMPARE, so a failure cannot leave the hook set for later tests.
    TTestForm::whenCreated = nullptr;
    QCOMPARE(rc, 3);
    QCOMPARE(t.app().HaltCode(), std::optional<int>(3));
    // A halt is recorded without any box.
    QVERIFY(t.boxes().isEmpty());
}

void FormsTest::mainSetupFailureEndsProgram_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("No") << false << QStringList({"Critical Error"});
    QTest::newRow("Yes adds the main block's report")
        << true << QStringList({"Critical Error", "Exception occured"});
}

// The main form's set-up throws, so Run must return 1 whatever the answer. Answering Yes adds the
// main block's own report as a second box.
void FormsTest::mainSetupFailureEndsProgram() {
    QFETCH(bool, yes);
    QFETCH(QStringList, titles);
    TTestApplication t;
    t.AnswerBoxes({yes});
    t.app().CreateForm(Form1);
    TTestForm::whenCreated = [](TTestForm& form) {
        form.onSetupShow = [] { throw std::runtime_error("Cannot open ini-file."); };
    };
    const int rc = t.app().Run();
    TTestForm::whenCreated = nullptr;
    QCOMPARE(rc, 1);
    QCOMPARE(t.app().HaltCode(), std::optional<int>(1));
    // The main form is never shown when its set-up fails.
    QVERIFY(!Form1->isVisible());
    QStringList shown;
    for (const TShownBox& box : t.boxes())
        shown << box.title;
    QCOMPARE(shown, titles);
    QVERIFY(t.boxes()[0].text.startsWith(QStringLiteral("Cannot open ini-file.\nAddress: ")));
    if (yes)
        QVERIFY2(t.boxes()[1].text.endsWith(QStringLiteral("\n\nProgram is terminated.")),
                 qPrintable(t.boxes()[1].text));
}

void FormsTest::secondaryFormSetupEachShowAfterClose() {
    TTestApplication t;
    t.app().CreateForm(Form1);
    t.app().CreateForm(Form2);
    t.app().Start();
    TSecondForm* second = Form2;
    QCOMPARE(second->setups, 0);
    second->Show();
    QVERIFY(second->isVisible());
    QCOMPARE(second->setups, 1);
    // Showing a form that is already open does not set it up again.
    second->Show(); // open: only brought to the front
    QCOMPARE(second->setups, 1);
    second->Close();
    QVERIFY(!second->isVisible());
    // Closing a secondary form hides it, keeps the same object and leaves the application running.
    QCOMPARE(Form2, second); // the form is kept
    QVERIFY(!t.app().Terminated());
    second->Show();
    QCOMPARE(second->setups, 2);
    // Closing through the window frame behaves like Close: the next Show sets the form up again.
    second->close(); // through the frame
    QVERIFY(!second->isVisible());
    second->Show();
    QCOMPARE(second->setups, 3);
    QCOMPARE(second->created, 1);
    // Set-up ran three times, yet the form was created once and keeps its size of 100 by 80.
    QCOMPARE(second->size(), QSize(100, 80));
}

void FormsTest::closingMainFormEndsLoop_data() {
    QTest::addColumn<bool>("throughFrame");
    QTest::newRow("Close") << false;
    QTest::newRow("through the frame") << true;
}

void FormsTest::closingMainFormEndsLoop() {
    QFETCH(bool, throughFrame);
    TTestApplication t;
    t.app().CreateForm(Form1);
    t.app().CreateForm(Form2);
    bool endedBySecondary = true;
    bool timedOut = false;
    // Runs inside Run's loop. Closing the secondary form first must not terminate the application,
    // and only closing the main form, in either way, ends the loop.
    QTimer::singleShot(0, [&] {
        Form2->Show();
        Form2->Close();
        endedBySecondary = t.app().Terminated();
        if (throughFrame)
            Form1->close();
        else
            Form1->Close();
    });
    // If the loop never ends, the guard exits it with 99 after ten seconds and sets timedOut, so a
    // hang fails the test instead of blocking it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(99);
    });
    guard.start(10000);
    const int rc = t.app().Run();
    QVERIFY(!timedOut);
    QCOMPARE(rc, 0);
    QVERIFY(!endedBySecondary);
    QVERIFY(t.app().Terminated());
    QVERIFY(!t.app().HaltCode());
}

// Bad form data surfaces during Run as a single main-block box, with no "Critical Error" box
// before it, and Run returns 1.
void FormsTest::brokenFormDataReportedByMainBlock() {
    TTestApplication t;
    t.app().CreateForm(Form3);
    const int rc = t.app().Run();
    QCOMPARE(rc, 1);
    QCOMPARE(t.boxes().size(), 1);
    QVERIFY(NestedLoopRuns());
    QCOMPARE(t.boxes()[0].title, QStringLiteral("Exception occured"));
    QVERIFY(t.boxes()[0].text.contains(QStringLiteral("Unknown class 'TNoSuchControl'")));
    QVERIFY(t.boxes()[0].text.endsWith(QStringLiteral("\n\nProgram is terminated.")));
}

// A key with a character gives its byte (the letter row: 'a' → 97). Keys without one map to codes
// above 255, e.g. F1 288 up to F10 297. Return (264) and keypad Enter (286) share "\r" but differ,
// so the key decides the code, not the text.
void FormsTest::scanCodes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::newRow("Esc") << int(Qt::Key_Escape) << "\x1b" << 271;
    QTest::newRow("Return") << int(Qt::Key_Return) << "\r" << 264;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << "\r" << 286;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "\b" << 261;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << "\t" << 262;
    QTest::newRow("Space") << int(Qt::Key_Space) << " " << 272;
    QTest::newRow("Left") << int(Qt::Key_Left) << "" << 277;
    QTest::newRow("Down") << int(Qt::Key_Down) << "" << 280;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << "" << 283;
    QTest::newRow("F1") << int(Qt::Key_F1) << "" << 288;
    QTest::newRow("F10") << int(Qt::Key_F10) << "" << 297;
    QTest::newRow("letter") << int(Qt::Key_A) << "a" << 97;
    QTest::newRow("umlaut as code page 850") << int(Qt::Key_Udiaeresis) << "ü" << 0x81;
}

void FormsTest::scanCodes() {
    QFETCH(int, key);
    QFETCH(QString, text);
    QFETCH(int, code);
    TTestApplication t;
    t.app().CreateForm(Form1);
    t.app().Start();
    // The event goes straight to the form, not to a child control.
    QTest::sendKeyEvent(QTest::Press, Form1, Qt::Key(key), text, Qt::NoModifier);
    QCOMPARE(Form1->keys, QList<int>({code}));
}

// Keys pass through FormOnScan before the focused list handles them. Down first moves the list
// from 0 to 1 and fires focus:1; then an onScan that turns Down into kbNull keeps it from the
// list, though it is still logged.
void FormsTest::scanSeesKeysOfFocusedControlAndCanSwallow() {
    TTestApplication t;
    t.app().CreateForm(Form1);
    t.app().Start();
    TListBox* list = Form1->List1;
    list->SetItemIndex(0);
    QTest::keyClick(list->widget(), Qt::Key_Down);
    QCOMPARE(Form1->keys, QList<int>({kbDown}));
    QCOMPARE(list->ItemIndex(), 1);
    QCOMPARE(Form1->calls.last(), QStringLiteral("focus:1"));

    QTest::keyClick(list->widget(), Qt::Key_Escape); // seen once, though the list passes it on
    QCOMPARE(Form1->keys, QList<int>({kbDown, kbEsc}));

    Form1->onScan = [](int& code) {
        if (code == kbDown) code = kbNull;
    };
    QTest::keyClick(list->widget(), Qt::Key_Down);
    QCOMPARE(Form1->keys, QList<int>({kbDown, kbEsc, kbDown}));
    QCOMPARE(list->ItemIndex(), 1); // the list never got the key
}

// Creates the application object and runs the private slots in the order they are declared.
QTEST_MAIN(FormsTest)
#include "FormsTest.moc"
