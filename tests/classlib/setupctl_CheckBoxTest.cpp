// Check boxes and group boxes as the settings window uses them: a user's click toggles and then
// raises OnClick, the program's SetChecked raises nothing, children sit from the group box's
// lower-left corner.

#include "setupctl_TestForm.h"

#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QtTest>
#include <functional>
#include <memory>

namespace {

// The ways a click can reach a check box: the mouse on the mark, the mouse past the caption, Space
// with focus, the program's Click(), and the accessibility toggle.
enum class TWay { Mouse, MouseRightOfText, Space, Click, Accessible };

// Delivers one click to the box's inner widget by the chosen way; the calling test then expects
// exactly one OnClick.
void ClickAsUser(TCheckBox& box, TWay way) {
    QWidget* w = box.widget();
    switch (way) {
    case TWay::Mouse:
        // Six pixels in from the left and halfway down, on the mark rather than the caption.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        break;
    case TWay::MouseRightOfText:
        // Two pixels in from the right edge, still inside the widget but beyond the caption text.
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() - 2, w->height() / 2));
        break;
    case TWay::Space:
        // Focus first, as a user who tabbed to the box would have it before pressing Space.
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Space);
        break;
    case TWay::Click:
        box.Click();
        break;
    case TWay::Accessible: {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        // On failure QVERIFY records it and returns from this helper only, so the test's own
        // checks then fail as well.
        QVERIFY(face && face->actionInterface());
        // The toggle action presses the box with an animated press, so the OnClick arrives later
        // and the test waits for it with QTRY.
        face->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        break;
    }
    }
}

} // namespace

// Lets TWay travel through a QTest data column and back out through QFETCH.
Q_DECLARE_METATYPE(TWay)

class TCheckBoxTest : public QObject {
    Q_OBJECT

private:
    // Made before the form in init and destroyed after it in cleanup.
    std::unique_ptr<TApplication> app_;
    std::unique_ptr<TSetupCtlForm> form_;

private slots:
    // Each test gets a fresh application and form on page index 1, where the check boxes sit, and
    // waits until the window is exposed so that mouse and key events reach it.
    void init() {
        app_ = std::make_unique<TApplication>();
        form_.reset(NewSetupCtlForm());
        form_->TabbedNotebook1->SetPageIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    }
    // The form goes first, while the application it was made under still exists.
    void cleanup() {
        form_.reset();
        app_.reset();
    }

    void clickTogglesThenHandlerSeesNewState_data() {
        QTest::addColumn<bool>("before");
        QTest::addColumn<TWay>("way");
        QTest::newRow("mouse on the mark, unchecked") << false << TWay::Mouse;
        QTest::newRow("mouse on the mark, checked") << true << TWay::Mouse;
        QTest::newRow("mouse right of the text") << false << TWay::MouseRightOfText;
        QTest::newRow("space key, checked") << true << TWay::Space;
        QTest::newRow("Click(), unchecked") << false << TWay::Click;
        QTest::newRow("accessibility toggle, checked") << true << TWay::Accessible;
    }
    // The handler stores Checked() as it runs, so for before false the one recorded click must say
    // true: the state flips before OnClick is raised.
    void clickTogglesThenHandlerSeesNewState() {
        QFETCH(bool, before);
        QFETCH(TWay, way);
        TCheckBox& box = *form_->EraseItems;
        box.SetChecked(before);
        ClickAsUser(box, way);
        QTRY_COMPARE(form_->clicks.size(), 1); // the accessible press is animated
        QCOMPARE(box.Checked(), !before);
        QCOMPARE(form_->clicks[0].sender, &box);
        QCOMPARE(form_->clicks[0].checked, !before);
    }

    void setCheckedRaisesNothing_data() {
        QTest::addColumn<bool>("before");
        QTest::addColumn<bool>("set");
        QTest::newRow("unchecked to checked") << false << true;
        QTest::newRow("checked to unchecked") << true << false;
        QTest::newRow("checked stays checked") << true << true;
    }
    // SetChecked sets both the wrapper and the inner QCheckBox, also when the value stays the
    // same, and never adds to clicks.
    void setCheckedRaisesNothing() {
        QFETCH(bool, before);
        QFETCH(bool, set);
        TCheckBox& box = *form_->EraseItems;
        box.SetChecked(before);
        box.SetChecked(set);
        QCOMPARE(box.Checked(), set);
        QCOMPARE(static_cast<QCheckBox*>(box.widget())->isChecked(), set);
        QVERIFY(form_->clicks.isEmpty());
    }

