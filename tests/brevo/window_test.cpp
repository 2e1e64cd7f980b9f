// Brevo's windows, built from their form data and driven as a user drives them: the set-up from
// the settings file, picking a profile, View, Delete, Close Brevo (and its failed write), the
// four transfer buttons and what they refuse, the profile directories they act on, the
// add-profile window (its beeps, Create, its failed write and the names it refuses, the cancel
// button, a close by the frame, a set-up that cannot open the settings file, the directory
// dialog) and the view-profile window's two lists.

#include "BackupBatch.h"
#include "Beep.h"
#include "CommandLine.h"
#include "FixedColours.h"
#include "Halt.h"
#include "IniFiles.h"
#include "ProgramInfo.h"
#include "Strings.h"
#include "TestSupport.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "WindowChecks.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <initializer_list>
#include <memory>
#include <sys/resource.h>

namespace {

// A stand-in command processor: counts its runs and keeps a copy of the batch file it was handed.
const char* StandIn = R"(#!/bin/sh
echo run >> "$0.runs"
f=$(printf '%s' "${1#/K }" | tr '\\' '/')
cp "$f" "$0.seen"
)";

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Click(TControl* control) {
    QTest::mouseClick(control->widget(), Qt::LeftButton, {}, control->widget()->rect().center());
}

// Types the text into the field key by key, as a keyboard (or an input method) sends it.
void Type(TEdit* field, const QString& text) {
    QWidget* edit = field->widget();
    edit->setFocus();
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Pastes the text into the field with Ctrl+V, as a user brings in what cannot be typed.
void Paste(TEdit* field, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    field->widget()->setFocus();
    QTest::keyClick(field->widget(), Qt::Key_V, Qt::ControlModifier);
}

QString Status() {
    return Form1->Status->SimpleText().toQString();
}

QStringList Items(TStrings& list) {
    QStringList items;
    for (int i = 0; i < list.Count(); ++i)
        items << list[i].toQString();
    return items;
}

// Picks the item at index from the chooser's open list, as a pointer does.
void PickProfile(int index) {
    auto* combo = static_cast<QComboBox*>(Form1->BackUpProfile->widget());
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(index, 0)).center());
    QTRY_VERIFY(!view->isVisible());
}

// An earlier run that ended asked Qt's event loops to quit; a new run starts without it.
void ForgetQuitRequest() {
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// While it lives no file of the process may grow, as on a full disk: a write to the settings
// file fails.
class NoRoomForFiles {
public:
    NoRoomForFiles() : signal_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &limit_);
        const rlimit none{0, limit_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoRoomForFiles() {
        setrlimit(RLIMIT_FSIZE, &limit_);
        std::signal(SIGXFSZ, signal_);
    }
    NoRoomForFiles(const NoRoomForFiles&) = delete;
    NoRoomForFiles& operator=(const NoRoomForFiles&) = delete;

private:
    void (*signal_)(int);
    rlimit limit_{};
};

using Beeps = QList<QPair<unsigned, unsigned>>;

} // namespace

class BrevoWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TApplication> app;
    QTemporaryDir files;
    QString programDir;
    QString startFolder; // the folder the test was started in
    QStringList errorBoxes;
    QStringList expectedBoxes; // boxes a test provokes on purpose (prefix of title: text)
    Beeps beeps;

    QString IniPath() const { return programDir + "/VNDL.INI"; }
    QString Processor() const { return files.filePath("processor.sh"); }
    int Runs() const { return ReadAll(Processor() + ".runs").count("run"); }
    QByteArray Seen() {
        for (int i = 0; i < 500 && !QFile::exists(Processor() + ".seen"); ++i)
            QTest::qWait(10);
        return ReadAll(Processor() + ".seen");
    }

    // Writes the settings file before the start, as VNDL-SETUP and earlier runs left it.
    void Store(const QList<QStringList>& entries) {
        TIniFile ini{ShortString(IniPath())};
        for (const QStringList& e : entries)
            ini.WriteString(ShortString(e[0]), ShortString(e[1]), ShortString(e[2]));
    }
    ShortString Stored(const char* section, const QString& key) {
        TIniFile ini{ShortString(IniPath())};
        return ini.ReadString(section, ShortString(key), "<none>");
    }

    void StartBrevo() {
        app = std::make_unique<TApplication>();
        app->SetErrorBoxHook([this](const QString& title, const QString& text) {
            errorBoxes << title + ": " + text;
            return false;
        });
        char name[] = "brevo";
        char* argv[] = {name};
        InitProgramArguments(1, argv);
        app->CreateForm(Form1);
        app->CreateForm(Form2);
        app->CreateForm(Form3);
        app->Start();
        QVERIFY(Form1 && Form2 && Form3);
        QVERIFY(Form1->isVisible());
    }

    void StartWithProfiles() {
        Store({{"BackUpProfile", "Daily", files.filePath("daily")},
               {"BackUpProfile", "Weekly", files.filePath("weekly")},
               {"General", "COMPORT", "COM2"},
               {"General", "COMSPEED", "115200"},
               {"BackUp", "PauseAfterTransfer", "0"}});
        StartBrevo();
    }

