// The settings window, built from its real form data and driven as a user drives it: what it
// shows for a settings file, what " Save & Close" and " Close" leave in the file, the coupling of
// the two installer options, and the end on a file that cannot be opened.

#include "FixedColours.h"
#include "Halt.h"
#include "IniDump.h"
#include "IniFiles.h"
#include "Unit1.h"
#include "WindowChecks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// The three sections read back for comparison; keys in any other section go unseen.
const QStringList kSections = {"General", "Kantil", "BackUp"};

// The check boxes in the order the table columns name them.
const QStringList kOptions = {"EraseItems", "deleteprcpdb", "CloseKantil",
                              "kantil_pauseaftertransfer", "backup_pauseaftertransfer"};

// Maps a column name to the form's check box. An unknown name ends the run through qFatal, so a
// misspelt name in a data row cannot pass as unchecked.
TCheckBox* option(const QString& name) {
    if (name == "EraseItems") return Form1->EraseItems;
    if (name == "deleteprcpdb") return Form1->deleteprcpdb;
    if (name == "CloseKantil") return Form1->CloseKantil;
    if (name == "kantil_pauseaftertransfer") return Form1->kantil_pauseaftertransfer;
    if (name == "backup_pauseaftertransfer") return Form1->backup_pauseaftertransfer;
    qFatal("no option %s", qPrintable(name));
}

// Returns the checked names in kOptions order, joined by single spaces, in the same form the data
// rows use; an empty string means none is checked.
QString checkedOptions() {
    QStringList checked;
    for (const QString& name : kOptions)
        if (option(name)->Checked()) checked << name;
    return checked.join(' ');
}

// The seven keys as " Save & Close" must leave them for a window showing these values.
QStringList savedKeys(const QString& port, const QString& speed, const QString& checked) {
    // Splitting an empty checked string gives one empty entry, which matches no name, so every
    // flag is '0'.
    const auto flag = [&](const QString& name) {
        return checked.split(' ').contains(name) ? QStringLiteral("1") : QStringLiteral("0");
    };
    QStringList keys = {"General/COMPORT=" + port,
                        "General/COMSPEED=" + speed,
                        "Kantil/EraseItems=" + flag("EraseItems"),
                        "Kantil/DeletePrcPdb=" + flag("deleteprcpdb"),
                        "Kantil/CloseKantil=" + flag("CloseKantil"),
                        "Kantil/PauseAfterTransfer=" + flag("kantil_pauseaftertransfer"),
                        "BackUp/PauseAfterTransfer=" + flag("backup_pauseaftertransfer")};
    // Sorted because storedKeysSorted sorts as well, so the order in which the store lists keys
    // plays no part.
    keys.sort();
    return keys;
}

// Writes "section/key=value" lines into VNDL.INI; no lines, no file.
void storeKeys(const QStringList& lines) {
    if (lines.isEmpty()) return;
    TIniFile file("VNDL.INI");
    for (const QString& line : lines) {
        // Splits at the first '/' and the first '='. A value such as '/dev/ttyUSB0' stays whole
        // because the section's slash and the key's equals sign come before it.
        const int slash = line.indexOf('/'), equals = line.indexOf('=');
        file.WriteString(ShortString(line.left(slash)),
                         ShortString(line.mid(slash + 1, equals - slash - 1)),
                         ShortString(line.mid(equals + 1)));
    }
}

QStringList storedKeysSorted() {
    // The name is relative: init makes the temporary folder current, so the program and these
    // helpers share the same VNDL.INI.
    QStringList keys = StoredKeys("VNDL.INI", kSections);
    keys.sort();
    return keys;
}

