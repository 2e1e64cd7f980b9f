// The backup program's controls as a user drives them: radio buttons that keep one of their
// group checked, the file list on a table of directories and masks, the combo box's clearing
// and picking, a control hidden by its data, and the directory dialog.

#include "brevoctl_TestForm.h"

#include "TChangeDirDialog.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// The comma expression runs RegisterClasses during static initialisation, so these classes are
// registered before any test reads the form.
const bool registered =
    (RegisterClasses<TBrevoCtlForm, TGroupBox, TRadioButton, TFileListBox, TComboBox, TLabel>(),
     true);

// Opening write-only creates an empty file, or empties an existing one. The file is closed when
// the QFile goes out of scope.
void Touch(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot create %s", qPrintable(path));
}

// Runs action on the modal dialog that opens next, once it is shown.
void OnNextModal(std::function<void(QWidget*)> action) {
    // The zero-delay timer runs once an event loop turns, which here is the modal loop that
    // Execute starts. QTRY_VERIFY polls until that modal widget is active.
    QTimer::singleShot(0, [action] {
        QWidget* modal = nullptr;
        QTRY_VERIFY((modal = QApplication::activeModalWidget()) != nullptr);
        action(modal);
    });
}

// The dialog's own confirm button, as a user presses it.
QPushButton* AcceptButton(QFileDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>();
    // Returns null when no QDialogButtonBox child is found.
    return box ? box->button(QDialogButtonBox::Open) : nullptr;
}

} // namespace

class TBrevoControlsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TApplication> app_;
    std::unique_ptr<TBrevoCtlForm> form_;
    QTemporaryDir dir_;

