// Kantil's windows, built from their form data and driven as a user drives them: the list's
// set-up from the list file and the command line, Add, both removes, the size texts, the ends,
// Install (with a second click while the transfer runs and the cases it refuses), the help
// window.

#include "../runtime/CpuTime.h"
#include "CommandLine.h"
#include "FixedColours.h"
#include "Halt.h"
#include "InstallBatch.h"
#include "ProgramInfo.h"
#include "TestSupport.h"
#include "Unit1.h"
#include "Unit2.h"
#include "WindowChecks.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <sys/stat.h>

namespace {

// A stand-in command processor: counts its runs, keeps a copy of the batch file it was handed
// and waits until the test lets it end (file "<script>.go").
const char* WaitingProcessor = R"(#!/bin/sh
echo run >> "$0.runs"
f=$(printf '%s' "${1#/K }" | tr '\\' '/')
cp "$f" "$0.seen"
while [ ! -e "$0.go" ]; do sleep 0.02; done
)";

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList Entries() {
    QStringList entries;
    for (int i = 0; i < Form1->ListBox1->Items().Count(); ++i)
        entries << Form1->ListBox1->Items()[i].toQString();
    return entries;
}

QString Status() {
    return Form1->StatusBar1->SimpleText().toQString();
}

// Whether the status text is seen whole: it fits the bar at the bar's own font.
bool StatusFitsTheBar() {
    auto* label = Form1->StatusBar1->findChild<QLabel*>();
    return label &&
           label->fontMetrics().horizontalAdvance(label->text()) <= label->contentsRect().width();
}

// The status text names the name between its wording: whole or, where the bar has no room for
// it, its end behind "..." with not one character more than fits.
bool StatusNames(const QString& before, const QString& name, const QString& after) {
    const QString shown = Form1->StatusBar1->ShownText();
    if (!shown.startsWith(before) || !shown.endsWith(after) || !StatusFitsTheBar()) return false;
    const QString rest = shown.mid(before.size(), shown.size() - before.size() - after.size());
    if (rest == name) return true;
    if (!rest.startsWith("...") || !name.endsWith(rest.mid(3))) return false;
    auto* label = Form1->StatusBar1->findChild<QLabel*>();
    const QString oneMore = before + "..." + name.right(rest.size() - 2) + after;
    return label->fontMetrics().horizontalAdvance(oneMore) > label->contentsRect().width();
}

void Click(TControl* control) {
    QTest::mouseClick(control->widget(), Qt::LeftButton);
}

// Does what the user does in the file dialog once it is open (it may take a while to show).
void InFileDialog(const std::function<void(QFileDialog*)>& act) {
    QTimer::singleShot(20, [act] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
            act(dialog);
        else
            InFileDialog(act);
    });
}

// Chooses the file as the user does: types its full name into the file name field and clicks
// Open once the dialog has taken the name. (The dialog's own selectFile leaves that field alone
// while it has the keyboard, which it gets sooner or later after the dialog shows.) A dialog
// still open afterwards is cancelled, so that a failure ends the test instead of hanging it.
void Choose(QFileDialog* dialog, const QString& file) {
    const auto cancelWhenLeftOpen = qScopeGuard([dialog] {
        if (dialog->isVisible()) dialog->reject();
    });
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QPushButton* open = buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    QVERIFY(name && open);
    name->setText(file);
    QVERIFY(QTest::qWaitFor([open] { return open->isEnabled(); }));
    QTest::mouseClick(open, Qt::LeftButton);
}

