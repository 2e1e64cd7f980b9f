// TStrings' list file reading and writing: line ends, entry length, atomic replacement, errors.

#include "Strings.h"
#include "Errors.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using Lines = QList<QByteArray>;

namespace {

// Copies each entry's bytes, in index order, into a QByteArray list so that QCOMPARE can compare
// them and print them on a mismatch. It reads through Get, so an entry counts only if Get accepts
// its index.
Lines Entries(const TStrings& list) {
    Lines entries;
    for (int i = 0; i < list.Count(); ++i)
        entries << QByteArray::fromStdString(list.Get(i).bytes());
    return entries;
}

// Wraps a Qt path in the ShortString that the list's file methods take.
ShortString Name(const QString& path) {
    return ShortString(path);
}

} // namespace

class StringsTest : public QObject {
    Q_OBJECT

private slots:
    void loadSplitsLines_data();
    void loadSplitsLines();
    void loadReplacesEntriesAndTakesProgramPaths();
    void loadMissingFileRaises();
    void saveWritesCrLfLines_data();
    void saveWritesCrLfLines();
    void saveReplacesWholeFile();
    void saveFailureRaisesAndKeepsOldFile_data();
    void saveFailureRaisesAndKeepsOldFile();
    void indexOutOfRangeRaises_data();
    void indexOutOfRangeRaises();
};

// Each row pairs a file's bytes with the entries a load must give. A CR LF pair is one line end,
// but other orders are not. "a\r\r\n" gives "a", ended by the lone CR, and then an empty entry
// ended by CR LF. "a\n\rb" gives "a", an empty entry ended by the CR, and then "b".
void StringsTest::loadSplitsLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Lines>("entries");
    const QByteArray x255(255, 'x');
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << Lines{"a", "b"};
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << Lines{"a", "b"};
    QTest::newRow("lone LF") << QByteArray("a\nb\n") << Lines{"a", "b"};
    QTest::newRow("mixed ends") << QByteArray("a\r\nb\rc\nd") << Lines{"a", "b", "c", "d"};
    QTest::newRow("last line without end") << QByteArray("a\r\nb") << Lines{"a", "b"};
    // The 0x1A byte ends the line as a line end does and is not kept in the entry.
    QTest::newRow("Ctrl-Z ends a line, skipped") << QByteArray("a\x1a"
                                                               "b\r\n")
                                                 << Lines{"a", "b"};
    // After a closing 0x1A, no empty entry follows: "a\x1a" gives the single entry "a".
    QTest::newRow("Ctrl-Z alone at the end") << QByteArray("a\x1a") << Lines{"a"};
    // Four line ends give four entries. The empty rest after the last end adds no fifth one.
    QTest::newRow("empty lines") << QByteArray("\r\n\r\na\r\n\r\n") << Lines{"", "", "a", ""};
    QTest::newRow("CR then CR LF") << QByteArray("a\r\r\n") << Lines{"a", ""};
    QTest::newRow("LF then CR") << QByteArray("a\n\rb") << Lines{"a", "", "b"};
    QTest::newRow("empty file") << QByteArray() << Lines{};
    QTest::newRow("code page 850 bytes kept") << QByteArray("\x81"
                                                            "ber \x84\r\n")
                                              << Lines{QByteArray("\x81"
                                                                  "ber \x84")};
    QTest::newRow("255 bytes") << x255 + "\r\n" << Lines{x255};
    // An entry holds at most 255 bytes, so a longer line goes on into the next entry. Here 300
    // bytes split as 255 + 45, and then the unended "z" is a third entry.
    QTest::newRow("over 255 bytes split, nothing lost")
        << QByteArray(300, 'y') + "\r\nz" << Lines{QByteArray(255, 'y'), QByteArray(45, 'y'), "z"};
    // With no line end at all, 510 bytes give exactly two full entries and no empty third one.
    QTest::newRow("510 bytes") << x255 + x255 << Lines{x255, x255};
}

// Each row writes its bytes to a file in its own temporary folder, which is removed when dir goes
// out of scope.
void StringsTest::loadSplitsLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(Lines, entries);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kantil.palm"));
    WriteBytes(path, bytes);
    TStringList list;
    list.LoadFromFile(Name(path));
    QCOMPARE(Entries(list), entries);
}

// A load replaces the entries, so "old" is gone. The name contains a blank, and a backslash is
// passed in front of it.
void StringsTest::loadReplacesEntriesAndTakesProgramPaths() {
    QTemporaryDir dir;
    WriteBytes(dir.filePath(QStringLiteral("list file")), "new\r\n");
    TStringList list;
    list.Add("old");
    // The programs' own path style: a backslash separates too.
    list.LoadFromFile(Name(dir.path() + QStringLiteral("\\list file")));
    QCOMPARE(Entries(list), Lines{"new"});
}

// If the file cannot be opened, EFOpenError is raised and the earlier entry "kept" stays, so the
// list is changed only after the open succeeds.
void StringsTest::loadMissingFileRaises() {
    QTemporaryDir dir;
    TStringList list;
    list.Add("kept");
    QVERIFY_THROWS_EXCEPTION(EFOpenError, list.LoadFromFile(Name(dir.filePath("none"))));
    QCOMPARE(Entries(list), Lines{"kept"});
}