private slots:
    // The names mix the case of the extensions and include a hidden file and a file without a dot.
    // "folder.prc" is a directory that matches the masks by name, so the lists must leave out
    // folders by their kind.
    void initTestCase() {
        // One folder with what a backup directory may hold, and what the lists must leave out.
        for (const char* name : {"Memo.prc", "Notes.PDB", "Memo.pdb", "b.PRC", ".hidden.prc",
                                 "readme.txt", "noext", "nothing.nul"})
            Touch(dir_.filePath(name));
        QDir(dir_.path()).mkdir("OLD");
        QDir(dir_.path()).mkdir("folder.prc");
    }

    // A new application and form for each test, so the recorded clicks and picks and the checked
    // button start fresh.
    void init() {
        app_ = std::make_unique<TApplication>();
        form_ = std::make_unique<TBrevoCtlForm>();
        form_->ReadForm();
        form_->show();
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() {
        // The form is destroyed while its application still exists.
        form_.reset();
        app_.reset();
    }

    // ---- radio buttons ---------------------------------------------------------------------

    void radioClickChecksItAndUnchecksTheOthers_data() {
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<QStringList>("clicks");
        QTest::newRow("another one") << "Some" << QStringList{"Some -x-"};
        QTest::newRow("the checked one stays checked") << "All" << QStringList{"All x--"};
        QTest::newRow("a disabled one does nothing") << "Never" << QStringList{};
    }
    void radioClickChecksItAndUnchecksTheOthers() {
        QFETCH(QString, clicked);
        QFETCH(QStringList, clicks);
        auto* button = form_->findChild<TRadioButton*>(clicked);
        QTest::mouseClick(button->widget(), Qt::LeftButton, {}, button->widget()->rect().center());
        QCOMPARE(form_->radioClicks, clicks);
        // Adding the three checked states proves that exactly one button is checked after each
        // row.
        QCOMPARE(form_->All->Checked() + form_->Some->Checked() + form_->Never->Checked(), 1);
    }

    void radioSetByProgramRaisesNothing() {
        form_->Some->SetChecked(true);
        QVERIFY(form_->Some->Checked());
        QVERIFY(!form_->All->Checked());
        QVERIFY(form_->radioClicks.isEmpty());
    }

    // A screen reader presses a radio button through its toggle action.
    void radioPressableOnTheAccessibilityBus() {
        const QString action = QAccessibleActionInterface::toggleAction();
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(form_->Some->widget());
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::RadioButton);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Select:"));
        QVERIFY(face->actionInterface()->actionNames().contains(action));
        face->actionInterface()->doAction(action);
        // The action may reach the control through the event loop, so the comparison is retried
        // until it holds.
        QTRY_COMPARE(form_->radioClicks, QStringList{"Some -x-"});
        QVERIFY(face->state().checked);
    }

    // ---- file list -------------------------------------------------------------------------

    void fileListShowsMatchingPlainFiles_data() {
        // Expected names are in order regardless of case ("b.PRC" before "Memo.prc", "noext"
        // before "Notes.PDB"), and masks match regardless of case.
        QTest::addColumn<QString>("directory"); // "<dir>" stands for the test folder
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QStringList>("names");
        const QStringList prc{"b.PRC", "Memo.prc"};
        QTest::newRow("applications, any case") << "<dir>"
                                                << "*.prc" << prc;
        QTest::newRow("databases") << "<dir>"
                                   << "*.pdb" << QStringList{"Memo.pdb", "Notes.PDB"};
        QTest::newRow("two masks")
            << "<dir>"
            << "*.PRC;*.PDB" << QStringList{"b.PRC", "Memo.pdb", "Memo.prc", "Notes.PDB"};
        // "*.*" also takes "noext", which has no dot, but never ".hidden.prc" or the two folders.
        QTest::newRow("every file, no folders, no hidden ones")
            << "<dir>"
            << "*.*" << QStringList{"b.PRC",     "Memo.pdb",    "Memo.prc",  "noext",
                                    "Notes.PDB", "nothing.nul", "readme.txt"};
        QTest::newRow("question mark and a star inside") << "<dir>"
                                                         << "m*.pd?" << QStringList{"Memo.pdb"};
        // Blanks around masks are dropped. "b.PRC" matches both masks but is listed once, so the
        // result is the same two names.
        QTest::newRow("blanks around the masks") << "<dir>"
                                                 << " *.PRC ; b.* " << prc;
        QTest::newRow("a mask that is one name") << "<dir>"
                                                 << "nothing.nul" << QStringList{"nothing.nul"};
        QTest::newRow("backslashes and a trailing one") << "<dir>\\"
                                                        << "*.prc" << prc;
        QTest::newRow("empty: the current directory") << ""
                                                      << "*.prc" << prc;
        QTest::newRow("missing directory") << "<dir>/gone"
                                           << "*.*" << QStringList{};
        QTest::newRow("a file, not a directory") << "<dir>/Memo.prc"
                                                 << "*.*" << QStringList{};
        QTest::newRow("an empty mask") << "<dir>"
                                       << "" << QStringList{};
    }
    void fileListShowsMatchingPlainFiles() {
        QFETCH(QString, directory);
        QFETCH(QString, mask);
        QFETCH(QStringList, names);
        const QString here = QDir::currentPath();
        // The test folder becomes the current directory for the row with an empty directory, and
        // the old one is restored before any QCOMPARE can return early.
        QDir::setCurrent(dir_.path());
        QString path = directory;
        // The folder is given in the program's path style, with backslashes. On Unix
        // toNativeSeparators leaves the slashes, hence the extra replace.
        path.replace("<dir>", QDir::toNativeSeparators(dir_.path()).replace('/', '\\'));
        TFileListBox& list = *form_->Files;
        list.SetDirectory(ShortString(path));
        list.SetMask(ShortString(mask));
        QDir::setCurrent(here);
        QCOMPARE(list.FileNames(), names);
        // The names shown and the item count must agree.
        QCOMPARE(list.Items().Count(), names.size());
    }

    void fileListOfAnUnreadableDirectoryIsEmpty() {
        if (::geteuid() == 0) QSKIP("root reads every directory; run as another user");
        QTemporaryDir locked;
        Touch(locked.filePath("a.prc"));
        // With only the write bit, the directory can be neither read nor searched. The mask is set
        // first, so setting the directory is the read that fails. The bits are restored afterwards
        // so that QTemporaryDir can remove the folder.
        QFile::setPermissions(locked.path(), QFile::WriteOwner);
        form_->Files->SetMask("*.*");
        form_->Files->SetDirectory(ShortString(locked.path()));
        QFile::setPermissions(locked.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(form_->Files->FileNames(), QStringList{});
    }

    void fileListIsReadWhenSetNotLater() {
        QTemporaryDir folder;
        Touch(folder.filePath("one.prc"));
        TFileListBox& list = *form_->Files;
        list.SetMask("*.prc");
        list.SetDirectory(ShortString(folder.path()));
        // "two.prc" is created after the read, so it appears only once SetMask reads the directory
        // again. "*.PRC" then matches both names regardless of case.
        Touch(folder.filePath("two.prc"));
        QCOMPARE(list.FileNames(), QStringList{"one.prc"});
        list.SetMask("*.PRC");
        QCOMPARE(list.FileNames(), (QStringList{"one.prc", "two.prc"}));
    }

    void fileListFromItsData() {
        TFileListBox& list = *form_->Files;
        QVERIFY(list.MultiSelect());
        QCOMPARE(list.ItemHeight(), 16);
        // These values come from the form's data, not from the test.
        QCOMPARE(list.Mask(), ShortString("nothing.nul"));
        const QPalette palette = list.widget()->palette();
        QCOMPARE(palette.color(QPalette::Base), QColor(0, 0, 255));
        QCOMPARE(palette.color(QPalette::Text), QColor(255, 255, 0));
        // Several entries can be selected, as a user does with Ctrl.
        list.SetMask("*.*");
        list.SetDirectory(ShortString(dir_.path()));
        auto* view = static_cast<QListWidget*>(list.widget());
        for (int row : {0, 2})
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              view->visualItemRect(view->item(row)).center());
        QCOMPARE(view->selectedItems().size(), 2);
        // Disabling the control disables its inner widget as well.
        list.SetEnabled(false);
        QVERIFY(!view->isEnabled());
    }

    // ---- combo box -------------------------------------------------------------------------

    void comboPickRaisesItemSelectWithTheEntryShown() {
        auto* combo = static_cast<QComboBox*>(form_->Chooser->widget());
        // The popup is opened directly, and the click waits until its window is exposed. Row 1 is
        // recorded with the text shown at that moment, "Weekly".
        combo->showPopup();
        QAbstractItemView* view = combo->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          view->visualRect(view->model()->index(1, 0)).center());
        QCOMPARE(form_->picks, (QList<QPair<int, QString>>{{1, "Weekly"}}));
        form_->Chooser->SetSelText("Daily"); // the program's own setting raises nothing
        QCOMPARE(form_->picks.size(), 1);
    }

    void comboClearEmptiesEntryAndList() {
        TComboBox& box = *form_->Chooser;
        box.SetSelText("Daily");
        box.Clear();
        QCOMPARE(box.SelText(), ShortString());
        QCOMPARE(box.Items().Count(), 0);
        box.Items().Add("Monthly");
        // An item added after Clear does not put text into the entry.
        QCOMPARE(box.SelText(), ShortString());
    }

    void comboAndLabelTextColours() {
        auto* combo = static_cast<QComboBox*>(form_->Chooser->widget());
        QCOMPARE(combo->lineEdit()->palette().color(QPalette::Text), QColor(255, 0, 0));
        QCOMPARE(form_->Hidden->widget()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    }

    void controlHiddenByItsData() {
        QVERIFY(!form_->Hidden->Visible());
        QVERIFY(!form_->Hidden->isVisible());
        // Chooser is shown in the same form, so only its data keeps Hidden from showing.
        QVERIFY(form_->Chooser->isVisible());
    }

    // ---- directory dialog ------------------------------------------------------------------

    void dirDialogConfirmKeepsTheDirectory() {
        TChangeDirDialog dialog;
        dialog.SetCaption("Change BackUp-Dir");
        dialog.SetOkName("Select");
        QDir(dir_.path()).mkdir("Save Dir");
        const QString chosen = dir_.filePath("Save Dir");
        QString title, button, startedAt;
        // The action must be queued before Execute, which blocks in the modal loop until the
        // dialog closes. The action then runs inside that loop.
        OnNextModal([&](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            QVERIFY(files);
            title = files->windowTitle();
            button = AcceptButton(files)->text();
            startedAt = files->directory().absolutePath();
            files->selectFile(chosen);
            QTest::mouseClick(AcceptButton(files), Qt::LeftButton);
        });
        QVERIFY(dialog.Execute());
        QCOMPARE(title, QStringLiteral("Change BackUp-Dir"));
        QCOMPARE(button, QStringLiteral("Select"));
        // On its first run the dialog starts at the current directory.
        QCOMPARE(startedAt, QDir::currentPath());
        QCOMPARE(dialog.Directory().toQString(), chosen);

        // The next run starts where the last confirmed one ended; cancelling keeps it.
        OnNextModal([&](QWidget* modal) {
            startedAt = static_cast<QFileDialog*>(modal)->directory().absolutePath();
            static_cast<QDialog*>(modal)->reject();
        });
        QVERIFY(!dialog.Execute());
        QCOMPARE(startedAt, chosen);
        QCOMPARE(dialog.Directory().toQString(), chosen);
    }

    void dirDialogRefusesANameCodePage850CannotHold() {
        TChangeDirDialog dialog;
        QDir(dir_.path()).mkdir(QStringLiteral("€uro"));
        QString warning;
        OnNextModal([&](QWidget* modal) {
            auto* files = static_cast<QFileDialog*>(modal);
            files->selectFile(dir_.filePath(QStringLiteral("€uro")));
            // The warning box opens from within the accept click, so its handler is queued before
            // that click. The file dialog is rejected through a later queued call, after the box's
            // own loop has ended.
            OnNextModal([&, files](QWidget* box) {
                warning = static_cast<QMessageBox*>(box)->text();
                static_cast<QMessageBox*>(box)->accept();
                QTimer::singleShot(0, files, [files] { files->reject(); });
            });
            QTest::mouseClick(AcceptButton(files), Qt::LeftButton);
        });
        QVERIFY(!dialog.Execute());
        QVERIFY2(warning.contains(QStringLiteral("€uro")), qPrintable(warning));
        // The refused name is not taken, so the directory stays as it was before.
        QCOMPARE(dialog.Directory(), ShortString());
    }
};

// A widget application is needed here for the forms and dialogs, unlike the list test, which runs
// without a GUI.
QTEST_MAIN(TBrevoControlsTest)
#include "brevoctl_ControlsTest.moc"