private slots:
    void initTestCase() {
        SetHaltHook([](int code) { throw ProgramHalt{code}; });
        // The clicks here come one at a time, never sooner after a window closed than the user's
        // next click would (the click guard's own tests have those).
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
        SetBeepObserver([this](unsigned hz, unsigned ms) { beeps.append({hz, ms}); });
        programDir = QCoreApplication::applicationDirPath();
        WriteBytes(Processor(), StandIn);
        QFile::setPermissions(Processor(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("COMSPEC", Processor().toUtf8());
        for (const char* dir : {"daily", "weekly", "start/rel dir"})
            QDir(files.path()).mkpath(dir);
        WriteBytes(files.filePath("Root.prc"), "x");
        WriteBytes(files.filePath("start/Start.prc"), "x");
        WriteBytes(files.filePath("start/rel dir/Rel.prc"), "x");
        QDir(programDir).mkpath("handheld/COM1");
        QFile::link(programDir + "/handheld/COM1", files.filePath("start/hh link"));
        startFolder = QDir::currentPath();
    }

    void cleanupTestCase() { QDir(programDir + "/handheld").removeRecursively(); }

    void init() {
        ForgetQuitRequest();
        errorBoxes.clear();
        expectedBoxes.clear();
        beeps.clear();
        QDir(programDir).remove("VNDL.INI");
        QDir(programDir).rmdir("VNDL.INI");
        QFile::remove(programDir + "/$tmpbrv$.cmd");
        for (const char* suffix : {".runs", ".seen"})
            QFile::remove(Processor() + suffix);
        TransferOption = "";
        TransferTarget = "";
    }

    void cleanup() {
        app.reset();
        QDir::setCurrent(startFolder);
        QCOMPARE(errorBoxes.size(), expectedBoxes.size());
        for (int i = 0; i < errorBoxes.size(); ++i)
            QVERIFY2(errorBoxes[i].startsWith(expectedBoxes[i]), qPrintable(errorBoxes[i]));
    }

    // ---- the windows as stored -------------------------------------------------------------

    void windowsFromTheirData() {
        StartBrevo();
        QCOMPARE(Form1->Caption(), ShortString("Brevo"));
        QCOMPARE(Form1->ClientRect().size(), QSize(642, 260));
        QVERIFY(!(Form1->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(Form1->RadioButton1->Checked());
        QVERIFY(!Form1->RadioButton2->Enabled() && !Form1->RadioButton3->Enabled());
        // Disabled controls show the desktop's greyed text, not the text of enabled ones.
        for (TControl* disabled : {static_cast<TControl*>(Form1->RadioButton2),
                                   static_cast<TControl*>(Form1->BitBtn10)}) {
            const QPalette shown = disabled->widget()->palette();
            QVERIFY(shown.color(QPalette::Disabled, QPalette::ButtonText) !=
                    shown.color(QPalette::Active, QPalette::ButtonText));
            QVERIFY(shown.color(QPalette::Disabled, QPalette::WindowText) !=
                    shown.color(QPalette::Active, QPalette::WindowText));
        }
        QVERIFY(!Form1->RestoreFList->Enabled() && !Form1->BitBtn10->Enabled());
        QVERIFY(Form1->RestoreFList->MultiSelect());
        QCOMPARE(Form1->RestoreFList->Items().Count(), 0);
        QCOMPARE(Form1->BackUpProfile->widget()->palette().color(QPalette::Text),
                 QColor(255, 0, 0));
        QVERIFY(Form1->Status->SimplePanel() && !Form1->Status->SizeGrip());
        QVERIFY(Status().startsWith("VNDL, Brevo/2, v.1.0, "));
        QCOMPARE(Form2->Caption(), ShortString("Add new Backup Profile"));
        QCOMPARE(Form2->ClientRect().size(), QSize(370, 151));
        QCOMPARE(Form2->BitBtn3->Caption(), ShortString("Shit, Close !"));
        QCOMPARE(Form2->ChangeDirDialog1->Caption(), ShortString("Change BackUp-Dir"));
        QCOMPARE(Form3->Caption(), ShortString("View Profile"));
        QCOMPARE(Form3->ClientRect().size(), QSize(272, 329));
        QVERIFY(!Form3->BitBtn2->Visible() && !Form3->BitBtn2->Enabled());
        QCOMPARE(Form3->PrcList->Mask(), ShortString("*.prc"));
        QCOMPARE(Form3->PdbList->widget()->palette().color(QPalette::Base), QColor(255, 255, 0));
    }

    // Every control of the three windows takes, and draws in, the rectangle of its bounds.
    void controlsFillTheirBounds() {
        StartBrevo();
        for (TForm* form : std::initializer_list<TForm*>{Form1, Form2, Form3})
            QCOMPARE(ControlsOffTheirBounds(form), QStringList());
    }

    // ---- set-up ----------------------------------------------------------------------------

    void setUp_data() {
        QTest::addColumn<QList<QStringList>>("stored");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("pause");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("speed");
        QTest::newRow("no settings file")
            << QList<QStringList>{} << QStringList{} << "" << true << ""
            << "";
        QTest::newRow("profiles and settings")
            << QList<QStringList>{{"BackUpProfile", "Weekly", "/w"},
                                  {"BackUpProfile", "Daily", "/d"},
                                  {"BackUp", "DefaultProfile", "Daily"},
                                  {"BackUp", "PauseAfterTransfer", "0"},
                                  {"General", "COMPORT", "COM3"},
                                  {"General", "COMSPEED", "9600"}}
            << QStringList{"Weekly", "Daily"} << "Daily" << false << "COM3"
            << "9600";
        QTest::newRow("a stored default that names no profile")
            << QList<QStringList>{{"BackUpProfile", "Daily", "/d"},
                                  {"BackUp", "DefaultProfile", "Gone"}}
            << QStringList{"Daily"} << "Gone" << true << ""
            << "";
    }
    void setUp() {
        QFETCH(QList<QStringList>, stored);
        QFETCH(QStringList, items);
        QFETCH(QString, chosen);
        QFETCH(bool, pause);
        QFETCH(QString, port);
        QFETCH(QString, speed);
        if (!stored.isEmpty()) Store(stored);
        StartBrevo();
        QCOMPARE(Items(Form1->BackUpProfile->Items()), items);
        QCOMPARE(Form1->BackUpProfile->SelText().toQString(), chosen);
        QCOMPARE(PauseSetting, pause);
        QCOMPARE(PortSetting.toQString(), port);
        QCOMPARE(SpeedSetting.toQString(), speed);
    }

    void aSettingsFileThatCannotBeOpenedEndsTheStart() {
        QDir(programDir).mkdir("VNDL.INI");
        app = std::make_unique<TApplication>();
        app->SetErrorBoxHook([this](const QString& title, const QString& text) {
            errorBoxes << title + ": " + text;
            return false;
        });
        app->CreateForm(Form1);
        app->CreateForm(Form2);
        app->CreateForm(Form3);
        app->Start();
        expectedBoxes = {"Critical Error: Cannot open ini-file."};
        QCOMPARE(app->HaltCode(), std::optional<int>(1));
        QVERIFY(!Form1->isVisible());
    }

    // ---- picking, View, Delete, Close Brevo ------------------------------------------------

    void pickingAProfile() {
        StartWithProfiles();
        PickProfile(1);
        QCOMPARE(Form1->BackUpProfile->SelText(), ShortString("Weekly"));
        QCOMPARE(Status(), QString(" Profile \"Weekly\" selected."));
    }

    void viewWithNothingChosen() {
        StartWithProfiles();
        const QString before = Status();
        Click(Form1->BitBtn7);
        QCOMPARE(Status(), QString(" Select Profile for viewing !"));
        QVERIFY(!Form3->isVisible());
        Q_UNUSED(before);
    }

    void viewListsTheProfileAndASecondViewKeepsIt() {
        for (const char* name :
             {"Memo.prc", "Notes.PDB", "Memo.pdb", "ADDR.PRC", ".Hidden.prc", ".hidden.pdb"})
            WriteBytes(files.filePath(QString("daily/") + name), "x");
        QDir(files.filePath("daily")).mkdir("OLD");
        QDir(files.filePath("daily")).mkdir("old.pdb");
        WriteBytes(files.filePath("weekly/Week.prc"), "x");
        StartWithProfiles();
        PickProfile(0);
        Click(Form1->BitBtn7);
        QVERIFY(Form3->isVisible());
        QCOMPARE(Status(), QString(" Profile \"Daily\" selected.")); // View leaves it
        QCOMPARE(Form3->PrcList->FileNames(), (QStringList{"ADDR.PRC", "Memo.prc"}));
        QCOMPARE(Form3->PdbList->FileNames(), (QStringList{"Memo.pdb", "Notes.PDB"}));

        // A file written meanwhile and another profile's View: the open window stays as it was.
        WriteBytes(files.filePath("daily/New.prc"), "x");
        PickProfile(1);
        Click(Form1->BitBtn7);
        QCOMPARE(ViewDir.toQString(), files.filePath("weekly"));
        QCOMPARE(Form3->PrcList->FileNames(), (QStringList{"ADDR.PRC", "Memo.prc"}));

        Click(Form3->BitBtn1); // Close
        QVERIFY(!Form3->isVisible());
        Click(Form1->BitBtn7);
        QCOMPARE(Form3->PrcList->FileNames(), QStringList{"Week.prc"});
        QCOMPARE(Form3->PdbList->FileNames(), QStringList{});
    }

    // A folder that does not exist gets no message: the lists are empty.
    void viewOfAnAbsentDirectory_data() {
        QTest::addColumn<QString>("directory"); // in the test's folder
        QTest::addColumn<QStringList>("applications");
        QTest::newRow("a folder that does not exist") << "gone" << QStringList{};
    }
    void viewOfAnAbsentDirectory() {
        QFETCH(QString, directory);
        QFETCH(QStringList, applications);
        const QString profileDir = files.filePath(directory);
        Store({{"BackUp", "DefaultProfile", "Gone"}, {"BackUpProfile", "Gone", profileDir}});
        const QString here = QDir::currentPath();
        QDir(files.path()).mkdir("here");
        QDir::setCurrent(files.filePath("here"));
        WriteBytes(files.filePath("here/Here.prc"), "x");
        StartBrevo();
        const QString status = Status();
        Click(Form1->BitBtn7);
        QDir::setCurrent(here);
        QVERIFY(Form3->isVisible());
        QCOMPARE(ViewDir.toQString(), profileDir);
        QCOMPARE(Form3->PrcList->FileNames(), applications);
        QCOMPARE(Form3->PdbList->FileNames(), QStringList());
        QCOMPARE(Status(), status);
    }

    // The view window's yellow and blue lists and the main window's grey list keep the text a
    // light desktop shows on them when the desktop turns dark; the view window's yellow and blue
    // captions and the red profile chooser keep the light desktop's background.
    void fixedColoursUnderADarkDesktop() {
        for (const char* name : {"Memo.prc", "Memo.pdb"})
            WriteBytes(files.filePath(QString("daily/") + name), "x");
        StartWithProfiles();
        PickProfile(0);
        Click(Form1->BitBtn7); // View
        QVERIFY(QTest::qWaitForWindowExposed(Form3));
        // The chosen profile as a user sees it once the focus has left the chooser: in its
        // own red, not on the selection's colour.
        static_cast<QComboBox*>(Form1->BackUpProfile->widget())->lineEdit()->deselect();
        const QStringList faults = FixedColourFaults("Brevo", {Form1, Form2, Form3});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QChar('\n'))));
    }

    void deleteWithNothingChosen() {
        StartWithProfiles();
        Click(Form1->ProfileDeleteButton);
        QCOMPARE(Status(), QString(" Select Profile for delete !"));
        QCOMPARE(Items(Form1->BackUpProfile->Items()), (QStringList{"Daily", "Weekly"}));
    }

    void deleteRemovesTheProfileAndLeavesNothingChosen() {
        StartWithProfiles();
        PickProfile(0);
        Click(Form1->ProfileDeleteButton);
        QCOMPARE(Status(), QString(" Profile \"Daily\" deleted."));
        QCOMPARE(Items(Form1->BackUpProfile->Items()), QStringList{"Weekly"});
        QCOMPARE(Form1->BackUpProfile->SelText(), ShortString());
        QCOMPARE(Stored("BackUpProfile", "Daily"), ShortString("<none>"));
        QVERIFY(QDir(files.filePath("daily")).exists()); // the backup itself stays
        // Nothing chosen now: the transfer buttons say so.
        Click(Form1->CompleteButton);
        QCOMPARE(Status(), QString(" Select Profile for complete backup !"));
        PickProfile(0);
        Click(Form1->ProfileDeleteButton);
        QCOMPARE(Form1->BackUpProfile->Items().Count(), 0);
    }

    void closeBrevoStoresTheChosenName_data() {
        QTest::addColumn<int>("pick"); // -1: nothing chosen
        QTest::addColumn<QString>("stored");
        QTest::newRow("a profile") << 1 << "Weekly";
        QTest::newRow("nothing chosen") << -1 << "";
    }
    void closeBrevoStoresTheChosenName() {
        QFETCH(int, pick);
        QFETCH(QString, stored);
        StartWithProfiles();
        if (pick >= 0) PickProfile(pick);
        Click(Form1->BitBtn1);
        QCOMPARE(app->HaltCode(), std::optional<int>(0));
        QCOMPARE(Stored("BackUp", "DefaultProfile").toQString(), stored);
        // The next start shows it chosen.
        app.reset();
        ForgetQuitRequest();
        StartBrevo();
        QCOMPARE(Form1->BackUpProfile->SelText().toQString(), stored);
    }

    // The settings file has no room for the default: the write error is reported and Brevo
    // keeps running with its settings object; pressed again with room, Close Brevo stores and ends.
    void aFailedCloseBrevoKeepsBrevoRunning() {
        StartWithProfiles();
        PickProfile(1);
        {
            const NoRoomForFiles full;
            Click(Form1->BitBtn1);
        }
        expectedBoxes = {"Critical Error: Write Error."};
        QCOMPARE(errorBoxes.size(), 1);
        QCOMPARE(app->HaltCode(), std::nullopt);
        QVERIFY(Form1->isVisible());
        QCOMPARE(Stored("BackUp", "DefaultProfile"), ShortString("<none>"));
        Click(Form1->BitBtn1);
        QCOMPARE(app->HaltCode(), std::optional<int>(0));
        QCOMPARE(Stored("BackUp", "DefaultProfile"), ShortString("Weekly"));
    }

    void closingByTheFrameStoresNothing() {
        StartWithProfiles();
        PickProfile(1);
        Form1->close();
        QVERIFY(app->Terminated());
        QCOMPARE(app->HaltCode(), std::nullopt);
        QCOMPARE(Stored("BackUp", "DefaultProfile"), ShortString("<none>"));
    }

    void restoreAllChangesNothingVisible() {
        StartWithProfiles();
        Click(Form1->RadioButton1);
        QVERIFY(Form1->RadioButton1->Checked());
        QVERIFY(!Form1->RestoreFList->Enabled());
        QCOMPARE(Form1->RestoreFList->Items().Count(), 0);
        Click(Form1->RadioButton3); // disabled: nothing happens
        QVERIFY(!Form1->RestoreFList->Enabled());
    }

    // ---- the transfer buttons --------------------------------------------------------------

    void transferButtons_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("nothingChosen");
        QTest::addColumn<QString>("starting");
        QTest::newRow("Complete") << "CompleteButton"
                                  << "b"
                                  << " Select Profile for complete backup !"
                                  << " Starting complete backup to ";
        QTest::newRow("Update") << "UpdateButton"
                                << "u"
                                << " Select Profile for backup update !"
                                << " Starting backup update to ";
        QTest::newRow("Syncronize") << "SyncButton"
                                    << "s"
                                    << " Select Profile for backup sync. !"
                                    << " Starting backup sync to ";
        QTest::newRow("Restore") << "RestoreButton"
                                 << "r"
                                 << " Select Profile to restore backup !"
                                 << " Starting backup restore from ";
    }
    void transferButtons() {
        QFETCH(QString, button);
        QFETCH(QString, option);
        QFETCH(QString, nothingChosen);
        QFETCH(QString, starting);
        StartWithProfiles();
        auto* pressed = Form1->findChild<TBitBtn*>(button);
        Click(pressed);
        QCOMPARE(Status(), nothingChosen);
        QCOMPARE(TransferOption, ShortString());
        QTest::qWait(100);
        QCOMPARE(Runs(), 0);

        PickProfile(1);
        Click(pressed);
        const QString weekly = files.filePath("weekly");
        QCOMPARE(Status(), starting + "\"" + weekly + "\".");
        QCOMPARE(TransferOption.toQString(), option);
        QCOMPARE(TransferTarget.toQString(), weekly);
        const QByteArray batch = Seen();
        QVERIFY2(batch.contains("SET PILOTRATE=H115200\r\n"), batch.constData());
        QVERIFY2(batch.contains("pilot-xfer.exe COM2 -" + option.toUtf8() + " " + weekly.toUtf8() +
                                "\r\nEXIT\r\n"),
                 batch.constData());
    }

    void aSecondPressStartsASecondSession() {
        StartWithProfiles();
        PickProfile(0);
        Click(Form1->CompleteButton);
        Click(Form1->UpdateButton);
        QTRY_COMPARE(Runs(), 2);
        QVERIFY(ReadAll(programDir + "/$tmpbrv$.cmd").contains(" -u "));
    }

    // A stored directory that names no folder, or another folder than the one meant (stored
    // before such names were refused at Create, or edited by hand): every transfer and View say
    // why, and nothing is started or shown. A backslash would separate folders, so "a\\b" would
    // be the decoy "a/b" beside it.
    void storedDirectoriesThatNameNoFolder_data() {
        QTest::addColumn<QString>("directory"); // as stored; "<no key>": the profile has none
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("status"); // "@" stands for "started" or "shown"
        const QList<std::pair<const char*, QString>> directories{
            {"<start>/a\\b",
             " The profile directory \"<start>/a\\b\" holds a backslash, nothing @."},
            {"rel dir", " The profile directory \"rel dir\" is not a full path, nothing @."},
            {"", " The profile directory is empty, nothing @."},
            {"<no key>", " The profile directory is empty, nothing @."}};
        const QList<std::pair<const char*, const char*>> buttons{{"Complete", "CompleteButton"},
                                                                 {"Update", "UpdateButton"},
                                                                 {"Syncronize", "SyncButton"},
                                                                 {"Restore", "RestoreButton"},
                                                                 {"View", "BitBtn7"}};
        for (const auto& [directory, status] : directories)
            for (const auto& [label, button] : buttons)
                QTest::addRow("%s, %s", directory[0] ? directory : "<empty>", label)
                    << directory << button
                    << QString(status).replace("@",
                                               QString(button) == "BitBtn7" ? "shown" : "started");
    }
    void storedDirectoriesThatNameNoFolder() {
        QFETCH(QString, directory);
        QFETCH(QString, button);
        QFETCH(QString, status);
        QDir(files.path()).mkpath("start/a/b");
        WriteBytes(files.filePath("start/a/b/Decoy.prc"), "x");
        QList<QStringList> stored{{"BackUp", "DefaultProfile", "P"},
                                  {"General", "COMPORT", "COM1"}};
        if (directory != "<no key>") stored.append({"BackUpProfile", "P", Placed(directory)});
        Store(stored);
        QDir::setCurrent(files.filePath("start"));
        StartBrevo();

        Click(Form1->findChild<TBitBtn*>(button));

        QCOMPARE(Status(), Placed(status));
        QVERIFY(!Form3->isVisible());
        QVERIFY(!QFile::exists(programDir + "/$tmpbrv$.cmd"));
        QCOMPARE(Runs(), 0);
    }

    // Each refusal names what is at fault: the profile's directory, the port or the speed from
    // "VNDL.INI", the program directory, or a batch file that cannot be written.
    void refusedTransfersSayWhyAndStartNothing_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("status");
        const QString port =
            " The port in VNDL.INI cannot go into the batch file, nothing started.";
        QTest::newRow("directory with a control character")
            << "directory"
            << "/x/a\tb"
            << " The profile directory holds a control character, nothing started.";
        QTest::newRow("directory too long for the line")
            << "directory"
            << "/" + QString(240, 'd')
            << " The profile directory is too long for the pilot-xfer line, nothing started.";
        QTest::newRow("port with a redirection") << "COMPORT"
                                                 << "COM1>x" << port;
        QTest::newRow("port with a blank inside") << "COMPORT"
                                                  << "COM1 -r" << port;
        QTest::newRow("port too long for its lines") << "COMPORT"
                                                     << "COM" + QString(240, '7') << port;
        QTest::newRow("speed with a pipe")
            << "COMSPEED"
            << "9600|x"
            << " The speed in VNDL.INI cannot go into the batch file, nothing started.";
        QTest::newRow("program directory with a tab")
            << "program directory"
            << "/x/a\tb\\"
            << " The program directory does not fit into the batch file, nothing started.";
        QTest::newRow("batch file cannot be written")
            << "batch file"
            << ""
            << " The batch file could not be written, nothing started.";
    }
    void refusedTransfersSayWhyAndStartNothing() {
        QFETCH(QString, setting);
        QFETCH(QString, value);
        QFETCH(QString, status);
        const QString directory = setting == "directory" ? value : files.filePath("daily");
        QList<QStringList> stored{{"BackUpProfile", "P", directory},
                                  {"BackUp", "DefaultProfile", "P"}};
        if (setting.startsWith("COM")) stored.append({"General", setting, value});
        Store(stored);
        if (setting == "batch file") QDir(programDir).mkdir("$tmpbrv$.cmd");
        StartBrevo();
        const ShortString ownDirectory = ProgramDir;
        if (setting == "program directory")
            ProgramDir = ShortString(value); // as if Brevo lay there
        Click(Form1->CompleteButton);
        ProgramDir = ownDirectory;
        QCOMPARE(Status(), status);
        QTest::qWait(100);
        QCOMPARE(Runs(), 0);
        QDir(programDir).rmdir("$tmpbrv$.cmd");
    }

    // A start the run-time refuses is no transfer: the bar says that nothing was started and
    // why, and the text fits the bar, a long name cut at its front.
    void refusedStartSaysSo_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("status"); // "@" stands for the name, whole or its end
        QTest::newRow("terminal not found")
            << QByteArray("VNDL_TERMINAL") << QByteArray("no-such-terminal")
            << " Nothing started: the terminal \"@\" cannot be found or run.";
        QTest::newRow("long terminal name")
            << QByteArray("VNDL_TERMINAL") << "/opt/" + QByteArray(200, 't') + "/xterm"
            << " Nothing started: the terminal \"@\" cannot be found or run.";
        QTest::newRow("command processor not found")
            << QByteArray("COMSPEC") << QByteArray("/no/such/cmd")
            << " Nothing started: the command processor \"@\" cannot be found or run.";
    }
    void refusedStartSaysSo() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(QString, status);
        const QByteArray before = qgetenv(variable.constData());
        const auto restore = qScopeGuard([&] { qputenv(variable.constData(), before); });
        qputenv(variable.constData(), value);
        StartWithProfiles();
        PickProfile(0);

        Click(Form1->CompleteButton);

        const QString shown = Form1->Status->ShownText();
        const QStringList around = status.split('@');
        const QString name =
            shown.mid(around[0].size(), shown.size() - around[0].size() - around[1].size());
        QVERIFY2(shown.startsWith(around[0]) && shown.endsWith(around[1]), qPrintable(shown));
        QVERIFY2(name == value || (name.startsWith("...") && value.endsWith(name.mid(3).toUtf8())),
                 qPrintable(shown));
        auto* label = Form1->Status->findChild<QLabel*>();
        QVERIFY(label->fontMetrics().horizontalAdvance(shown) <= label->contentsRect().width());
        QCOMPARE(Runs(), 0);
    }

    void aLongDirectoryCutsOnlyTheStatusText() {
        const QString directory = "/" + QString(220, 'd');
        Store({{"BackUpProfile", "P", directory}, {"BackUp", "DefaultProfile", "P"}});
        StartBrevo();
        Click(Form1->CompleteButton);
        QCOMPARE(Status(), (" Starting complete backup to \"" + directory + "\".").left(255));
        QCOMPARE(TransferTarget.toQString(), directory);
        QTRY_COMPARE(Runs(), 1);
    }

    // ---- profile directories: the folder the user named, never the suite's own ----------------

    // A text of the table with its places filled in: <start> the folder Brevo was started in,
    // <program> the program directory, <holder> the folder that holds it, <handheld> the
    // simulated handheld of COM1.
    QString Placed(QString text) const {
        const QString program = QDir::cleanPath(programDir);
        return text.replace("<start>", files.filePath("start"))
            .replace("<program>", program)
            .replace("<holder>", QFileInfo(program).path())
            .replace("<handheld>", program + "/handheld/COM1");
    }

    // The directory entered in the add-profile window, and the same kind of text found in an
    // older settings file, from View to the line that reaches pilot-xfer.
    void profileDirectories_data() {
        QTest::addColumn<QString>("entered");    // typed into the add-profile window
        QTest::addColumn<QString>("stored");     // what Create stores; empty: nothing
        QTest::addColumn<QString>("created");    // the status text after Create
        QTest::addColumn<QStringList>("viewed"); // the PRC files View lists for the stored profile
        QTest::addColumn<QString>("tool");       // the directory as pilot-xfer's argument
        QTest::addColumn<QString>("old");        // the directory as an older settings file holds it
        QTest::addColumn<QString>("oldView");    // View of that one: "shown" or the status text
        QTest::addColumn<QString>("oldStatus");  // Complete of that one: the status text
        const QString created = " Profile \"P\" created and selected.";
        const QString suite = " Profile not created: \"%1\" holds the suite's own files.";
        const auto notFull = [](const QString& old) {
            const QString named = " The profile directory \"" + old + "\" is not a full path, ";
            return QStringList{named + "nothing shown.", named + "nothing started."};
        };
        const auto suiteOld = [](const QString& old) {
            return " The profile directory \"" + old +
                   "\" holds the suite's own files, nothing started.";
        };
        const auto row = [&](const char* label, const QString& entered, const QString& stored,
                             const QString& createdText, const QStringList& viewed,
                             const QString& tool, const QString& old, const QString& oldView,
                             const QString& oldStatus) {
            QTest::newRow(label) << entered << stored << createdText << viewed << tool << old
                                 << oldView << oldStatus;
        };
        row(".", ".", "<start>/.", created, {"Start.prc"}, "<start>/.", ".", notFull(".")[0],
            notFull(".")[1]);
        row("..", "..", "<start>/..", created, {"Root.prc"}, "<start>/..", "..", notFull("..")[0],
            notFull("..")[1]);
        row("a relative name", "rel dir", "<start>/rel dir", created, {"Rel.prc"},
            "\"<start>/rel dir\"", "rel dir", notFull("rel dir")[0], notFull("rel dir")[1]);
        row("-rf", "-rf", "<start>/-rf", created, {}, "<start>/-rf", "-rf", notFull("-rf")[0],
            notFull("-rf")[1]);
        row("a backslash", "a\\b", "",
            " Profile not created: the path \"<start>/a\\b\" holds a backslash.", {}, "", "a\\b",
            notFull("a\\b")[0], notFull("a\\b")[1]);
        row("the program directory", "<program>", "", suite.arg("<program>"), {}, "", "<program>",
            "shown", suiteOld("<program>"));
        row("a folder that holds it", "<holder>", "", suite.arg("<holder>"), {}, "", "<holder>",
            "shown", suiteOld("<holder>"));
        row("the handheld's folder", "<handheld>", "", suite.arg("<handheld>"), {}, "",
            "<handheld>", "shown", suiteOld("<handheld>"));
        row("a link into the handheld, and up", "hh link/..", "", suite.arg("<start>/hh link/.."),
            {}, "", "<start>/hh link/..", "shown", suiteOld("<start>/hh link/.."));
    }
    void profileDirectories() {
        QFETCH(QString, entered);
        QFETCH(QString, stored);
        QFETCH(QString, created);
        QFETCH(QStringList, viewed);
        QFETCH(QString, tool);
        QFETCH(QString, old);
        QFETCH(QString, oldView);
        QFETCH(QString, oldStatus);
        const QString batchFile = programDir + "/$tmpbrv$.cmd";
        Store({{"BackUpProfile", "Old", Placed(old)},
               {"BackUp", "DefaultProfile", "Old"},
               {"General", "COMPORT", "COM2"}});
        QDir::setCurrent(files.filePath("start"));
        StartBrevo();

        // As an older settings file holds it: neither View nor a transfer takes another folder.
        Click(Form1->BitBtn7);
        QCOMPARE(Form3->isVisible() ? QString("shown") : Status(), Placed(oldView));
        Form3->close();
        Click(Form1->CompleteButton);
        QCOMPARE(Status(), Placed(oldStatus));
        QVERIFY(!QFile::exists(batchFile)); // nothing written, so nothing to run

        // Entered in the add-profile window.
        Click(Form1->BitBtn6);
        Type(Form2->NewProfileName, "P");
        Type(Form2->NewProfilePath, Placed(entered));
        Click(Form2->BitBtn2);
        QCOMPARE(Status(), Placed(created));
        QCOMPARE(Stored("BackUpProfile", "P").toQString(),
                 stored.isEmpty() ? "<none>" : Placed(stored));
        if (stored.isEmpty()) return;
        Click(Form1->BitBtn7);
        QCOMPARE(Form3->PrcList->FileNames(), viewed);
        Form3->close();
        Click(Form1->CompleteButton);
        QCOMPARE(Status(), " Starting complete backup to \"" + Placed(stored) + "\".");
        QVERIFY2(Seen().contains("pilot-xfer.exe COM2 -b " + Placed(tool).toUtf8() + "\r\n"),
                 Seen().constData());
    }

    // ---- the add-profile window ------------------------------------------------------------

    void createRefusesAnEmptyField_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("no name") << ""
                                 << "/save";
        QTest::newRow("no path") << "Daily"
                                 << "";
        QTest::newRow("neither") << ""
                                 << "";
    }
    void createRefusesAnEmptyField() {
        QFETCH(QString, name);
        QFETCH(QString, path);
        StartWithProfiles();
        Click(Form1->BitBtn6);
        QVERIFY(Form2->isVisible());
        Type(Form2->NewProfileName, name);
        Type(Form2->NewProfilePath, path);
        const QString status = Status();
        Click(Form2->BitBtn2);
        QCOMPARE(beeps, (Beeps{{400, 50}, {200, 50}}));
        QVERIFY(Form2->isVisible());
        QCOMPARE(Status(), status);
        QCOMPARE(Form1->BackUpProfile->Items().Count(), 2);
        QCOMPARE(Form2->NewProfilePath->Text().toQString(), path);
    }

    void createStoresSelectsAndCloses_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("a new profile") << "Monthly" << QStringList{"Daily", "Weekly", "Monthly"};
        QTest::newRow("a name already there") << "Daily" << QStringList{"Daily", "Weekly", "Daily"};
        QTest::newRow("blanks only") << "  " << QStringList{"Daily", "Weekly", "  "};
    }
    void createStoresSelectsAndCloses() {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        StartWithProfiles();
        Click(Form1->BitBtn6);
        Type(Form2->NewProfileName, name);
        Type(Form2->NewProfilePath, "/save/daily");
        Click(Form2->BitBtn2);
        QCOMPARE(beeps, (Beeps{{600, 100}, {1000, 150}}));
        QVERIFY(!Form2->isVisible());
        QVERIFY(!Form2->HasSettingsFile());
        QCOMPARE(Stored("BackUpProfile", name), ShortString("/save/daily"));
        QCOMPARE(Items(Form1->BackUpProfile->Items()), items);
        QCOMPARE(Form1->BackUpProfile->SelText().toQString(), name);
        QCOMPARE(Status(), " Profile \"" + name + "\" created and selected.");
        // The main window acts on the new profile at once, through its own settings object.
        Click(Form1->BitBtn7);
        QCOMPARE(ViewDir, ShortString("/save/daily"));
        // Shown again, the window starts empty.
        Click(Form1->BitBtn6);
        QCOMPARE(Form2->NewProfileName->Text(), ShortString());
        QCOMPARE(Form2->NewProfilePath->Text(), ShortString());
    }

    void createRefusesWhatWouldBeStoredAsAnotherName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("status");
        const QString notStored = " Profile not created: the name or the path holds a character "
                                  "that cannot be stored, or is longer than 254 characters.";
        const QString control = " Profile not created: the %1 holds a tab, a line break or "
                                "another control character.";
        QTest::newRow("euro sign in the name") << QStringLiteral("€uro") << "/save" << notStored;
        QTest::newRow("euro sign in the path") << "Daily" << QStringLiteral("/€") << notStored;
        QTest::newRow("path cut when read back") << "Daily"
                                                 << "/" + QString(254, 'p') << notStored;
        QTest::newRow("backslash in the name")
            << "a\\b"
            << "/save"
            << " Profile not created: the name \"a\\b\" holds a backslash.";
        QTest::newRow("tab in the name") << "a\tb"
                                         << "/save" << control.arg("name");
        QTest::newRow("line break in the path") << "Daily"
                                                << "/save\nx" << control.arg("path");
    }
    void createRefusesWhatWouldBeStoredAsAnotherName() {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QFETCH(QString, status);
        StartWithProfiles();
        Click(Form1->BitBtn6);
        const ShortString before = Stored("BackUpProfile", name);
        Paste(Form2->NewProfileName, name);
        Paste(Form2->NewProfilePath, path);
        QCOMPARE(Form2->NewProfileName->ShownText() + Form2->NewProfilePath->ShownText(),
                 name + path);
        Click(Form2->BitBtn2);
        QCOMPARE(beeps, (Beeps{{400, 50}, {200, 50}}));
        QVERIFY(Form2->isVisible());
        QCOMPARE(Status(), status);
        QCOMPARE(Form1->BackUpProfile->Items().Count(), 2);
        QCOMPARE(Stored("BackUpProfile", name), before);
    }

    // The settings file has no room for the profile: the write error is reported, nothing else
    // changes and the window stays open with its settings object, so Create can be tried again.
    void aFailedCreateKeepsTheWindow() {
        StartWithProfiles();
        const QString status = Status();
        Click(Form1->BitBtn6);
        Type(Form2->NewProfileName, "Monthly");
        Type(Form2->NewProfilePath, "/m");
        {
            const NoRoomForFiles full;
            Click(Form2->BitBtn2);
        }
        expectedBoxes = {"Critical Error: Write Error."};
        QCOMPARE(errorBoxes.size(), 1);
        QVERIFY(Form2->isVisible());
        QVERIFY(Form2->HasSettingsFile());
        QVERIFY(beeps.isEmpty());
        QCOMPARE(Status(), status);
        QCOMPARE(Form1->BackUpProfile->Items().Count(), 2);
        QCOMPARE(Stored("BackUpProfile", "Monthly"), ShortString("<none>"));
        Click(Form2->BitBtn2);
        QVERIFY(!Form2->isVisible());
        QCOMPARE(Stored("BackUpProfile", "Monthly"), ShortString("/m"));
    }

    void cancelAndFrameCloseStoreNothing_data() {
        QTest::addColumn<bool>("byFrame");
        QTest::newRow("cancel button") << false;
        QTest::newRow("frame") << true;
    }
    void cancelAndFrameCloseStoreNothing() {
        QFETCH(bool, byFrame);
        StartWithProfiles();
        const QString status = Status();
        Click(Form1->BitBtn6);
        QVERIFY(Form2->HasSettingsFile());
        Type(Form2->NewProfileName, "Monthly");
        Type(Form2->NewProfilePath, "/m");
        // Create pressed again while the window is open keeps what was typed.
        Click(Form1->BitBtn6);
        QCOMPARE(Form2->NewProfileName->Text(), ShortString("Monthly"));
        if (byFrame)
            Form2->close();
        else
            Click(Form2->BitBtn3);
        QVERIFY(!Form2->isVisible());
        QVERIFY(!Form2->HasSettingsFile());
        QVERIFY(beeps.isEmpty());
        QCOMPARE(Status(), status);
        QCOMPARE(Stored("BackUpProfile", "Monthly"), ShortString("<none>"));
        QCOMPARE(Form1->BackUpProfile->Items().Count(), 2);
        Click(Form1->BitBtn6);
        QCOMPARE(Form2->NewProfileName->Text(), ShortString());
    }

    void anAddWindowWithoutSettingsFileIsNotShown() {
        StartWithProfiles();
        // The file is replaced by something that cannot be opened; the main window keeps its own.
        QFile::remove(IniPath());
        QDir(programDir).mkdir("VNDL.INI");
        Click(Form1->BitBtn6);
        expectedBoxes = {"Critical Error: Cannot open ini-file."};
        QCOMPARE(errorBoxes.size(), 1);
        QVERIFY(!Form2->isVisible());
        QVERIFY(!Form2->HasSettingsFile());
        QVERIFY(!app->HaltCode());
        // Create, cancel and a close have no settings object to act on, and do no harm.
        Click(Form2->BitBtn2);
        Click(Form2->BitBtn3);
        Form2->close();
        QVERIFY(!Form2->HasSettingsFile());
        // Once the file can be opened again, the window comes up as usual.
        QDir(programDir).rmdir("VNDL.INI");
        Click(Form1->BitBtn6);
        QVERIFY(Form2->isVisible());
        QVERIFY(Form2->HasSettingsFile());
    }

    void selectPathTakesTheConfirmedDirectory() {
        StartWithProfiles();
        Click(Form1->BitBtn6);
        Type(Form2->NewProfilePath, "/typed");
        // Cancelled: the field keeps its text.
        QTimer::singleShot(0, [] {
            QWidget* modal = nullptr;
            QTRY_VERIFY((modal = QApplication::activeModalWidget()) != nullptr);
            static_cast<QDialog*>(modal)->reject();
        });
        Click(Form2->BitBtn1);
        QCOMPARE(Form2->NewProfilePath->Text(), ShortString("/typed"));
        // Confirmed: the field holds the directory.
        const QString chosen = files.filePath("weekly");
        QString okName;
        QRect placed;
        const auto confirm = [&](const QString& directory) {
            QTimer::singleShot(0, [&, directory] {
                QWidget* modal = nullptr;
                QTRY_VERIFY((modal = QApplication::activeModalWidget()) != nullptr);
                auto* dialog = static_cast<QFileDialog*>(modal);
                okName = dialog->labelText(QFileDialog::Accept);
                placed = QRect(dialog->frameGeometry().topLeft(), dialog->size());
                dialog->selectFile(directory);
                QMetaObject::invokeMethod(dialog, "accept");
            });
            Click(Form2->BitBtn1);
        };
        confirm(chosen);
        QCOMPARE(okName, QString("Select"));
        // Placed as its data say, from the desktop's lower-left corner: the frame at Left 0,
        // Bottom 218 and 332 high, around the class's client area of 440 x 300.
        const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(placed, QRect(desktop.left(), desktop.bottom() + 1 - 218 - 332, 440, 300));
        QCOMPARE(Form2->NewProfilePath->Text().toQString(), chosen);
        // A directory whose name holds a backslash is not taken; the field keeps its text.
        QDir(files.path()).mkdir("a\\b");
        confirm(files.filePath("a\\b"));
        QCOMPARE(Form2->NewProfilePath->Text().toQString(), chosen);
        QCOMPARE(Status(),
                 " Path not taken: the path \"" + files.filePath("a\\b") + "\" holds a backslash.");
    }
};

QTEST_MAIN(BrevoWindowTest)
#include "window_test.moc"
