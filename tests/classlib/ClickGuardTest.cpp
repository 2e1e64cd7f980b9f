// A click meant for a window that has just closed never acts on the window beneath: two windows
// of the program at one place on the desktop, the upper one closing on its first click, and the
// second click of a double-click arriving where it was.

#include "TestSupport.h"

#include <QPushButton>
#include <QStyleHints>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// A window at the given place on the desktop holding one button at (20, 20, 100 x 40).
struct ButtonWindow {
    explicit ButtonWindow(const QPoint& at) {
        window.setGeometry(QRect(at, QSize(200, 120)));
        button.setGeometry(20, 20, 100, 40);
        QObject::connect(&button, &QPushButton::clicked, [this] { ++clicks; });
        window.show();
    }
    QWidget window;
    QPushButton button{&window};
    int clicks = 0;
};

const QPoint ButtonMiddle(70, 40);

// A press and release where the user clicks, delivered as the system delivers them: to the
// window, which hands them on to the widget under the pointer.
void ClickAt(QWidget& window, const QPoint& inWindow) {
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, inWindow);
}

} // namespace

class ClickGuardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TTestApplication> app;
    int interval = 0;

private slots:
    void init() {
        app = std::make_unique<TTestApplication>();
        interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        // Long enough that no test run, however slow, leaves it before the second click.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(60000);
    }
    void cleanup() {
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(interval);
        app.reset();
    }

    void pressAfterAWindowClosedUnderThePointer_data() {
        QTest::addColumn<QPoint>("secondClick"); // in the lower window
        QTest::addColumn<bool>("closedByClick"); // else closed while the pointer was elsewhere
        QTest::addColumn<int>("lowerClicks");
        QTest::newRow("where the window was") << ButtonMiddle << true << 0;
        QTest::newRow("at the edge of where it was") << QPoint(21, 21) << true << 0;
        QTest::newRow("beside where it was") << QPoint(ButtonMiddle.x() + 200, 40) << true << 1;
        QTest::newRow("closed away from the pointer") << ButtonMiddle << false << 1;
    }
    void pressAfterAWindowClosedUnderThePointer() {
        QFETCH(QPoint, secondClick);
        QFETCH(bool, closedByClick);
        QFETCH(int, lowerClicks);
        ButtonWindow lower({100, 100});
        lower.window.resize(500, 120);
        lower.button.setGeometry(20, 20, 400, 40);
        ButtonWindow upper({100, 100});
        QObject::connect(&upper.button, &QPushButton::clicked, &upper.window, &QWidget::close);
        QVERIFY(QTest::qWaitForWindowExposed(&upper.window));

        if (closedByClick) {
            ClickAt(upper.window, ButtonMiddle);
        } else {
            QTest::mouseMove(lower.window.windowHandle(), QPoint(450, 100));
            upper.window.close();
        }
        QVERIFY(!upper.window.isVisible());
        ClickAt(lower.window, secondClick);

        QCOMPARE(upper.clicks, closedByClick ? 1 : 0);
        QCOMPARE(lower.clicks, lowerClicks);
    }

    // The second click of a double-click comes as a press and then a double-click event: the
    // button beneath is neither pressed nor clicked, and once the interval is over it is.
    void doubleClickOnAClosingButton() {
        ButtonWindow lower({100, 100});
        ButtonWindow upper({100, 100});
        QObject::connect(&upper.button, &QPushButton::clicked, &upper.window, &QWidget::close);
        QVERIFY(QTest::qWaitForWindowExposed(&upper.window));
        ClickAt(upper.window, ButtonMiddle);
        QWindow* beneath = lower.window.windowHandle();
        QTest::mousePress(beneath, Qt::LeftButton, {}, ButtonMiddle);
        QMouseEvent twice(QEvent::MouseButtonDblClick, ButtonMiddle,
                          beneath->mapToGlobal(QPointF(ButtonMiddle)), Qt::LeftButton,
                          Qt::LeftButton, {});
        QCoreApplication::sendEvent(beneath, &twice);
        QVERIFY(!lower.button.isDown());
        QTest::mouseRelease(beneath, Qt::LeftButton, {}, ButtonMiddle);
        QCOMPARE(upper.clicks, 1);
        QCOMPARE(lower.clicks, 0);

        QGuiApplication::styleHints()->setMouseDoubleClickInterval(1);
        QTRY_VERIFY((ClickAt(lower.window, ButtonMiddle), lower.clicks > 0));
    }
};

QTEST_MAIN(ClickGuardTest)
#include "ClickGuardTest.moc"