QByteArray fileBytes(const QString& name) {
    QFile file(name);
    // A missing file reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test function runs between init and cleanup in its own temporary current folder. start
// builds the application and its form and starts it. Error boxes are recorded and answered with
// boxAnswer_ instead of being shown, and an end during start-up is caught as ProgramHalt.
class SetupWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder_;
    // The folder that was current before the test; cleanup returns to it before the temporary
    // folder is deleted.
    QString startDir_;
    std::unique_ptr<TApplication> app_;
    QStringList boxes_;       // "title|text" of every error box shown
    bool boxAnswer_ = false;  // the user's answer to them
    std::optional<int> halt_; // exit code when the program ended at once

    // The error-box hook is set before the form is made and started, because a file that cannot be
    // opened already shows its box during start-up.
    void start() {
        app_ = std::make_unique<TApplication>();
        app_->SetErrorBoxHook([this](const QString& title, const QString& text) {
            boxes_ << title + '|' + text;
            return boxAnswer_;
        });
        app_->CreateForm(Form1);
        try {
            // The halt hook from init throws ProgramHalt, so an end during start-up lands here
            // instead of leaving the test process.
            app_->Start();
        } catch (const ProgramHalt& halt) {
            halt_ = halt.exitCode;
        }
    }

    // Prefers the code caught during start, and otherwise uses the code the application reports.
    std::optional<int> haltCode() const { return halt_ ? halt_ : app_->HaltCode(); }

    // Processes pending events after the page switch, so the page's controls are visible before
    // they are clicked.
    void showPage(int index) {
        Form1->TabbedNotebook1->SetPageIndex(index);
        QCoreApplication::processEvents();
    }

    void click(TControl* control) {
        QWidget* widget = control->widget();
        // QVERIFY returns from this helper on a hidden control, so callers check currentTestFailed
        // to stop.
        QVERIFY(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2));
    }

    void clickOption(const QString& name) {
        // The backup pause option is on page 2 and the other options on page 1; the combo boxes
        // are on page 0, which pick shows.
        showPage(name == "backup_pauseaftertransfer" ? 2 : 1);
        click(option(name));
    }

    // Opens the drop-down list and clicks the item.
    void pick(TComboBox* box, const QString& item) {
        showPage(0);
        auto* combo = qobject_cast<QComboBox*>(box->widget());
        QVERIFY(combo);
        const int index = combo->findText(item);
        QVERIFY(index >= 0);
        // A click on the entry field opens the list and leaves it open; a click on the item,
        // a moment later, picks it. Each press and release goes where the pointer's would.
        PointerClick(combo->mapToGlobal(combo->rect().center()));
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        // Waiting past the double-click interval keeps the second click from counting as a double
        // click; the list must still be open afterwards.
        QVERIFY(WaitPastDoubleClickInterval());
        QVERIFY(view->isVisible());
        const QRect rect = view->visualRect(view->model()->index(index, 0));
        PointerClick(view->viewport()->mapToGlobal(rect.center()));
        QTRY_VERIFY(!view->isVisible());
    }

    void perform(const QString& action) {
        // An action reads 'click:NAME' or 'pick:BOX:ITEM'. Any box name other than 'comport' picks
        // in comspeed.
        const QStringList parts = action.split(':');
        if (parts[0] == "click") {
            clickOption(parts[1]);
        } else if (parts[0] == "pick") {
            pick(parts[1] == "comport" ? Form1->comport : Form1->comspeed, parts[2]);
        } else {
            QFAIL(qPrintable("unknown action " + action));
        }
    }

