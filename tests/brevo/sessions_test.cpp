// Two transfers pressed one after the other in Brevo's window, each session started through the
// real vndl-cmd in a terminal that is slow to start: each session runs the transfer it was
// started for, whatever the later press wrote to the batch file's name meanwhile.

#include "BackupBatch.h"
#include "CommandLine.h"
#include "Halt.h"
#include "IniFiles.h"
#include "ProgramInfo.h"
#include "TestSupport.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// A terminal emulator that takes xterm's "-T title -e program argument" and is slow to start:
// it runs the session only once the test lets it, by the file "<terminal>.go".
const char* SlowTerminal = R"(#!/bin/sh
shift 3
touch "$0.arrived.$$"
while [ ! -e "$0.go" ]; do sleep 0.02; done
exec "$@"
)";

// The handheld tool in the program directory: records the arguments of each run, one line each.
const char* RecordingTool = R"(#!/bin/sh
echo "$*" >> "$0.runs"
)";

void Click(TControl* control) {
    QTest::mouseClick(control->widget(), Qt::LeftButton, {}, control->widget()->rect().center());
}

QStringList Lines(const QString& path) {
    QStringList lines = QString::fromUtf8(ReadBytes(path)).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

} // namespace

class BrevoSessionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TApplication> app;
    QTemporaryDir files;
    QString programDir;

    QString Terminal() const { return files.filePath("slow-terminal.sh"); }
    QString Tool() const { return programDir + "/pilot-xfer"; }
    int Arrived() const {
        return QDir(files.path()).entryList({"slow-terminal.sh.arrived.*"}, QDir::Files).size();
    }

private slots:
    void initTestCase() {
        SetHaltHook([](int code) { throw ProgramHalt{code}; });
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(0);
        programDir = QCoreApplication::applicationDirPath();
        WriteBytes(Terminal(), SlowTerminal);
        QFile::setPermissions(Terminal(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        WriteBytes(Tool(), RecordingTool);
        QFile::setPermissions(Tool(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("COMSPEC", VNDL_CMD_PATH);
        qputenv("VNDL_TERMINAL", Terminal().toUtf8());
        qputenv("LC_ALL", "C.UTF-8");
    }

    void cleanupTestCase() {
        app.reset(); // its sessions end with it
        for (const char* name : {"pilot-xfer", "pilot-xfer.runs", "VNDL.INI", "$tmpbrv$.cmd"})
            QFile::remove(programDir + "/" + name);
    }

    void eachSessionRunsTheTransferItWasStartedFor_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("Syncronize, then Restore") << "SyncButton"
                                                  << "RestoreButton";
        QTest::newRow("Restore, then Syncronize") << "RestoreButton"
                                                  << "SyncButton";
    }
    void eachSessionRunsTheTransferItWasStartedFor() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFile::remove(programDir + "/VNDL.INI");
        QFile::remove(Tool() + ".runs");
        QFile::remove(Terminal() + ".go");
        for (const QString& name :
             QDir(files.path()).entryList({"slow-terminal.sh.arrived.*"}, QDir::Files))
            QFile::remove(files.filePath(name));
        const QString backup = files.filePath("daily");
        QVERIFY(QDir().mkpath(backup));
        {
            TIniFile ini{ShortString(programDir + "/VNDL.INI")};
            ini.WriteString("BackUpProfile", "Daily", ShortString(backup));
            ini.WriteString("BackUp", "DefaultProfile", "Daily");
            ini.WriteString("General", "COMPORT", "COM2");
            ini.WriteString("BackUp", "PauseAfterTransfer", "0");
        }
        app = std::make_unique<TApplication>();
        char name[] = "brevo";
        char* argv[] = {name};
        InitProgramArguments(1, argv);
        app->CreateForm(Form1);
        app->CreateForm(Form2);
        app->CreateForm(Form3);
        app->Start();
        QVERIFY(Form1 && Form1->isVisible());
        const auto ended = qScopeGuard([this] { app.reset(); });

        // The first session has started its terminal, which has not run it yet, when the second
        // press writes the batch file anew.
        Click(Form1->findChild<TBitBtn*>(first));
        QTRY_COMPARE_WITH_TIMEOUT(Arrived(), 1, 30000);
        Click(Form1->findChild<TBitBtn*>(second));
        QTRY_COMPARE_WITH_TIMEOUT(Arrived(), 2, 30000);
        WriteBytes(Terminal() + ".go", "");

        QTRY_COMPARE_WITH_TIMEOUT(Lines(Tool() + ".runs").size(), 2, 30000);
        QCOMPARE(Lines(Tool() + ".runs"), QStringList({"COM2 -r " + backup, "COM2 -s " + backup}));
    }
};

QTEST_MAIN(BrevoSessionsTest)
#include "sessions_test.moc"
