// The information window, built from its form data and driven as a user would. The program
// directory is the one this test binary sits in (a folder of its own): the window reads
// "VNDL.INI" there and its retrievals write their files there. COMSPEC names a stand-in
// command processor that writes the tool's output file.

#include "FixedColours.h"
#include "Halt.h"
#include "InfoBatch.h"
#include "IniFiles.h"
#include "Unit1.h"
#include "WindowChecks.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <initializer_list>
#include <memory>

namespace {

QString ProgramFile(const QString& name) {
    return QCoreApplication::applicationDirPath() + "/" + name;
}

QByteArray ReadBytes(const QString& name) {
    QFile file(ProgramFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& name, const QByteArray& bytes) {
    QFile file(ProgramFile(name));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QList<QByteArray> BatchLines() {
    return ReadBytes("$tmpgd$.cmd").split('\n');
}

int Starts() {
    return static_cast<int>(ReadBytes("starts.log").count('\n'));
}

const QByteArray SampleOutput =
    " Card #0 has 1343484 bytes of ROM, and 2097152 bytes of RAM (1001026 of that is free)\r\n"
    " It is called 'PalmCard', and was made by 'Palm Computing'.\r\n"
    "Pilot user Demo Handheld\r\n"
    "UserID 4711 \r\n";
const QStringList SampleCaptions = {"1343484",        "2097152 ",      "1001026", "PalmCard",
                                    "Palm Computing", "Demo Handheld", "4711 "};
const QStringList EmptyCaptions = {"", "", "", "", "", "", ""};

// Waits, without serving this program's events, until the process has ended (gone or a zombie);
// false when it still runs after a minute.
bool SessionOver(int pid) {
    QDeadlineTimer ceiling(60000);
    while (!ceiling.hasExpired()) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return true;
        const QByteArray fields = stat.readAll();
        if (fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z") return true;
        QThread::msleep(10);
    }
    return false;
}

} // namespace

class GaldurWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TApplication> app;
    QStringList errorBoxes;

    void StartWindow() {
        app = std::make_unique<TApplication>();
        app->SetErrorBoxHook([this](const QString& title, const QString& text) {
            errorBoxes << title + ": " + text;
            return false;
        });
        app->CreateForm(Form1);
        app->Start();
    }

    // The seven value labels, in the order of the values.
    QStringList ValueCaptions() const {
        QStringList captions;
        for (TLabel* label : {Form1->rommem, Form1->rammem, Form1->freemem, Form1->memcard,
                              Form1->manufakturer, Form1->username, Form1->userid})
            captions << label->Caption().toQString();
        return captions;
    }

    static void Press(TBitBtn* button) { QTest::mouseClick(button->widget(), Qt::LeftButton); }

    // Null values are not stored.
    static void StoreSettings(const QString& port, const QString& speed) {
        TIniFile ini(ShortString(ProgramFile("VNDL.INI")));
        if (!port.isNull()) ini.WriteString("General", "COMPORT", ShortString(port));
        if (!speed.isNull()) ini.WriteString("General", "COMSPEED", ShortString(speed));
    }

private slots:
    void initTestCase() {
        SetHaltHook([](int code) { throw ProgramHalt{code}; });
        // The stand-in command processor: counts its starts, leaves its process id in
        // "session.pid", waits while "hold" exists, then
        // writes the tool's output from "tool-output" as the batch file's redirection would.
        const QString script = QStringLiteral("#!/bin/sh\n"
                                              "cd '%1'\n"
                                              "echo \"$1\" >> starts.log\n"
                                              "echo $$ > session.pid\n"
                                              "while [ -e hold ]; do sleep 0.05; done\n"
                                              "cp tool-output '$getgd$.tmp'\n");
        WriteBytes("comspec-stand-in.sh",
                   script.arg(QCoreApplication::applicationDirPath()).toUtf8());
        QFile::setPermissions(ProgramFile("comspec-stand-in.sh"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("COMSPEC", ProgramFile("comspec-stand-in.sh").toUtf8());
    }

    void init() {
        // A halt recorded outside any event loop leaves Qt's quit request standing, and every
        // later event loop (a retrieval's wait too) would end at once; a run of the
        // application's loop clears it.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        for (const char* name :
             {"VNDL.INI", "$tmpgd$.cmd", "$getgd$.tmp", "starts.log", "session.pid", "hold"})
            QFile::remove(ProgramFile(name));
        WriteBytes("tool-output", SampleOutput);
        errorBoxes.clear();
        for (ShortString* value : {&InfoRom, &InfoRam, &InfoFree, &InfoMemCard, &InfoManufacturer,
                                   &InfoUserName, &InfoUserId})
            *value = {};
    }

    void cleanup() { app.reset(); }

    void firstShownWithFixedCaptionsAndEmptyValues() {
        StartWindow();

        QVERIFY(Form1->isVisible());
        QCOMPARE(Form1->windowTitle(), QString("Galdur"));
        QCOMPARE(ValueCaptions(), EmptyCaptions);
        QStringList fixed;
        for (TControl* c : std::initializer_list<TControl*>{
                 Form1->GroupBox1, Form1->GroupBox2, Form1->GroupBox3, Form1->Label1, Form1->Label2,
                 Form1->Label3, Form1->Label4, Form1->Label5, Form1->Label6, Form1->Label7,
                 Form1->getinfobutton, Form1->closebutton})
            fixed << c->Caption().toQString();
        QCOMPARE(fixed, QStringList({"Memory", "User", "Hardware", "ROM:", "RAM:", "Free:", "Name:",
                                     "ID:", "Memcard:", "Manu.:", "Get Pilot Info", "Close"}));
        QVERIFY(Form1->Label8->Caption().toQString().startsWith("Galdur/2, v1.0, "));
        QVERIFY(errorBoxes.isEmpty());
    }

    // Every control takes, and draws in, the rectangle of its bounds; an empty value label says
    // nothing to a screen reader, a filled one its value.
    void controlsFillTheirBoundsAndSayTheirCaptions() {
        StartWindow();
        QCOMPARE(ControlsOffTheirBounds(Form1), QStringList());
        const auto heard = [](TControl* control) {
            return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
        };
        for (TLabel* label : {Form1->rommem, Form1->rammem, Form1->freemem, Form1->memcard,
                              Form1->manufakturer, Form1->username, Form1->userid})
            QCOMPARE(heard(label), QString());
        QCOMPARE(heard(Form1->Label3), QStringLiteral("Free:"));
        Press(Form1->getinfobutton);
        QTRY_COMPARE(heard(Form1->freemem), QStringLiteral("1001026"));
    }

    // Every background and text colour of the window is the desktop's: none that the form data
    // fix.
    void noFixedBackgrounds() {
        StartWindow();
        const QStringList faults = FixedColourFaults("Galdur", {Form1});
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QChar('\n'))));
    }

    void setupReadsPortAndSpeed_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("port"); // null: key not stored
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QByteArray>("rateLine");
        QTest::addColumn<QByteArray>("callLine");
        QTest::newRow("no settings file")
            << false << QString() << QString() << QByteArray("SET PILOTRATE=57600")
            << QByteArray("install-user.exe COM1 > $getgd$.tmp");
        QTest::newRow("no keys") << true << QString() << QString()
                                 << QByteArray("SET PILOTRATE=57600")
                                 << QByteArray("install-user.exe COM1 > $getgd$.tmp");
        QTest::newRow("stored port and high speed")
            << true << "COM2"
            << "115200" << QByteArray("SET PILOTRATE=H115200")
            << QByteArray("install-user.exe COM2 > $getgd$.tmp");
        QTest::newRow("unusual values unchanged")
            << true << "/dev/ttyUSB0"
            << "fast" << QByteArray("SET PILOTRATE=fast")
            << QByteArray("install-user.exe /dev/ttyUSB0 > $getgd$.tmp");
        QTest::newRow("stored empty values")
            << true << ""
            << "" << QByteArray("SET PILOTRATE=") << QByteArray("install-user.exe  > $getgd$.tmp");
    }

    void setupReadsPortAndSpeed() {
        QFETCH(bool, fileExists);
        QFETCH(QString, port);
        QFETCH(QString, speed);
        QFETCH(QByteArray, rateLine);
        QFETCH(QByteArray, callLine);
        if (fileExists) StoreSettings(port, speed);

        StartWindow();
        Press(Form1->getinfobutton);

        const QList<QByteArray> lines = BatchLines();
        QCOMPARE(lines.size(), 10);
        QCOMPARE(lines[2], rateLine + "\r");
        QCOMPARE(lines[7], callLine + "\r");
        QCOMPARE(PortSetting.toQString(), port.isNull() ? QString("COM1") : port);
        QCOMPARE(SpeedSetting.toQString(), speed.isNull() ? QString("57600") : speed);
    }

    void retrievalReplacesAllCaptions_data() {
        QTest::addColumn<QByteArray>("secondOutput");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("other values")
            << QByteArray(" Card #1 has 2000000 bytes of ROM, and 8388608 bytes of RAM (512 of "
                          "that is free)\r\n It is called 'Other', and was made by 'Maker'.\r\n"
                          "Pilot user Test\r\nUserID 1\r\n")
            << QStringList{"2000000", "8388608 ", "512", "Other", "Maker", "Test", "1"};
        QTest::newRow("all values empty") << QByteArray("") << EmptyCaptions;
        QTest::newRow("only the user lines")
            << QByteArray("\r\n\r\nPilot user Test\r\nUserID 1\r\n")
            << QStringList{"", "", "", "", "", "Test", "1"};
    }

    void retrievalReplacesAllCaptions() {
        QFETCH(QByteArray, secondOutput);
        QFETCH(QStringList, expected);
        StartWindow();

        Press(Form1->getinfobutton);
        QCOMPARE(ValueCaptions(), SampleCaptions);
        WriteBytes("tool-output", secondOutput);
        Press(Form1->getinfobutton);

        QCOMPARE(ValueCaptions(), expected);
        QCOMPARE(Starts(), 2);
        QVERIFY(errorBoxes.isEmpty());
    }

    void secondPressWhileWaitingIsIgnored() {
        StartWindow();
        WriteBytes("hold", "");
        int startsDuringWait = -1;
        QStringList captionsDuringWait;
        QTimer::singleShot(300, [&] {
            Press(Form1->getinfobutton); // inside the first retrieval's wait
            QTest::qWait(200);
            startsDuringWait = Starts();
            captionsDuringWait = ValueCaptions();
            QFile::remove(ProgramFile("hold"));
        });

        Press(Form1->getinfobutton);

        QCOMPARE(startsDuringWait, 1);
        QCOMPARE(captionsDuringWait, EmptyCaptions);
        QCOMPARE(ValueCaptions(), SampleCaptions);
        QVERIFY2(errorBoxes.isEmpty(), qPrintable(errorBoxes.join('\n')));

        // A later press starts a retrieval of its own.
        WriteBytes("tool-output", "");
        Press(Form1->getinfobutton);
        QCOMPARE(Starts(), 2);
        QCOMPARE(ValueCaptions(), EmptyCaptions);
    }

    // Close ends the program at once, idle or while a retrieval waits, also when the session
    // ends in the moment between the press and the program's return to its wait: nothing of
    // the retrieval is read or shown.
    void closeButtonEndsTheProgram_data() {
        QTest::addColumn<bool>("duringWait");
        QTest::addColumn<bool>("sessionEndsMeanwhile");
        QTest::newRow("idle") << false << false;
        QTest::newRow("while a retrieval waits") << true << false;
        QTest::newRow("as the session ends") << true << true;
    }

    void closeButtonEndsTheProgram() {
        QFETCH(bool, duringWait);
        QFETCH(bool, sessionEndsMeanwhile);
        StoreSettings("COM3", "38400");
        const QByteArray settingsBefore = ReadBytes("VNDL.INI");
        StartWindow();

        std::optional<int> haltCode;
        if (duringWait) {
            WriteBytes("hold", "");
            // Close is pressed once the session runs and waits for the handheld.
            QTimer poll;
            connect(&poll, &QTimer::timeout, [&] {
                if (!QFile::exists(ProgramFile("session.pid"))) return;
                poll.stop();
                Press(Form1->closebutton);
                haltCode = app->HaltCode();
                if (sessionEndsMeanwhile) {
                    QFile::remove(ProgramFile("hold"));
                    QVERIFY(SessionOver(ReadBytes("session.pid").trimmed().toInt()));
                }
            });
            poll.start(20);
            Press(Form1->getinfobutton);
        } else {
            Press(Form1->closebutton);
            haltCode = app->HaltCode();
        }
        QFile::remove(ProgramFile("hold"));

        QCOMPARE(haltCode, std::optional<int>(0));
        QCOMPARE(ReadBytes("VNDL.INI"), settingsBefore);
        QCOMPARE(ValueCaptions(), EmptyCaptions); // nothing was read or shown
        if (!sessionEndsMeanwhile) QVERIFY(!QFile::exists(ProgramFile("$getgd$.tmp")));
        QVERIFY(errorBoxes.isEmpty());
    }

    void closingThroughTheFrameWhileWaitingEndsAtOnce() {
        StartWindow();
        WriteBytes("hold", ""); // the session would wait for ever
        bool closed = false;
        QTimer::singleShot(300, [&] { closed = Form1->close(); });

        Press(Form1->getinfobutton);

        QVERIFY(closed);
        QCOMPARE(app->HaltCode(), std::optional<int>(0));
        QCOMPARE(ValueCaptions(), EmptyCaptions);
        QVERIFY(!QFile::exists(ProgramFile("$getgd$.tmp")));
        QVERIFY(errorBoxes.isEmpty());
    }

    void closingThroughTheFrameWhileIdleEndsTheLoop() {
        StoreSettings("COM3", "38400");
        const QByteArray settingsBefore = ReadBytes("VNDL.INI");
        StartWindow();

        QVERIFY(Form1->close());

        QVERIFY(app->Terminated());
        QCOMPARE(app->HaltCode(), std::optional<int>());
        QCOMPARE(ReadBytes("VNDL.INI"), settingsBefore);
        QVERIFY(errorBoxes.isEmpty());
    }

    void unsafeSettingsStartNothing_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("speed");
        QTest::newRow("port redirects") << "COM1 > x"
                                        << "57600";
        QTest::newRow("speed chains") << "COM1"
                                      << "57600 & x";
    }

    void unsafeSettingsStartNothing() {
        QFETCH(QString, port);
        QFETCH(QString, speed);
        StoreSettings(port, speed);
        StartWindow();

        Press(Form1->getinfobutton);

        QVERIFY(!QFile::exists(ProgramFile("$tmpgd$.cmd")));
        QCOMPARE(Starts(), 0);
        QCOMPARE(ValueCaptions(), EmptyCaptions);
        QVERIFY(errorBoxes.isEmpty());
    }

    // A start the run-time refuses is no retrieval: a box says that nothing was started and
    // why, the values shown stay those of the last retrieval, and an output file left from it
    // is not read again as if it were new.
    void refusedStartSaysSoAndKeepsTheValues_data() {
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("terminal not found")
            << QByteArray("VNDL_TERMINAL") << QByteArray("no-such-terminal")
            << "Nothing was started: the terminal \"no-such-terminal\" cannot be found or run.";
        QTest::newRow("command processor not found")
            << QByteArray("COMSPEC") << QByteArray("/no/such/cmd")
            << "Nothing was started: the command processor \"/no/such/cmd\" cannot be found or "
               "run.";
    }
    void refusedStartSaysSoAndKeepsTheValues() {
        QFETCH(QByteArray, variable);
        QFETCH(QByteArray, value);
        QFETCH(QString, message);
        StartWindow();
        Press(Form1->getinfobutton);
        QCOMPARE(ValueCaptions(), SampleCaptions);
        WriteBytes("$getgd$.tmp", "\r\n\r\nPilot user Stale\r\nUserID 0\r\n");
        const QByteArray before = qgetenv(variable.constData());
        const auto restore = qScopeGuard([&] { qputenv(variable.constData(), before); });
        qputenv(variable.constData(), value);

        QString shown;
        QString title;
        QTimer answer; // the user reads the box once it is up and presses OK
        connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                title = box->windowTitle();
                box->accept();
            }
        });
        answer.start(20);
        Press(Form1->getinfobutton);

        QCOMPARE(shown, message);
        QCOMPARE(title, QString("Galdur"));
        QCOMPARE(ValueCaptions(), SampleCaptions);
        QCOMPARE(Starts(), 1);
        QVERIFY(errorBoxes.isEmpty());
    }

    // A batch file that cannot be written is not started (its session would run the one left
    // from before): a box says so, and the values shown stay.
    void unwrittenBatchFileSaysSoAndKeepsTheValues() {
        StartWindow();
        Press(Form1->getinfobutton);
        QCOMPARE(ValueCaptions(), SampleCaptions);
        QFile::remove(ProgramFile("$tmpgd$.cmd"));
        QVERIFY(QDir().mkpath(ProgramFile("$tmpgd$.cmd"))); // a folder in the file's place
        const auto removed = qScopeGuard([] { QDir().rmdir(ProgramFile("$tmpgd$.cmd")); });

        QString shown;
        QTimer answer; // the user reads the box once it is up and presses OK
        connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        answer.start(20);
        Press(Form1->getinfobutton);

        QCOMPARE(shown, QString("Nothing was started: the batch file \"$tmpgd$.cmd\" cannot be "
                                "written in the program directory."));
        QCOMPARE(ValueCaptions(), SampleCaptions);
        QCOMPARE(Starts(), 1);
        QVERIFY(errorBoxes.isEmpty());
    }

    void versionLabelStaysAtTheLowerLeftCorner() {
        StartWindow();
        const QWidget* label = Form1->Label8;
        Form1->resize(Form1->width() + 120, Form1->height() + 80);
        QCoreApplication::processEvents();

        QCOMPARE(label->geometry().left(), 0);
        QCOMPARE(label->geometry().bottom() + 1, Form1->ClientRect().height());
        QVERIFY(label->isVisible());
    }

    void settingsFileThatCannotBeOpenedEndsTheStart() {
        QVERIFY(QDir().mkpath(ProgramFile("VNDL.INI"))); // a folder: no settings file opens

        StartWindow();

        QCOMPARE(errorBoxes.size(), 1);
        QVERIFY2(errorBoxes[0].startsWith("Critical Error: ") &&
                     errorBoxes[0].contains("Cannot open ini-file."),
                 qPrintable(errorBoxes[0]));
        QVERIFY(app->HaltCode().has_value());
        QVERIFY(!Form1 || !Form1->isVisible());
        QDir().rmdir(ProgramFile("VNDL.INI"));
    }
};

QTEST_MAIN(GaldurWindow)
#include "window_test.moc"