// Every entry, the last one too, is written with CR LF after it. An empty list writes a file of 0
// bytes. Bytes with the high bit set must come out unchanged.
void StringsTest::saveWritesCrLfLines_data() {
    QTest::addColumn<Lines>("entries");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty list, 0 bytes") << Lines{} << QByteArray();
    QTest::newRow("one entry") << Lines{"a"} << QByteArray("a\r\n");
    QTest::newRow("empty entries") << Lines{"", "b", ""} << QByteArray("\r\nb\r\n\r\n");
    QTest::newRow("code page 850 bytes")
        << Lines{QByteArray("gel\x94scht")} << QByteArray("gel\x94scht\r\n");
    QTest::newRow("255 bytes") << Lines{QByteArray(255, 'p')} << QByteArray(255, 'p') + "\r\n";
}

void StringsTest::saveWritesCrLfLines() {
    QFETCH(Lines, entries);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kantil.palm"));
    TStringList list;
    for (const QByteArray& entry : entries)
        list.Add(ShortString::fromCp850(std::string_view(entry.constData(), entry.size())));
    list.SaveToFile(Name(path));
    QCOMPARE(ReadBytes(path), bytes);
    TStringList again; // what was written reads back the same
    again.LoadFromFile(Name(path));
    QCOMPARE(Entries(again), entries);
}

// A longer file of 1000 bytes must be cut down to the 3 new bytes, not overwritten in place.
// Afterwards the folder holds only that one file, so a save leaves no other file behind.
void StringsTest::saveReplacesWholeFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kantil.palm"));
    WriteBytes(path, QByteArray(1000, 'o'));
    TStringList list;
    list.Add("x");
    list.SaveToFile(Name(path));
    QCOMPARE(ReadBytes(path), QByteArray("x\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"kantil.palm"}));
}

// Each row names the target inside the test folder and the system's error text expected at the end
// of the message. "folder" exists as a directory, and "readonly.palm" is made mode 0444 below.
void StringsTest::saveFailureRaisesAndKeepsOldFile_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder missing") << "missing/kantil.palm"
                                    << "No such file or directory";
    QTest::newRow("a folder of that name") << "folder"
                                           << "Is a directory";
    // Also for root, whom the system would let write.
    QTest::newRow("owner-write bit off") << "readonly.palm"
                                         << "Permission denied";
    QTest::newRow("file too large") << "kantil.palm"
                                    << "File too large";
}

void StringsTest::saveFailureRaisesAndKeepsOldFile() {
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("folder"));
    // All three old files are made in every row, so each row can check that none of them changed.
    WriteBytes(dir.filePath(QStringLiteral("folder/inside")), "old");
    WriteBytes(dir.filePath(QStringLiteral("kantil.palm")), "old");
    WriteBytes(dir.filePath(QStringLiteral("readonly.palm")), "old");
    QFile::setPermissions(dir.filePath(QStringLiteral("readonly.palm")),
                          QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // Hidden files are listed too, so a hidden file left behind by a failed save would make the
    // later comparison fail.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    const QString path = dir.filePath(target);
    TStringList list;
    list.Add("x");

    // A file may grow to no more than a few bytes while the list is saved.
    const bool limited = reason == QStringLiteral("File too large");
    // The current limits are kept so that they can be put back after the save.
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    // Going past RLIMIT_FSIZE sends SIGXFSZ, which by default ends the process. While the signal
    // is ignored, the write fails with EFBIG, "File too large", instead.
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    if (limited) {
        // The soft limit is 2 bytes and the hard one is unchanged. "x\r\n" is 3 bytes, so the save
        // cannot complete.
        const rlimit small{2, unlimited.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    QString message;
    try {
        // The programs' own path style: a backslash separates too.
        list.SaveToFile(Name(dir.path() + u'\\' + target));
    } catch (const EFCreateError& error) {
        // If no EFCreateError is raised, message stays empty and the comparison below fails on it.
        // Other exception types pass through uncaught.
        message = QString::fromUtf8(error.what());
    }
    // The limit and the signal are restored before any QCOMPARE, because a failing QCOMPARE
    // returns at once and would leave them in force for later tests.
    setrlimit(RLIMIT_FSIZE, &unlimited);
    std::signal(SIGXFSZ, oldSignal);

    // The expected path is the slash form from dir.filePath, although the save was given a
    // backslash, so the message must report the path with its separators converted.
    QCOMPARE(message, QStringLiteral("Cannot create file ") + path + QStringLiteral(": ") + reason);
    QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("folder/inside"))), QByteArray("old"));
    QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("kantil.palm"))), QByteArray("old"));
    QCOMPARE(ReadBytes(dir.filePath(QStringLiteral("readonly.palm"))), QByteArray("old"));
    struct stat st {};
    QCOMPARE(stat(QFile::encodeName(dir.filePath(QStringLiteral("readonly.palm"))), &st), 0);
    // The permission bits set above, r--r--r--, must still be in place after the failed save.
    QCOMPARE(st.st_mode & 07777, 0444u);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), before);
}

// The list has two entries, so the valid indices are 0 and 1. Both -1 and the count itself are out
// of range.
void StringsTest::indexOutOfRangeRaises_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("negative") << -1;
    QTest::newRow("count") << 2;
    QTest::newRow("beyond") << 7;
}

void StringsTest::indexOutOfRangeRaises() {
    QFETCH(int, index);
    TStringList list;
    list.Add("a");
    list.Add("b");
    QVERIFY_THROWS_EXCEPTION(EListError, list.Get(index));
    QVERIFY_THROWS_EXCEPTION(EListError, list.Delete(index));
    // Both calls raise EListError, and the failed Delete removes nothing: the count is still 2.
    QCOMPARE(list.Count(), 2);
}

QTEST_GUILESS_MAIN(StringsTest)
#include "StringsTest.moc"
