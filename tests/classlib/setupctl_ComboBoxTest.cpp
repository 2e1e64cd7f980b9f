// The combo box as a drop-down list whose value is its selected text: a loaded value need not
// be an item and is shown as stored; picking an item puts its text into the entry, all of it
// selected; the user cannot type into the entry.

#include "setupctl_TestForm.h"

#include "Errors.h"
#include "WindowChecks.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <memory>

namespace {

enum class TPickWay { PopupClick, KeyDown, Pick };

QLineEdit* Entry(TComboBox& box) {
    return static_cast<QComboBox*>(box.widget())->lineEdit();
}

// Picks the item at index the way a user or the program does.
void PickItem(TComboBox& box, int index, TPickWay way) {
    auto* combo = static_cast<QComboBox*>(box.widget());
    switch (way) {
    case TPickWay::PopupClick: {
        combo->window()->findChild<TTabbedNotebook*>()->SetPageIndex(0);
        QVERIFY(combo->isVisible());
        // A click on the entry opens the list; a later click on the item picks it.
        PointerClick(combo->mapToGlobal(combo->rect().center()));
        QAbstractItemView* view = combo->view();
        QVERIFY(QTest::qWaitForWindowExposed(view->window()));
        QVERIFY(WaitPastDoubleClickInterval());
        const QRect item = view->visualRect(view->model()->index(index, 0));
        PointerClick(view->viewport()->mapToGlobal(item.center()));
        QTRY_VERIFY(!view->isVisible());
        break;
    }
    case TPickWay::KeyDown:
        // Down from no current item moves to the first; each further Down one on.
        combo->setFocus();
        for (int i = 0; i <= index; ++i)
            QTest::keyClick(combo, Qt::Key_Down);
        break;
    case TPickWay::Pick:
        box.Pick(index);
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(TPickWay)

class TComboBoxTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TApplication> app_;
    std::unique_ptr<TSetupCtlForm> form_;

private slots:
    void init() {
        app_ = std::make_unique<TApplication>();
        form_.reset(NewSetupCtlForm());
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    void cleanup() {
        form_.reset();
        app_.reset();
    }

    void itemsFromFormDataAndEntryEmpty() {
        TComboBox& box = *form_->comspeed;
        QCOMPARE(box.Items().Count(), 3);
        QCOMPARE(box.Items()[0], ShortString("115200"));
        QCOMPARE(box.Items()[2], ShortString("9600"));
        QCOMPARE(box.Style(), csDropDownList);
        QCOMPARE(box.SelText(), ShortString());
        QCOMPARE(Entry(box)->text(), QString());
    }

    void setSelTextShowsAndReturnsIt_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("an item") << "COM2";
        QTest::newRow("none of the items") << "COM9";
        QTest::newRow("empty") << "";
        QTest::newRow("umlaut") << QStringLiteral("Ü1");
        QTest::newRow("blanks kept") << " COM1 ";
    }
    void setSelTextShowsAndReturnsIt() {
        QFETCH(QString, value);
        TComboBox& box = *form_->comport;
        box.SetSelText(ShortString(value));
        QCOMPARE(box.SelText(), ShortString(value));
        QCOMPARE(Entry(box)->text(), value);
        QCOMPARE(Entry(box)->selectedText(), value);
        QCOMPARE(box.Items().Count(), 4); // the value is not added to the list
        // Setting it again replaces it, as the whole entry is the selection.
        box.SetSelText("COM3");
        QCOMPARE(box.SelText(), ShortString("COM3"));
        QCOMPARE(Entry(box)->text(), QStringLiteral("COM3"));
    }

    void pickingAnItemSetsIt_data() {
        QTest::addColumn<QString>("loaded");
        QTest::addColumn<int>("index");
        QTest::addColumn<TPickWay>("way");
        QTest::addColumn<QString>("expected");
        QTest::newRow("popup click over a value not in the list")
            << "COM9" << 2 << TPickWay::PopupClick << "COM3";
        QTest::newRow("popup click on the item already shown")
            << "COM1" << 0 << TPickWay::PopupClick << "COM1";
        QTest::newRow("popup click over an empty entry")
            << "" << 3 << TPickWay::PopupClick << "COM4";
        QTest::newRow("Down key") << "COM9" << 1 << TPickWay::KeyDown << "COM2";
        QTest::newRow("Pick()") << "COM9" << 3 << TPickWay::Pick << "COM4";
    }
    void pickingAnItemSetsIt() {
        QFETCH(QString, loaded);
        QFETCH(int, index);
        QFETCH(TPickWay, way);
        QFETCH(QString, expected);
        TComboBox& box = *form_->comport;
        box.SetSelText(ShortString(loaded));
        PickItem(box, index, way);
        QCOMPARE(box.SelText(), ShortString(expected));
        QCOMPARE(Entry(box)->text(), expected);
        QCOMPARE(Entry(box)->selectedText(), expected);
    }

    void entryTakesNoTyping_data() {
        QTest::addColumn<QString>("keys");
        QTest::newRow("letters") << "xyz";
        QTest::newRow("backspace") << "\b";
    }
    void entryTakesNoTyping() {
        QFETCH(QString, keys);
        TComboBox& box = *form_->comport;
        box.SetSelText("COM9");
        Entry(box)->setFocus();
        QTest::keyClicks(Entry(box), keys);
        QTest::keyClick(Entry(box), Qt::Key_Delete);
        QCOMPARE(box.SelText(), ShortString("COM9"));
    }

    // Pressed and released where the user clicks, each delivered where the pointer's button
    // goes at that moment: the release reaches the list that the press opened.
    void clickOpensTheListAndLeavesItOpen_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("entry, left end") << "entry left";
        QTest::newRow("entry, middle") << "entry middle";
        QTest::newRow("arrow") << "arrow";
    }
    void clickOpensTheListAndLeavesItOpen() {
        QFETCH(QString, where);
        form_->TabbedNotebook1->SetPageIndex(0);
        TComboBox& box = *form_->comport;
        box.SetSelText("COM9");
        auto* combo = static_cast<QComboBox*>(box.widget());
        const QPoint at = where == u"entry left" ? QPoint(4, combo->height() / 2)
                          : where == u"entry middle"
                              ? combo->rect().center()
                              : QPoint(combo->width() - 4, combo->height() / 2);
        const QPoint global = combo->mapToGlobal(at);
        if (where.startsWith(u"entry")) QCOMPARE(UnderPointer(global), Entry(box));
        PointerPress(global);
        QTRY_VERIFY(combo->view()->isVisible());
        PointerRelease(global);
        QVERIFY(WaitPastDoubleClickInterval());
        QVERIFY(combo->view()->isVisible());
        QCOMPARE(box.SelText(), ShortString("COM9"));
        // The user then clicks an item, which closes the list with that item picked.
        QAbstractItemView* view = combo->view();
        const QRect item = view->visualRect(view->model()->index(1, 0));
        PointerClick(view->viewport()->mapToGlobal(item.center()));
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(box.SelText(), ShortString("COM2"));
    }

    void itemsChangedKeepTheEntry() {
        TComboBox& box = *form_->comspeed;
        box.SetSelText("4800");
        box.Items().Add("4800");
        box.Items().Delete(0);
        QCOMPARE(box.SelText(), ShortString("4800"));
        QCOMPARE(box.Items().Count(), 3);
        QCOMPARE(box.Items()[2], ShortString("4800"));
        QVERIFY_THROWS_EXCEPTION(EListError, box.Items().Get(3));
        box.Items().Clear();
        QCOMPARE(box.SelText(), ShortString("4800"));
    }

    void readableAsAScreenReaderSeesIt() {
        TComboBox& box = *form_->comport;
        box.SetSelText("COM9");
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box.widget());
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::ComboBox);
        QCOMPARE(face->text(QAccessible::Value), QStringLiteral("COM9"));
        QVERIFY(face->actionInterface());
        QVERIFY(face->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::showMenuAction()));
    }
};

QTEST_MAIN(TComboBoxTest)
#include "setupctl_ComboBoxTest.moc"