// An earlier run that ended (Halt, or its main window closed) asked Qt's event loops to quit;
// the request stays pending in the process until an application loop has run. A new run of the
// program starts without it, as a new process would.
void ForgetQuitRequest() {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace

class KantilWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TApplication> app;
    QTemporaryDir files; // the user's files, apart from the program directory
    QString programDir;
    QStringList errorBoxes;

    QString ListFile() const { return programDir + "/kantil.palm"; }
    QString BatchFile() const { return programDir + "/$tmpktl$.cmd"; }
    QString Processor() const { return files.filePath("processor.sh"); }

    QString UserFile(const QString& name, const QByteArray& content) {
        const QString path = files.filePath(name);
        WriteBytes(path, content);
        return path;
    }

    // Starts Kantil as its main does, with these command-line parameters.
    void StartKantil(const QStringList& parameters = {}) {
        app = std::make_unique<TApplication>();
        app->SetErrorBoxHook([this](const QString& title, const QString& text) {
            errorBoxes << title + ": " + text;
            return false;
        });
        std::vector<QByteArray> storage{QByteArray("kantil")};
        for (const QString& p : parameters)
            storage.push_back(p.toUtf8());
        std::vector<char*> argv;
        for (QByteArray& a : storage)
            argv.push_back(a.data());
        InitProgramArguments(static_cast<int>(argv.size()), argv.data());
        app->CreateForm(Form1);
        app->CreateForm(Form2);
        app->Start();
        QVERIFY(Form1 && Form2);
    }

private slots:
    void initTestCase() {
        SetHaltHook([](int code) { throw ProgramHalt{code}; });
        // The clicks here come one at a time, never sooner after a window closed than the user's
        // next click would (the click guard's own tests have those).
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
        programDir = QCoreApplication::applicationDirPath();
        WriteBytes(Processor(), WaitingProcessor);
        QFile::setPermissions(Processor(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("COMSPEC", Processor().toUtf8());
    }

    void init() {
        ForgetQuitRequest();
        errorBoxes.clear();
        QDir(programDir).remove("kantil.palm");
        QDir(programDir).remove("$tmpktl$.cmd");
        QDir(programDir).rmdir("$tmpktl$.cmd");
        for (const char* suffix : {".runs", ".seen", ".go"})
            QFile::remove(Processor() + suffix);
    }

    void cleanup() {
        app.reset();
        QVERIFY2(errorBoxes.isEmpty(), qPrintable(errorBoxes.join('\n')));
    }

    // ---- the form data ---------------------------------------------------------------------

    void mainWindowLayout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QRect>("bounds"); // Left, Bottom, Width, Height
        QTest::addColumn<int>("tabOrder");
        QTest::addColumn<QString>("hint");
        QTest::newRow("list") << "ListBox1"
                              << "" << QRect(0, 112, 337, 218) << 0 << "";
        QTest::newRow("install") << "BitBtn1"
                                 << "  Install" << QRect(160, 16, 177, 52) << 1 << "";
        QTest::newRow("end") << "BitBtn2"
                             << " Ende/Stop" << QRect(0, 16, 161, 52) << 2 << "";
        QTest::newRow("status") << "StatusBar1"
                                << "" << QRect(0, 0, 336, 17) << 3 << "";
        QTest::newRow("remove") << "BitBtn3"
                                << "Entf. aus Liste" << QRect(0, 80, 99, 33) << 4
                                << "Entfernt den gewählten Eintrag aus der Liste.";
        QTest::newRow("erase") << "BitBtn4"
                               << "Entf. & Delete" << QRect(112, 80, 97, 32) << 5
                               << "Entfernt den gewählten Eintrag aus der Liste und löscht das "
                                  "File.";
        QTest::newRow("help") << "Image1"
                              << "Help" << QRect(304, 80, 20, 20) << -1 << "";
        QTest::newRow("add") << "BitBtn5"
                             << "Add..." << QRect(224, 80, 65, 33) << 6
                             << "Eine PRC/PDB der Liste hinzufügen.";
    }

    void mainWindowLayout() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QRect, bounds);
        QFETCH(int, tabOrder);
        QFETCH(QString, hint);
        StartKantil();
        QCOMPARE(Form1->Caption().toQString(), QString("Kantil"));
        QCOMPARE(Form1->ClientRect().size(), QSize(336, 335));
        auto* control = Form1->findChild<TControl*>(name);
        QVERIFY(control);
        QCOMPARE(control->Caption().toQString(), caption);
        QCOMPARE(QRect(control->Left(), control->Bottom(), control->Width(), control->Height()),
                 bounds);
        QCOMPARE(control->TabOrder(), tabOrder);
        QCOMPARE(control->Hint().toQString(), hint);
        QCOMPARE(control->ShowHint(), !hint.isEmpty());
    }

    void picturesAreOs2Bitmaps() {
        StartKantil();
        for (const QByteArray& bitmap : {Form1->BitBtn1->Glyph(), Form1->BitBtn2->Glyph(),
                                         Form1->Image1->Picture(), Form2->Image1->Picture()}) {
            QCOMPARE(bitmap.size(), 314);
            QCOMPARE(bitmap.mid(0, 2), QByteArray("BM"));
            QCOMPARE(static_cast<int>(bitmap[14]), 12); // the OS/2 1.x core header
        }
        QCOMPARE(Form2->Image1->Picture(), Form1->BitBtn1->Glyph());
        QCOMPARE(Form1->Image1->Pixmap().size(), QSize(20, 20));
    }

    // Both windows' controls take, and draw in, the rectangles of their bounds; the help
    // picture is named by what pressing it does.
    void controlsFillTheirBounds() {
        StartKantil();
        Form2->Show();
        QCOMPARE(ControlsOffTheirBounds(Form1), QStringList());
        QCOMPARE(ControlsOffTheirBounds(Form2), QStringList());
        QAccessibleInterface* help = QAccessible::queryAccessibleInterface(Form1->Image1);
        QCOMPARE(help->text(QAccessible::Name), QStringLiteral("Help"));
        QCOMPARE(QAccessible::queryAccessibleInterface(Form1->StatusBar1)->role(),
                 QAccessible::StatusBar);
    }

    // ---- set-up: list file and command line ------------------------------------------------

    void setUp_data() {
        QTest::addColumn<QByteArray>("listFile"); // "-" for no list file
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("first start") << QByteArray("-") << QStringList() << QStringList();
        QTest::newRow("empty list file") << QByteArray("") << QStringList() << QStringList();
        QTest::newRow("CR LF") << QByteArray("/a.prc\r\n/b.pdb\r\n/c d.prc\r\n") << QStringList()
                               << QStringList{"/a.prc", "/b.pdb", "/c d.prc"};
        QTest::newRow("lone CR") << QByteArray("/a.prc\r/b.pdb\r") << QStringList()
                                 << QStringList{"/a.prc", "/b.pdb"};
        QTest::newRow("lone LF") << QByteArray("/a.prc\n/b.pdb\n") << QStringList()
                                 << QStringList{"/a.prc", "/b.pdb"};
        QTest::newRow("Ctrl-Z between two paths")
            << QByteArray("/a.prc\x1a/b.pdb\r\n") << QStringList()
            << QStringList{"/a.prc", "/b.pdb"};
        QTest::newRow("last line without end")
            << QByteArray("/a.prc\r\n/b.pdb\r\n/c.prc") << QStringList()
            << QStringList{"/a.prc", "/b.pdb", "/c.prc"};
        QTest::newRow("blank line in the middle")
            << QByteArray("/a.prc\r\n\r\n/c.prc\r\n") << QStringList()
            << QStringList{"/a.prc", "", "/c.prc"};
        QTest::newRow("line over 255 bytes split into entries")
            << QByteArray(300, 'x') + "\r\n/b.prc\r\n"
            << QStringList() << QStringList{QString(255, 'x'), QString(45, 'x'), "/b.prc"};
        QTest::newRow("code page 850") << QByteArray("/\x9a"
                                                     "bung.prc\r\n")
                                       << QStringList() << QStringList{"/Übung.prc"};
        QTest::newRow("parameters behind the list, duplicates kept")
            << QByteArray("/a.prc\r\n") << QStringList{"/a.prc", "/x/y z.pdb", "/missing.prc"}
            << QStringList{"/a.prc", "/a.prc", "/x/y z.pdb", "/missing.prc"};
        QTest::newRow("nine parameters")
            << QByteArray("-") << QStringList{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"}
            << QStringList{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"};
    }

    void setUp() {
        QFETCH(QByteArray, listFile);
        QFETCH(QStringList, parameters);
        QFETCH(QStringList, entries);
        if (listFile != "-") WriteBytes(ListFile(), listFile);
        StartKantil(parameters);
        QCOMPARE(Entries(), entries);
        QCOMPARE(Form1->ListBox1->ItemIndex(), -1);
        QCOMPARE(Status(), QString());
        QVERIFY(Form1->isVisible());
        QVERIFY(!Form2->isVisible());
    }

    // ---- Add -------------------------------------------------------------------------------

    void add_data() {
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("status");
        QTest::newRow("a file chosen")
            << true << QStringList{"/old.prc", "@file"} << "File hinzugefügt, Size: 5 byte.";
        QTest::newRow("cancelled") << false << QStringList{"/old.prc"} << "";
    }

    void add() {
        QFETCH(bool, choose);
        QFETCH(QStringList, entries);
        QFETCH(QString, status);
        const QString chosen = UserFile("app.PRC", "12345");
        entries.replaceInStrings("@file", chosen);
        WriteBytes(ListFile(), "/old.prc\r\n");
        StartKantil();
        Form1->StatusBar1->SetSimpleText("earlier text");

        QString title, filter;
        InFileDialog([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            filter = dialog->selectedNameFilter();
            if (choose)
                Choose(dialog, chosen);
            else
                dialog->reject();
        });
        Click(Form1->BitBtn5);

        QCOMPARE(title, QString("Bitte Palm Application/Datenbank auswählen..."));
        QVERIFY2(filter.startsWith("PRC und PDB"), qPrintable(filter));
        QCOMPARE(Entries(), entries);
        QCOMPARE(Status(), status);
        QCOMPARE(Form1->StatusBar1->ShownText(), status);
        QVERIFY(!QFile::exists(ListFile()) || ReadAll(ListFile()) == "/old.prc\r\n");
    }

    void addingTheSameFileTwiceListsItTwice() {
        const QString chosen = UserFile("twice.pdb", "");
        StartKantil();
        for (int round = 0; round < 2; ++round) {
            InFileDialog([&](QFileDialog* dialog) { Choose(dialog, chosen); });
            Click(Form1->BitBtn5);
        }
        QCOMPARE(Entries(), (QStringList{chosen, chosen}));
        QCOMPARE(Status(), QString("File hinzugefügt, Size: 0 byte."));
    }

    // ---- the two removes -------------------------------------------------------------------

    void remove_data() {
        QTest::addColumn<bool>("erase");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("status"); // "@" stands for the selected entry
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<bool>("fileStays");
        QTest::newRow("remove selected")
            << false << 1 << "Entfernt: @" << QStringList{"a.prc", "c.prc"} << true;
        QTest::newRow("remove nothing selected")
            << false << -1 << "Zum entfernen bitte ein File markieren."
            << QStringList{"a.prc", "b.prc", "c.prc"} << true;
        QTest::newRow("erase selected")
            << true << 1 << "Gelöscht: @" << QStringList{"a.prc", "c.prc"} << false;
        QTest::newRow("erase nothing selected")
            << true << -1 << "Zum löschen bitte ein File markieren."
            << QStringList{"a.prc", "b.prc", "c.prc"} << true;
        QTest::newRow("erase a file already gone")
            << true << 2 << "Gelöscht: @" << QStringList{"a.prc", "b.prc"} << false;
    }

    void remove() {
        QFETCH(bool, erase);
        QFETCH(int, selected);
        QFETCH(QString, status);
        QFETCH(QStringList, entries);
        QFETCH(bool, fileStays);
        const QStringList paths{UserFile("a.prc", "a"), UserFile("b.prc", "b"),
                                files.filePath("c.prc")}; // c.prc does not exist
        StartKantil(paths);
        if (selected >= 0) Form1->ListBox1->SetItemIndex(selected);

        Click(erase ? Form1->BitBtn4 : Form1->BitBtn3);

        if (selected >= 0) status.replace("@", paths[selected]);
        QCOMPARE(Status(), status);
        QCOMPARE(Form1->StatusBar1->ShownText(), status);
        QStringList expected;
        for (const QString& name : entries)
            expected << files.filePath(name);
        QCOMPARE(Entries(), expected);
        if (selected >= 0) QCOMPARE(QFile::exists(paths[selected]), fileStays);
        QCOMPARE(Form1->ListBox1->ItemIndex(), -1);
    }

    // ---- the size texts --------------------------------------------------------------------

    void sizeText_data() {
        QTest::addColumn<QString>("entry"); // "@name": a file of the test folder
        QTest::addColumn<QString>("status");
        QTest::newRow("existing file") << "@sized.prc"
                                       << "1234 byte";
        QTest::newRow("empty file") << "@empty.pdb"
                                    << "0 byte";
        QTest::newRow("missing file") << "@gone.prc"
                                      << "File nicht gefunden.";
        QTest::newRow("a folder") << "@"
                                  << "File nicht gefunden.";
        QTest::newRow("empty entry") << ""
                                     << "File nicht gefunden.";
    }

    void sizeText() {
        QFETCH(QString, entry);
        QFETCH(QString, status);
        UserFile("sized.prc", QByteArray(1234, 'x'));
        UserFile("empty.pdb", "");
        if (entry.startsWith('@')) entry = files.filePath(entry.mid(1));
        WriteBytes(ListFile(), "/first.prc\r\n" + entry.toUtf8() + "\r\n");
        StartKantil();

        auto* list = qobject_cast<QListWidget*>(Form1->ListBox1->widget());
        QVERIFY(list);
        const QRect row = list->visualItemRect(list->item(1));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());

        QCOMPARE(Form1->ListBox1->ItemIndex(), 1);
        QCOMPARE(Status(), status);
        QCOMPARE(Form1->StatusBar1->ShownText(), status);
    }

    // ---- the ends --------------------------------------------------------------------------

    void end_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QByteArray>("listFile");
        QTest::newRow("Ende/Stop") << "button" << QStringList{"/a.prc", "/b c.pdb"}
                                   << QByteArray("/a.prc\r\n/b c.pdb\r\n");
        QTest::newRow("Esc") << "esc" << QStringList{"/a.prc", "/b c.pdb"}
                             << QByteArray("/a.prc\r\n/b c.pdb\r\n");
        QTest::newRow("Ende/Stop, empty list") << "button" << QStringList() << QByteArray("");
        QTest::newRow("umlaut written as code page 850") << "esc" << QStringList{"/Übung.prc"}
                                                         << QByteArray("/\x9a"
                                                                       "bung.prc\r\n");
    }

    void end() {
        QFETCH(QString, how);
        QFETCH(QStringList, entries);
        QFETCH(QByteArray, listFile);
        WriteBytes(ListFile(), "/older.prc\r\n");
        StartKantil(entries);
        Form1->ListBox1->Items().Delete(0); // the list as the user left it

        if (how == "button")
            Click(Form1->BitBtn2);
        else
            QTest::keyClick(Form1->ListBox1->widget(), Qt::Key_Escape);

        QCOMPARE(app->HaltCode(), std::optional<int>(0));
        QCOMPARE(ReadAll(ListFile()), listFile);
    }

    void returnDoesNothing() {
        StartKantil({"/a.prc"});
        QTest::keyClick(Form1->ListBox1->widget(), Qt::Key_Return);
        QCOMPARE(app->HaltCode(), std::nullopt);
        QVERIFY(!QFile::exists(ListFile()));
        QVERIFY(!app->Terminated());
        QCOMPARE(Entries(), QStringList{"/a.prc"});
    }

    void listFileThatCannotBeWrittenKeepsTheProgramRunning_data() {
        QTest::addColumn<bool>("readOnlyFile"); // else a folder stands where the file should go
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder of that name") << false << "Is a directory";
        // Tests run as root here: the owner-write bit holds for root too.
        QTest::newRow("owner-write bit off") << true << "Permission denied";
    }

    void listFileThatCannotBeWrittenKeepsTheProgramRunning() {
        QFETCH(bool, readOnlyFile);
        QFETCH(QString, reason);
        if (readOnlyFile) {
            WriteBytes(ListFile(), "/kept.prc\r\n");
            QVERIFY(::chmod(QFile::encodeName(ListFile()), 0444) == 0);
        } else {
            QVERIFY(QDir(programDir).mkdir("kantil.palm"));
        }
        StartKantil({"/a.prc"});
        Click(Form1->BitBtn2);
        struct stat after {};
        const bool exists = ::stat(QFile::encodeName(ListFile()), &after) == 0;
        const QByteArray kept = ReadAll(ListFile());
        QFile::remove(ListFile());
        QDir(programDir).rmdir("kantil.palm");

        QCOMPARE(errorBoxes.size(), 1);
        const QString box = errorBoxes.takeFirst();
        QVERIFY2(box.startsWith("Critical Error: Cannot create file " + ListFile() + ": " + reason),
                 qPrintable(box));
        QCOMPARE(app->HaltCode(), std::nullopt);
        QCOMPARE(Entries().last(), QString("/a.prc"));
        if (readOnlyFile) {
            QVERIFY(exists);
            QCOMPARE(kept, QByteArray("/kept.prc\r\n"));
            QCOMPARE(after.st_mode & 07777, 0444u);
        }
    }

    // A link planted at "kantil.palm" is replaced by the list, never written through, on Ende/Stop
    // and on the empty save after a transfer alike.
    void aLinkAtTheListFileIsNotWrittenThrough_data() {
        QTest::addColumn<bool>("install");
        QTest::addColumn<QByteArray>("list");
        QTest::newRow("Ende/Stop") << false << QByteArray("/a.prc\r\n");
        QTest::newRow("after a transfer") << true << QByteArray();
    }

    void aLinkAtTheListFileIsNotWrittenThrough() {
        QFETCH(bool, install);
        QFETCH(QByteArray, list);
        StartKantil({install ? UserFile("a.prc", "a") : QString("/a.prc")});
        // Planted while Kantil runs, as someone else who may write in the program directory would.
        const QString target = UserFile("victim.txt", "keep me");
        QVERIFY(QFile::link(target, ListFile()));
        if (install) WriteBytes(Processor() + ".go", ""); // the session ends at once
        Click(install ? Form1->BitBtn1 : Form1->BitBtn2);
        const bool stillALink = QFileInfo(ListFile()).isSymLink();
        const QByteArray saved = ReadAll(ListFile());
        QFile::remove(ListFile());

        QCOMPARE(ReadAll(target), QByteArray("keep me"));
        QVERIFY(!stillALink);
        QCOMPARE(saved, list);
        QVERIFY(errorBoxes.isEmpty());
    }

    // ---- Install ---------------------------------------------------------------------------

    void installWithASecondClickDuringTheTransfer() {
        const QString a = UserFile("a.prc", "a"), b = UserFile("b c.pdb", "b");
        StartKantil({a, b});

        QString statusDuring;
        bool runningDuring = false;
        QTimer::singleShot(300, [&] {
            statusDuring = Status();
            runningDuring = TransferRunning;
            Click(Form1->BitBtn1); // returns at once
            Form1->ListBox1->Items().Add("/added-meanwhile.prc");
            WriteBytes(Processor() + ".go", "");
        });
        Click(Form1->BitBtn1);

        QCOMPARE(statusDuring, QString("Starte pilot-xfer Batch. Drücke <HotSync>"));
        QVERIFY(runningDuring);
        QCOMPARE(ReadAll(Processor() + ".runs"), QByteArray("run\n"));
        const QByteArray batch = ReadAll(Processor() + ".seen");
        QVERIFY2(batch.contains("\r\npilot-xfer.exe COM1 -i  \"" + a.toUtf8() + "\" \"" +
                                b.toUtf8() + "\"\r\nEXIT\r\n"),
                 batch.constData());
        QCOMPARE(Status(), QString("Übertragung beendet. Bye..."));
        QCOMPARE(Entries(), QStringList());
        QVERIFY(QFile::exists(ListFile()));
        QCOMPARE(ReadAll(ListFile()), QByteArray());
        QVERIFY(app->Terminated());
        QVERIFY(!TransferRunning);
    }

    // The file dialog of Add stays open while the transfer's session ends: the program waits for
    // the user with nothing to do, and the transfer completes once the dialog is closed.
    void dialogOpenOverAnEndedTransferCostsNoCpu() {
        using namespace std::chrono_literals;
        StartKantil({"/a.prc"});
        std::chrono::microseconds used{-1};
        QTimer::singleShot(300, [&] {
            QTimer::singleShot(100, [this] { WriteBytes(Processor() + ".go", ""); });
            QTimer::singleShot(900, [&] { used = CpuTimeUsed(); });
            QTimer::singleShot(2900, [&] {
                used = CpuTimeUsed() - used;
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                QVERIFY(dialog);
                dialog->reject();
            });
            Click(Form1->BitBtn5); // Add: the dialog's own loop runs inside the transfer's wait
        });
        Click(Form1->BitBtn1);
        // A wait that spins costs the whole 2 s; an idle one far less, how much less depends on
        // the machine's load (the dialog's own work runs slower on a busy machine).
        QVERIFY2(used >= 0us && used < 1000ms,
                 qPrintable(QString("%1 us of CPU in 2 s").arg(used.count())));
        QCOMPARE(Status(), QString("Übertragung beendet. Bye..."));
        QVERIFY(app->Terminated());
    }

    // The size of a file of 2 GiB does not fit the size text ("-1 byte"); that query's error
    // must not be taken for the batch file's own.
    void installRightAfterTheSizeOfAHugeFile() {
        const QString huge = UserFile("huge.pdb", "");
        QVERIFY(QFile::resize(huge, qint64(1) << 31)); // sparse: no disk used
        StartKantil({huge});
        auto* list = qobject_cast<QListWidget*>(Form1->ListBox1->widget());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QCOMPARE(Status(), QString("-1 byte"));
        QTimer::singleShot(300, [this] { WriteBytes(Processor() + ".go", ""); });
        Click(Form1->BitBtn1);
        QCOMPARE(ReadAll(Processor() + ".runs"), QByteArray("run\n"));
        QVERIFY(ReadAll(BatchFile()).endsWith("\"\r\nEXIT\r\n"));
        QCOMPARE(Status(), QString("Übertragung beendet. Bye..."));
    }

    // Entries whose quoted names no longer fit the tool's line stay listed for the next start,
    // and the user is told how many while the transfer runs.
    void installKeepsBackWhatDoesNotFit_data() {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("passed");
        QTest::addColumn<QString>("statusDuring");
        QTest::addColumn<QStringList>("kept");
        const QString tooLong = "/" + QString(240, 'x') + ".prc";
        QTest::newRow("all fit") << QStringList{"/first.prc", "/last.prc"}
                                 << "\"/first.prc\" \"/last.prc\""
                                 << "Starte pilot-xfer Batch. Drücke <HotSync>" << QStringList();
        QTest::newRow("one kept back")
            << QStringList{"/first.prc", tooLong, "/last.prc"} << "\"/first.prc\" \"/last.prc\""
            << "<HotSync>! 1 File bleibt in der Liste." << QStringList{tooLong};
        QStringList many{"/first.prc"};
        for (int i = 10; i < 22; ++i)
            many << "/" + QString(230, 'm') + QString::number(i) + ".pdb";
        QTest::newRow("twelve kept back")
            << many << "\"/first.prc\""
            << "<HotSync>! 12 Files bleiben in der Liste." << many.mid(1);
    }

    void installKeepsBackWhatDoesNotFit() {
        QFETCH(QStringList, entries);
        QFETCH(QString, passed);
        QFETCH(QString, statusDuring);
        QFETCH(QStringList, kept);
        WriteBytes(ListFile(), entries.join("\r\n").toUtf8()); // more than a command line holds
        StartKantil();
        QString seenDuring;
        bool fitDuring = false;
        QTimer::singleShot(300, [&] {
            seenDuring = Form1->StatusBar1->ShownText();
            fitDuring = StatusFitsTheBar();
            WriteBytes(Processor() + ".go", "");
        });
        Click(Form1->BitBtn1);
        QCOMPARE(seenDuring, statusDuring);
        QVERIFY(fitDuring);
        const QByteArray batch = ReadAll(Processor() + ".seen");
        QVERIFY2(batch.contains("\r\npilot-xfer.exe COM1 -i  " + passed.toUtf8() + "\r\n"),
                 batch.constData());
        QCOMPARE(Entries(), kept);
        QCOMPARE(ReadAll(ListFile()),
                 kept.isEmpty() ? QByteArray() : kept.join("\r\n").toUtf8() + "\r\n");
        QVERIFY(app->Terminated());
    }

    // A relative name counts from the folder Kantil was started in, wherever the batch goes.
    void relativeNameNamesTheFileItNamedAtTheStart() {
        const QString started = QDir::currentPath();
        UserFile("Rechner.prc", "calc");
        QVERIFY(QDir::setCurrent(files.path()));
        StartKantil({"Rechner.prc"});
        QVERIFY(QDir::setCurrent(started));
        const QString absolute = files.filePath("Rechner.prc");
        QCOMPARE(Entries(), QStringList{absolute});
        auto* list = qobject_cast<QListWidget*>(Form1->ListBox1->widget());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QCOMPARE(Status(), QString("4 byte"));
        QTimer::singleShot(300, [this] { WriteBytes(Processor() + ".go", ""); });
        Click(Form1->BitBtn1);
        QVERIFY(ReadAll(Processor() + ".seen").contains("-i  \"" + absolute.toUtf8() + "\"\r\n"));
    }

    // A name that would become another name (a character code page 850 cannot hold, more than
    // 255 characters, a backslash that would separate folders) is refused where it enters, and a
    // file of that other name is never taken instead. The status text names the refused file,
    // cut at its front to fit the bar.
    void refusedNames_data() {
        QTest::addColumn<QString>("how");       // "add" or "start"
        QTest::addColumn<QStringList>("names"); // "@" stands for the user's folder
        QTest::addColumn<QString>("shownName"); // the refused name as the bar shows it
        QTest::addColumn<QString>("wording");   // after the name
        QTest::newRow("start: euro sign")
            << "start" << QStringList{"@/€uro.prc", "@/ok.prc"} << "@/?uro.prc"
            << " abgelehnt (Codepage 850).";
        QTest::newRow("start: too long")
            << "start" << QStringList{"@/ok.prc", "@/" + QString(300, 'l')}
            << "@/" + QString(300, 'l') << " abgelehnt (über 255 Zeichen).";
        QTest::newRow("start: two refused")
            << "start" << QStringList{"@/€uro.prc", "@/ok.prc", "@/€2.prc"} << "@/?uro.prc"
            << " und 1 weitere abgelehnt.";
        QTest::newRow("start: backslash")
            << "start" << QStringList{"@/a\\b.prc", "@/ok.prc"} << "@/a\\b.prc"
            << " abgelehnt (Backslash im Namen).";
        QTest::newRow("add: euro sign") << "add" << QStringList{"@/€uro.prc"} << "@/?uro.prc"
                                        << " abgelehnt (Codepage 850).";
        QTest::newRow("add: backslash") << "add" << QStringList{"@/a\\b.prc"} << "@/a\\b.prc"
                                        << " abgelehnt (Backslash im Namen).";
    }

    void refusedNames() {
        QFETCH(QString, how);
        QFETCH(QStringList, names);
        QFETCH(QString, shownName);
        QFETCH(QString, wording);
        names.replaceInStrings("@", files.path());
        UserFile("€uro.prc", "euro");
        UserFile("?uro.prc", "the other file");
        UserFile("a\\b.prc", "backslash");
        QVERIFY(QDir(files.path()).mkpath("a"));
        UserFile("a/b.prc", "the other file");
        UserFile("ok.prc", "ok");
        QStringList expected;
        if (how == "start") {
            StartKantil(names);
            for (const QString& name : names)
                if (name.endsWith("ok.prc")) expected << name;
        } else {
            StartKantil();
            InFileDialog([&](QFileDialog* dialog) { Choose(dialog, names.first()); });
            Click(Form1->BitBtn5);
        }
        QCOMPARE(Entries(), expected);
        QVERIFY2(StatusNames("", shownName.replace("@", files.path()), wording),
                 qPrintable(Form1->StatusBar1->ShownText()));
    }

    void refusedStartKeepsTheList_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("wording"); // then the name of what is missing
        QTest::newRow("terminal not found")
            << QByteArray("VNDL_TERMINAL") << QByteArray("kein-terminal")
            << "Kein Start, Terminal fehlt: ";
        QTest::newRow("long terminal name")
            << QByteArray("VNDL_TERMINAL") << "/opt/" + QByteArray(200, 't') + "/xterm"
            << "Kein Start, Terminal fehlt: ";
        QTest::newRow("command processor not found")
            << QByteArray("COMSPEC") << QByteArray("/kein/cmd") << "Kein Start, kein Programm: ";
    }
    void refusedStartKeepsTheList() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(QString, wording);
        const QByteArray before = qgetenv(variable.constData());
        const auto restore = qScopeGuard([&] { qputenv(variable.constData(), before); });
        qputenv(variable.constData(), value);
        WriteBytes(ListFile(), "/kept.prc\r\n");
        StartKantil({"/a.prc"});

        Click(Form1->BitBtn1);

        QVERIFY2(StatusNames(wording, QString::fromUtf8(value), ""),
                 qPrintable(Form1->StatusBar1->ShownText()));
        QCOMPARE(Entries(), (QStringList{"/kept.prc", "/a.prc"}));
        QCOMPARE(ReadAll(ListFile()), QByteArray("/kept.prc\r\n"));
        QVERIFY(!app->Terminated());
        QVERIFY(!app->HaltCode());
        QVERIFY(!TransferRunning); // Install can be tried again
        QVERIFY(!QFile::exists(Processor() + ".runs"));
    }

    void closingTheWindowDuringTheTransferEndsAtOnce() {
        WriteBytes(ListFile(), "/kept.prc\r\n");
        StartKantil({"/a.prc"});
        QTimer::singleShot(300, [] { Form1->close(); });
        Click(Form1->BitBtn1);
        WriteBytes(Processor() + ".go", "");
        QCOMPARE(app->HaltCode(), std::optional<int>(0));
        QCOMPARE(ReadAll(ListFile()), QByteArray("/kept.prc\r\n"));
        QCOMPARE(Status(), QString("Starte pilot-xfer Batch. Drücke <HotSync>"));
    }

    // ---- the help window -------------------------------------------------------------------

    // The help window's grey fields and olive memo keep the text a light desktop shows on them
    // when the desktop turns dark; its red "Kantil/2" keeps the light desktop's background.
    void fixedColoursUnderADarkDesktop() {
        StartKantil({"/a.prc"});
        Form1->Image1->Click();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        const QStringList faults = FixedColourFaults("Kantil", {Form1, Form2});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QChar('\n'))));
    }

    void helpWindow_data() {
        QTest::addColumn<QString>("closeBy");
        QTest::newRow("memo") << "memo";
        QTest::newRow("panel") << "panel";
        QTest::newRow("free area") << "form";
        QTest::newRow("frame") << "frame";
    }

    void helpWindow() {
        QFETCH(QString, closeBy);
        const QStringList lines{
            " Das Tool sollte ansich selbsterklärend sein. Beachte nur, daß es im selben Path "
            "wie \"pilot-xfer.exe\" liegen muß.",
            " Danach kannst du per Commandoparameter bis zu 9 PRC/PDB gleichzeitig übergeben und "
            "mit <INSTALL> sie zum Palm laden.",
            " ESC beendet Kantil/2"};
        StartKantil({"/a.prc"});
        for (int round = 0; round < 3; ++round) {
            Form1->Image1->Click();
            QVERIFY(Form2->isVisible());
            QCOMPARE(Form2->Caption().toQString(), QString("Help/About"));
            QCOMPARE(Form2->Memo1->LineTexts(), lines);
            QVERIFY(Form2->Memo1->ReadOnly());
            if (closeBy == "memo")
                Click(Form2->Memo1);
            else if (closeBy == "panel")
                Form2->Panel1->Click();
            else if (closeBy == "form")
                QTest::mouseClick(Form2, Qt::LeftButton, {}, QPoint(5, 5));
            else
                Form2->close();
            QVERIFY(!Form2->isVisible());
        }
        QCOMPARE(Form2->Memo1->LineTexts(), lines);
        QCOMPARE(Form2->Label1->Caption().toQString(), QString("Kantil/2"));
        QCOMPARE(Form2->Label4->Caption().toQString(), QString("Ver.: 1.0"));
        QVERIFY(Form1->isVisible());
        QCOMPARE(Entries(), QStringList{"/a.prc"});
        QCOMPARE(app->HaltCode(), std::nullopt);
        QVERIFY(!app->Terminated());
    }
};

QTEST_MAIN(KantilWindowTest)
#include "window_test.moc"