private slots:
    void init() {
        // Every test starts in a fresh, empty current folder, and any program end becomes a
        // ProgramHalt exception instead of ending the test process.
        startDir_ = QDir::currentPath();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
        QVERIFY(QDir::setCurrent(folder_->path()));
        SetHaltHook([](int code) { throw ProgramHalt{code}; });
        boxes_.clear();
        boxAnswer_ = false;
        halt_.reset();
    }

    void cleanup() {
        // The application goes first, the hook second, and the temporary folder only after the old
        // current folder has been restored.
        app_.reset();
        SetHaltHook({});
        QDir::setCurrent(startDir_);
        folder_.reset();
    }

    // What the window shows for a file, and that " Save & Close" without a click stores exactly
    // that back, all seven keys, before the program ends with 0.
    void shownThenSavedUnchanged_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("checked");
        // With no key, every option except deleteprcpdb is checked.
        const QString defaults =
            "EraseItems CloseKantil kantil_pauseaftertransfer backup_pauseaftertransfer";

        QTest::newRow("no file: the defaults") << QStringList() << "COM1"
                                               << "57600" << defaults;
        QTest::newRow("every key stored")
            << QStringList{"General/COMPORT=COM8",       "General/COMSPEED=9600",
                           "Kantil/EraseItems=0",        "Kantil/DeletePrcPdb=0",
                           "Kantil/CloseKantil=0",       "Kantil/PauseAfterTransfer=0",
                           "BackUp/PauseAfterTransfer=0"}
            << "COM8"
            << "9600"
            << "";
        QTest::newRow("some keys missing: defaults for the rest")
            << QStringList{"General/COMSPEED=115200", "Kantil/CloseKantil=0"} << "COM1"
            << "115200"
            << "EraseItems kantil_pauseaftertransfer backup_pauseaftertransfer";
        // Shown as stored, even though the coupling of the two options never produces this pair
        // through clicks.
        QTest::newRow("delete without erase: shown as stored")
            << QStringList{"Kantil/DeletePrcPdb=1", "Kantil/EraseItems=0"} << "COM1"
            << "57600"
            << "deleteprcpdb CloseKantil kantil_pauseaftertransfer backup_pauseaftertransfer";
        // A stored port that is not in the list is still shown and saved as it is.
        QTest::newRow("port that is no item")
            << QStringList{"General/COMPORT=/dev/ttyUSB0"} << "/dev/ttyUSB0"
            << "57600" << defaults;
        // An empty stored speed stays empty instead of falling back to 57600.
        QTest::newRow("empty speed") << QStringList{"General/COMSPEED="} << "COM1"
                                     << "" << defaults;
        QTest::newRow("two pause options apart")
            << QStringList{"Kantil/PauseAfterTransfer=0", "BackUp/PauseAfterTransfer=1"} << "COM1"
            << "57600"
            << "EraseItems CloseKantil backup_pauseaftertransfer";
    }

    void shownThenSavedUnchanged() {
        QFETCH(QStringList, stored);
        QFETCH(QString, port);
        QFETCH(QString, speed);
        QFETCH(QString, checked);
        storeKeys(stored);

        start();
        QVERIFY(boxes_.isEmpty());
        QVERIFY(Form1->widget()->isVisible());
        QCOMPARE(Form1->comport->SelText().toQString(), port);
        QCOMPARE(Form1->comspeed->SelText().toQString(), speed);
        QCOMPARE(checkedOptions(), checked);

        // BitBtn2 is " Save & Close". The program must end with 0 and write all seven keys,
        // filling any that were missing with the shown values.
        click(Form1->BitBtn2);
        QCOMPARE(haltCode(), std::optional<int>(0));
        QVERIFY(boxes_.isEmpty());
        QCOMPARE(storedKeysSorted(), savedKeys(port, speed, checked));
    }

    // What the user changes is what " Save & Close" stores.
    void userChangesSaved_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("checked");

        QTest::newRow("port and speed picked")
            << QStringList() << QStringList{"pick:comport:COM4", "pick:comspeed:115200"} << "COM4"
            << "115200"
            << "EraseItems CloseKantil kantil_pauseaftertransfer backup_pauseaftertransfer";
        // COM12 is not in the list, yet picking COM2 replaces it.
        QTest::newRow("foreign port replaced by a picked item")
            << QStringList{"General/COMPORT=COM12"} << QStringList{"pick:comport:COM2"} << "COM2"
            << "57600"
            << "EraseItems CloseKantil kantil_pauseaftertransfer backup_pauseaftertransfer";
        // deleteprcpdb is clicked last while EraseItems is still checked, so delete turns on and
        // erase stays on; the other three options go off.
        QTest::newRow("every option switched")
            << QStringList()
            << QStringList{"click:CloseKantil", "click:kantil_pauseaftertransfer",
                           "click:backup_pauseaftertransfer", "click:deleteprcpdb"}
            << "COM1"
            << "57600"
            << "EraseItems deleteprcpdb";
    }

    void userChangesSaved() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, actions);
        QFETCH(QString, port);
        QFETCH(QString, speed);
        QFETCH(QString, checked);
        storeKeys(stored);

        start();
        for (const QString& action : actions) {
            perform(action);
            // Stops at the first failed action, because later steps would act on a window in an
            // unknown state.
            if (QTest::currentTestFailed()) return;
        }
        QCOMPARE(Form1->comport->SelText().toQString(), port);
        QCOMPARE(Form1->comspeed->SelText().toQString(), speed);
        QCOMPARE(checkedOptions(), checked);

        click(Form1->BitBtn2);
        QCOMPARE(haltCode(), std::optional<int>(0));
        QCOMPARE(storedKeysSorted(), savedKeys(port, speed, checked));
    }

    // Clicks on the two installer options: deleting implies erasing from the list, not erasing
    // rules out deleting; the other directions change nothing else.
    void optionCoupling_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<bool>("erase");
        QTest::addColumn<bool>("del");

        const QStringList neither = {"Kantil/EraseItems=0", "Kantil/DeletePrcPdb=0"};
        const QStringList both = {"Kantil/EraseItems=1", "Kantil/DeletePrcPdb=1"};
        QTest::newRow("check delete: erase checked too")
            << neither << QStringList{"deleteprcpdb"} << true << true;
        QTest::newRow("uncheck erase: delete unchecked too")
            << both << QStringList{"EraseItems"} << false << false;
        QTest::newRow("uncheck delete alone: erase stays")
            << both << QStringList{"deleteprcpdb"} << true << false;
        QTest::newRow("check erase alone: delete stays off")
            << neither << QStringList{"EraseItems"} << true << false;
        QTest::newRow("check delete, then uncheck erase: both off")
            << neither << QStringList{"deleteprcpdb", "EraseItems"} << false << false;
        // Unchecking delete does not turn erase back on, even when erase was off as loaded.
        QTest::newRow("delete without erase loaded, uncheck delete: erase stays off")
            << QStringList{"Kantil/EraseItems=0", "Kantil/DeletePrcPdb=1"}
            << QStringList{"deleteprcpdb"} << false << false;
    }

    void optionCoupling() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, clicks);
        QFETCH(bool, erase);
        QFETCH(bool, del);
        storeKeys(stored);

        start();
        for (const QString& name : clicks) {
            clickOption(name);
            if (QTest::currentTestFailed()) return;
        }
        QCOMPARE(Form1->EraseItems->Checked(), erase);
        QCOMPARE(Form1->deleteprcpdb->Checked(), del);
        QVERIFY(boxes_.isEmpty());
        // Clicking options never ends the program.
        QVERIFY(!haltCode());
    }

    // " Close" ends with 0 and writes nothing, whatever was changed; closing the window through
    // its frame writes nothing either.
    void closeWritesNothing_data() {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<bool>("byButton");

        const QStringList some = {"General/COMPORT=COM3", "Kantil/EraseItems=0",
                                  "BackUp/PauseAfterTransfer=0"};
        QTest::newRow(" Close, no file") << QStringList() << true;
        QTest::newRow(" Close, file with keys") << some << true;
        QTest::newRow("frame, no file") << QStringList() << false;
        QTest::newRow("frame, file with keys") << some << false;
    }

    void closeWritesNothing() {
        QFETCH(QStringList, stored);
        QFETCH(bool, byButton);
        storeKeys(stored);
        // Taken before start, so the checks below compare against the file as stored and not as
        // the window might leave it.
        const bool existed = QFile::exists("VNDL.INI");
        const QByteArray before = fileBytes("VNDL.INI");

        start();
        for (const char* action :
             {"pick:comport:COM7", "click:CloseKantil", "click:backup_pauseaftertransfer"}) {
            perform(action);
            if (QTest::currentTestFailed()) return;
        }
        if (byButton) {
            // BitBtn1 is " Close".
            click(Form1->BitBtn1);
            QCOMPARE(haltCode(), std::optional<int>(0));
        } else {
            // For the frame, only hiding the window is checked; no halt code is expected.
            Form1->widget()->close();
            QCoreApplication::processEvents();
            QVERIFY(!Form1->widget()->isVisible());
        }

        // A file that existed must keep its exact bytes. A file that appears where there was none
        // may hold no keys in the three sections, because stored is then empty.
        if (existed) QCOMPARE(fileBytes("VNDL.INI"), before);
        if (QFile::exists("VNDL.INI")) {
            stored.sort();
            QCOMPARE(storedKeysSorted(), stored);
        }
    }

    // A file that is not a settings store: the error box, then the end whatever the answer,
    // without the window shown and without a change to the file.
    void foreignFileEndsProgram_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }

    void foreignFileEndsProgram() {
        QFETCH(bool, answer);
        // Plain text in INI layout, which the program's settings store refuses to open; that
        // refusal is the case under test.
        const QByteArray foreign = "[General]\r\nCOMPORT=COM2\r\n";
        {
            QFile file("VNDL.INI");
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(foreign);
        }
        // Either answer must end the program.
        boxAnswer_ = answer;

        start();
        QVERIFY(!boxes_.isEmpty());
        QVERIFY2(boxes_[0].startsWith("Critical Error|"), qPrintable(boxes_[0]));
        QVERIFY2(boxes_[0].contains("Cannot open ini-file."), qPrintable(boxes_[0]));
        QVERIFY(haltCode().has_value());
        // Form1 may be null if the program ended before the form was made.
        QVERIFY(!Form1 || !Form1->widget()->isVisible());
        QCOMPARE(fileBytes("VNDL.INI"), foreign);
    }

    // The pictures of the window data arrive: the About picture at its own size, a glyph on
    // each button.
    void picturesShown() {
        start();
        QCOMPARE(Form1->Image1->Pixmap().size(), QSize(84, 128));
        QCOMPARE(Form1->Image1->Picture().size(), 32310);
        for (TBitBtn* button : {Form1->BitBtn1, Form1->BitBtn2}) {
            auto* push = qobject_cast<QPushButton*>(button->widget());
            QVERIFY(push);
            QVERIFY(!push->icon().isNull());
            QCOMPARE(push->iconSize(), QSize(20, 20));
            QCOMPARE(button->Glyph().size(), 314);
        }
    }

    // The About picture, higher than its control, shows its lower rows: the control's lowest
    // row is the picture's lowest.
    void aboutPictureKeepsItsLowerRows() {
        start();
        showPage(3);
        TImage* image = Form1->Image1;
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        const QImage shown = image->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage picture = image->Pixmap().toImage().convertToFormat(QImage::Format_RGB32);
        // The control is 97 by 113 while the picture is 128 high, so its top 15 rows cannot be
        // shown.
        QCOMPARE(shown.size(), QSize(97, 113));
        // Rows are counted up from the bottom in both images. For example, rowsUp 112 means shown
        // row 0 and picture row 128 - 1 - 112 = 15. Only the picture's width is compared, since it
        // is narrower than the control.
        for (int rowsUp : {0, 1, 14, 112}) {
            const int y = shown.height() - 1 - rowsUp;
            const int pictureY = picture.height() - 1 - rowsUp;
            for (int x = 0; x < picture.width(); ++x)
                QCOMPARE(shown.pixel(x, y), picture.pixel(x, pictureY));
        }
    }

    // The About page's grey field keeps the text a light desktop shows on it when the desktop
    // turns dark.
    void fixedColoursUnderADarkDesktop() {
        start();
        showPage(3);
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        const QStringList faults = FixedColourFaults("VNDL-SETUP", {Form1});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QChar('\n'))));
    }

    // Every control of every page takes, and draws in, the rectangle of its bounds.
    void controlsFillTheirBounds() {
        start();
        QCOMPARE(ControlsOffTheirBounds(Form1), QStringList());
    }

    // The notebook follows the window's size; the buttons keep their bottom corners.
    void resizeKeepsButtonsInCorners_data() {
        QTest::addColumn<int>("dw");
        QTest::addColumn<int>("dh");
        QTest::newRow("larger") << 120 << 90;
        QTest::newRow("smaller") << -40 << -30;
    }

    void resizeKeepsButtonsInCorners() {
        QFETCH(int, dw);
        QFETCH(int, dh);
        start();
        QWidget* window = Form1->widget();
        QWidget* notebook = Form1->TabbedNotebook1;
        QWidget* close = Form1->BitBtn1;
        QWidget* save = Form1->BitBtn2;
        const QSize client = notebook->parentWidget()->size();
        const QRect notebookBefore = notebook->geometry();
        const auto rightGap = [](QWidget* w) {
            // QRect::right() is the last pixel column, so the -1 makes a widget that touches its
            // parent's edge have a gap of 0.
            return w->parentWidget()->width() - w->geometry().right() - 1;
        };
        const auto bottomGap = [](QWidget* w) {
            return w->parentWidget()->height() - w->geometry().bottom() - 1;
        };
        const int closeRight = rightGap(close);

        window->resize(window->size() + QSize(dw, dh));
        // QTRY_COMPARE polls with event processing, because the resize reaches the client area
        // only through events.
        QTRY_COMPARE(notebook->parentWidget()->size(), client + QSize(dw, dh));

        // The notebook keeps its top-left corner and grows or shrinks by exactly the window's
        // change.
        QCOMPARE(notebook->geometry().topLeft(), notebookBefore.topLeft());
        QCOMPARE(notebook->size(), notebookBefore.size() + QSize(dw, dh));
        QCOMPARE(rightGap(close), closeRight);
        // Both buttons stay flush with the parent's bottom; Close keeps its right gap and Save
        // keeps its left edge at 16.
        QCOMPARE(bottomGap(close), 0);
        QCOMPARE(save->geometry().left(), 16);
        QCOMPARE(bottomGap(save), 0);
    }
};

QTEST_MAIN(SetupWindowTest)
#include "tst_setup_window.moc"
