// The tabbed notebook: pages from the form data with their captions on the tabs and their hints
// as the tabs' bubble texts, children placed in the page area, PageIndex, and the distances to
// the form's edges kept when the form is resized.

#include "setupctl_TestForm.h"

#include <QAccessible>
#include <QTabBar>
#include <QtTest>
#include <memory>

// Each test builds a fresh form in init and reaches its notebook through Notebook().
class TNotebookTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TApplication> app_;
    std::unique_ptr<TSetupCtlForm> form_;

    // Dereferences the form's pointer, so it holds only between init and cleanup.
    TTabbedNotebook& Notebook() { return *form_->TabbedNotebook1; }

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

    void pagesFromFormData_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::newRow("first") << 0 << "General"
                               << "VNDL General Settings";
        QTest::newRow("second") << 1 << "Kantil"
                                << "Kantil";
        QTest::newRow("last") << 2 << "About"
                              << "About VNDL";
    }
    // Each row checks one page's caption and hint against its tab's text and tooltip, then presses
    // the tab through accessibility; the row for the page already current checks a press that
    // changes nothing.
    void pagesFromFormData() {
        QFETCH(int, index);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QCOMPARE(Notebook().PageCount(), 3);
        QCOMPARE(Notebook().Tabs()->count(), 3);
        TPage* page = Notebook().Page(index);
        QVERIFY(page);
        QCOMPARE(page->Caption(), ShortString(caption));
        QCOMPARE(page->Hint(), ShortString(hint));
        QCOMPARE(Notebook().Tabs()->tabText(index), caption);
        QCOMPARE(Notebook().Tabs()->tabToolTip(index), hint);
        // A screen reader reads the tab by its caption and can press it.
        QAccessibleInterface* tabs = QAccessible::queryAccessibleInterface(Notebook().Tabs());
        QVERIFY(tabs);
        // The tab bar's accessible child at index is the tab with that index.
        QAccessibleInterface* tab = tabs->child(index);
        QVERIFY(tab);
        QCOMPARE(tab->text(QAccessible::Name), caption);
        QVERIFY(tab->actionInterface());
        tab->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(Notebook().PageIndex(), index);
        QVERIFY(page->isVisible());
    }

    void pageAreaBelowTheTabs() {
        // In a form area 352 high, 32 from the bottom with a height of 310, the top is 352 - 32 -
        // 310 = 10, as the resize test expects.
        QCOMPARE(Notebook().geometry(), QRect(0, 352 - 32 - 310, 465, 310));
        for (int i = 0; i < Notebook().PageCount(); ++i) {
            TPage* page = Notebook().Page(i);
            // Every page has the same size, including pages not shown.
            QCOMPARE(page->size(), QSize(435, 225));
            QVERIFY(page->geometry().top() >= Notebook().Tabs()->geometry().bottom());
            QVERIFY(Notebook().rect().contains(page->geometry()));
        }
    }

    void childrenPlacedFromPageAreasLowerLeftCorner_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry"); // Qt's, in the page
        // comport at Bottom 177 and Height 22 in a page 225 high: top 225 - 177 - 22 = 26.
        QTest::newRow("combo box") << "comport" << QRect(113, 225 - 177 - 22, 65, 22);
        QTest::newRow("second combo box") << "comspeed" << QRect(321, 225 - 177 - 22, 81, 22);
        QTest::newRow("group box") << "GroupBox1" << QRect(17, 225 - 113 - 100, 401, 100);
        QTest::newRow("group box at the corner") << "GroupBoxPlain" << QRect(0, 125, 130, 100);
    }
    void childrenPlacedFromPageAreasLowerLeftCorner() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        auto* control = form_->findChild<TControl*>(name);
        QVERIFY(control);
        // The parent must be the page itself, not the notebook.
        QVERIFY(qobject_cast<TPage*>(control->parentWidget()));
        QCOMPARE(control->geometry(), geometry);
    }

    void pageIndexShowsOnePage_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("byTabClick");
        QTest::newRow("set from the program") << 2 << false;
        QTest::newRow("tab clicked") << 1 << true;
        QTest::newRow("back to the first") << 0 << true;
    }
    // Moving to page 2 first makes each later change a real one, except the program row, which
    // sets the current page again; afterwards PageIndex, the tab bar and the single visible page
    // must agree.
    void pageIndexShowsOnePage() {
        QFETCH(int, index);
        QFETCH(bool, byTabClick);
        // The data names its page before the pages exist.
        QCOMPARE(Notebook().PageIndex(), 1);
        QVERIFY(Notebook().Page(1)->isVisible());
        Notebook().SetPageIndex(2);
        if (byTabClick) {
            QTabBar* tabs = Notebook().Tabs();
            // Clicks the middle of the tab's own rectangle.
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
        } else {
            Notebook().SetPageIndex(index);
        }
        QCOMPARE(Notebook().PageIndex(), index);
        QCOMPARE(Notebook().Tabs()->currentIndex(), index);
        for (int i = 0; i < Notebook().PageCount(); ++i)
            QCOMPARE(Notebook().Page(i)->isVisible(), i == index);
    }

    // The tabs are bold at 9 points, and the controls on the pages take the same font.
    void tabsInTheNotebooksFont() {
        const QFont font = Notebook().Tabs()->font();
        QVERIFY(font.bold());
        QCOMPARE(font.pointSize(), 9);
        QCOMPARE(form_->comport->widget()->font(), font); // pages' controls take it too
    }

    // The notebook keeps its distances to the four edges; the page area grows with it and the
    // page's children keep their distances to its lower-left corner.
    void keepsDistancesWhenFormResizes_data() {
        QTest::addColumn<QSize>("delta");
        QTest::newRow("larger") << QSize(120, 80);
        QTest::newRow("wider only") << QSize(60, 0);
        QTest::newRow("smaller") << QSize(-40, -30);
    }
    // QTRY waits until the window reports the new size before any geometry is read.
    void keepsDistancesWhenFormResizes() {
        QFETCH(QSize, delta);
        Notebook().SetPageIndex(0);
        const QSize before = form_->size();
        form_->resize(before + delta);
        QTRY_COMPARE(form_->size(), before + delta);
        const QRect nb = Notebook().geometry();
        // The distances to the form's edges stay 0 at the left and right, 10 at the top and 32 at
        // the bottom.
        QCOMPARE(nb.left(), 0);
        QCOMPARE(form_->width() - nb.right() - 1, 0);
        QCOMPARE(nb.top(), 10);
        QCOMPARE(form_->height() - nb.bottom() - 1, 32);
        // For the larger row, Width and Height become 465 + 120 = 585 and 310 + 80 = 390, while
        // Left and Bottom stay 0 and 32.
        QCOMPARE(
            QRect(Notebook().Left(), Notebook().Bottom(), Notebook().Width(), Notebook().Height()),
            QRect(0, 32, 465 + delta.width(), 310 + delta.height()));
        TPage* page = Notebook().Page(0);
        // The page grows by the same delta: 435 by 225 becomes 555 by 305 in the larger row.
        QCOMPARE(page->size(), QSize(435, 225) + delta);
        // The page's lower-right corner stays 15 pixels left of and 28 above the notebook's
        // lower-right corner.
        QCOMPARE(page->geometry().bottomRight(), Notebook().rect().bottomRight() - QPoint(15, 28));
        TComboBox& box = *form_->comport;
        QCOMPARE(QRect(box.Left(), box.Bottom(), box.Width(), box.Height()),
                 QRect(113, 177, 65, 22));
        // Bottom is kept, so Qt's top follows the page height: 305 - 177 - 22 = 106 in the larger
        // row.
        QCOMPARE(box.geometry(), QRect(113, page->height() - 177 - 22, 65, 22));
        // A page not shown follows as well, when it is shown.
        Notebook().SetPageIndex(1);
        // Page 1 was hidden during the resize, yet its group box must sit by the new page height
        // once it is shown.
        QCOMPARE(form_->GroupBox1->geometry(),
                 QRect(17, Notebook().Page(1)->height() - 113 - 100, 401, 100));
    }
};

QTEST_MAIN(TNotebookTest)
#include "setupctl_NotebookTest.moc"