    void startsUncheckedWithCaptionReadable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("in a group box") << "CloseKantil"
                                        << "Close Kantil/2 !";
        QTest::newRow("ampersand shown as it stands") << "FormBox"
                                                      << "Form & box";
    }
    // The inner QCheckBox text shows each ampersand doubled so that it is not read as a shortcut
    // mark; the test undoes the doubling, while Caption() and the accessible name must hold the
    // text as given.
    void startsUncheckedWithCaptionReadable() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        auto* box = form_->findChild<TCheckBox*>(name);
        QVERIFY(box);
        QVERIFY(!box->Checked());
        QCOMPARE(box->Caption(), ShortString(caption));
        auto* inner = static_cast<QCheckBox*>(box->widget());
        QCOMPARE(inner->text().replace(QStringLiteral("&&"), QStringLiteral("&")), caption);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(inner);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), caption);
        QCOMPARE(face->role(), QAccessible::CheckBox);
    }

    // Left, Bottom, Width, Height from the parent's lower-left corner; the default size where
    // the data gives none.
    void placedFromParentsLowerLeftCorner_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("bounds");   // Left, Bottom, Width, Height
        QTest::addColumn<QRect>("geometry"); // Qt's, from the parent's upper-left corner
        QTest::newRow("check box in group box")
            << "CloseKantil" << QRect(16, 16, 145, 20) << QRect(16, 100 - 16 - 20, 145, 20);
        QTest::newRow("second row in group box")
            << "EraseItems" << QRect(16, 48, 177, 20) << QRect(16, 100 - 48 - 20, 177, 20);
        // In a page 225 high, GroupBox1 at Bottom 113 with Height 100 gets a top of 12.
        QTest::newRow("group box default height")
            << "GroupBox1" << QRect(17, 113, 401, 100) << QRect(17, 225 - 113 - 100, 401, 100);
        // With no place or size in the data, the box is 130 by 100 at Left 0, Bottom 0: a top of
        // 125, in the page's lower-left corner.
        QTest::newRow("group box default size")
            << "GroupBoxPlain" << QRect(0, 0, 130, 100) << QRect(0, 225 - 100, 130, 100);
        QTest::newRow("check box default size")
            << "PauseBox" << QRect(225, 129, 130, 20) << QRect(225, 225 - 129 - 20, 130, 20);
    }
    // Both views must agree: Left, Bottom, Width and Height as the data gives them, and Qt's
    // geometry measured from the upper-left corner.
    void placedFromParentsLowerLeftCorner() {
        QFETCH(QString, name);
        QFETCH(QRect, bounds);
        QFETCH(QRect, geometry);
        auto* control = form_->findChild<TControl*>(name);
        QVERIFY(control);
        QCOMPARE(QRect(control->Left(), control->Bottom(), control->Width(), control->Height()),
                 bounds);
        QCOMPARE(control->geometry(), geometry);
    }

    void groupBoxShowsCaptionAndColour() {
        TGroupBox& group = *form_->GroupBox1;
        auto* frame = static_cast<QGroupBox*>(group.widget());
        QCOMPARE(frame->title(), QStringLiteral("After Transfer"));
        QCOMPARE(QAccessible::queryAccessibleInterface(frame)->text(QAccessible::Name),
                 QStringLiteral("After Transfer"));
        QCOMPARE(group.Color(), clDlgBackground);
        // The children lie over the frame, where a click reaches them.
        const QPoint onBox = form_->CloseKantil->widget()->mapTo(&group, QPoint(6, 10));
        QCOMPARE(group.childAt(onBox), form_->CloseKantil->widget());
        // Above the frame line, beside the caption, the group box shows its colour.
        QCOMPARE(group.grab().toImage().pixelColor(group.width() - 3, 1),
                 ColorToRGB(clDlgBackground));
    }
};

QTEST_MAIN(TCheckBoxTest)
#include "setupctl_CheckBoxTest.moc"
