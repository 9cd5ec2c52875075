/*
 * Checks that window commands given by name reach the native window layer, and that mouse input on
 * a title bar turns into such commands. Most tests install a recorder through the provider
 * container, act, and compare its log of calls and target windows; one test drives a real, shown
 * window instead. Mouse events are built by hand and sent straight to a widget, so a gesture is
 * played step by step as a press, held moves and a release.
 */
#include "RecordingNativeWindow.h"

#include "core/state/ProviderContainer.h"
#include "core/widgets/WindowControlChannel.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace kiv;

namespace {

// `button` is the one that caused the event, `buttons` the set still held afterwards. The global
// position is derived from the local one so that both describe the same point. Delivery is
// synchronous, so the event can live on the stack and its effects can be checked on return.
void sendMouse(QWidget* target, QEvent::Type type, QPoint pos, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), QPointF(target->mapToGlobal(pos)), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

void press(QWidget* target, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
    sendMouse(target, QEvent::MouseButtonPress, pos, button, button);
}
// A move is caused by no button, so the held state travels only in `buttons`; pass Qt::NoButton
// there to imitate hovering.
void moveHeld(QWidget* target, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton) {
    sendMouse(target, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}
void release(QWidget* target, QPoint pos) {
    sendMouse(target, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

// A window with a title bar made a drag area, a label on the bar and a button on it.
struct TitleBarWindow {
    // Declared first because the log and the drag area are set up with it; members are destroyed
    // in reverse order, so it also outlives the window and its child widgets.
    state::ProviderContainer container;
    std::shared_ptr<testing::RecordingNativeWindow::Log> log =
        testing::recordWindowCalls(container);
    QWidget window;
    QWidget* bar = new QWidget(&window);
    QLabel* title = new QLabel(QStringLiteral("Title"), bar);
    QPushButton* button = new QPushButton(QStringLiteral("Close"), bar);

    TitleBarWindow() {
        auto* row = new QVBoxLayout(bar);
        row->addWidget(title);
        row->addWidget(button);
        new WindowDragArea(container, bar);
        window.resize(400, 200);
        // The window has no layout and is not shown, so the bar gets its size by hand: full width
        // and the top 120 of 200 pixels.
        bar->setGeometry(0, 0, 400, 120);
    }
};

} // namespace

class TestWindowControlChannel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void methodsReachTheNativeWindow_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("startDragging")
            << QStringLiteral("startDragging") << QStringList{QStringLiteral("startSystemMove")};
        QTest::newRow("minimize") << QStringLiteral("minimize")
                                  << QStringList{QStringLiteral("minimize")};
        QTest::newRow("maximize") << QStringLiteral("maximize")
                                  << QStringList{QStringLiteral("toggleMaximized")};
        QTest::newRow("close") << QStringLiteral("close") << QStringList{QStringLiteral("close")};
        // An empty list means the call must be ignored without reaching the native window.
        QTest::newRow("unknown method") << QStringLiteral("fullscreen") << QStringList{};
        QTest::newRow("wrong case") << QStringLiteral("Minimize") << QStringList{};
    }
    void methodsReachTheNativeWindow() {
        QFETCH(QString, method);
        QFETCH(QStringList, calls);
        state::ProviderContainer container;
        const auto log = testing::recordWindowCalls(container);
        QWidget window;
        auto* child = new QWidget(&window);
        // The channel is given the child, yet each recorded call must name the top-level window.
        // For the ignored methods the log is empty and the loop below checks nothing.
        WindowControlChannel(container, child).invoke(method);
        QCOMPARE(log->calls, calls);
        for (QWidget* target : log->windows)
            QCOMPARE(target, &window);
    }

    void actsOnTheWindowAtCallTime() {
        state::ProviderContainer container;
        const auto log = testing::recordWindowCalls(container);
        QWidget first;
        QWidget second;
        auto* child = new QWidget(&first);
        const WindowControlChannel channel(container, child);
        channel.invoke(WindowControlChannel::minimize);
        // Reparenting changes the child's top-level window, so the same channel must now act on
        // `second`; a window looked up once at construction would fail here.
        child->setParent(&second);
        channel.invoke(WindowControlChannel::minimize);
        QCOMPARE(log->windows, (QList<QWidget*>{&first, &second}));

        // Deleting the child also removes it from its parent, so `second` won't delete it again.
        // The channel outlives its widget, and the third call must add nothing to the two already
        // logged.
        delete child;
        channel.invoke(WindowControlChannel::minimize);
        QCOMPARE(log->calls.size(), 2);
    }

    void realWindowMaximiseToggles() {
        // No recorder is installed in this container, so the calls change the state of the real
        // window.
        state::ProviderContainer container;
        QWidget window;
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WindowControlChannel channel(container, &window);

        channel.invoke(WindowControlChannel::maximize);
        QVERIFY(window.isMaximized());
        channel.invoke(WindowControlChannel::maximize);
        QVERIFY(!window.isMaximized());

        channel.invoke(WindowControlChannel::startDragging); // no mouse drag: refused, harmless
        channel.invoke(WindowControlChannel::minimize);
        QVERIFY(window.isMinimized());
        channel.invoke(WindowControlChannel::close);
        QVERIFY(!window.isVisible());
    }

    void pressAndMoveStartsOneDrag_data() {
        QTest::addColumn<bool>("onLabel");
        QTest::newRow("on the bar") << false;
        QTest::newRow("on a label of the bar") << true;
    }
    void pressAndMoveStartsOneDrag() {
        QFETCH(bool, onLabel);
        TitleBarWindow w;
        QWidget* target = onLabel ? static_cast<QWidget*>(w.title) : w.bar;
        const QPoint start(5, 5);
        press(target, start);
        moveHeld(target, start + QPoint(1, 0)); // within the drag distance
        QCOMPARE(w.log->calls, QStringList{});
        // With a drag distance of 10, this move ends at (20, 5), 15 pixels from the press, and
        // starts the drag. The next move goes further still but must not start a second one.
        moveHeld(target, start + QPoint(QApplication::startDragDistance() + 5, 0));
        moveHeld(target, start + QPoint(40, 10));
        release(target, start + QPoint(40, 10));
        QCOMPARE(w.log->calls, QStringList{QStringLiteral("startSystemMove")});
        QCOMPARE(w.log->windows.first(), &w.window);

        // A new press must arm the drag again after the release, bringing the total to two calls.
        press(target, start);
        moveHeld(target, start + QPoint(30, 0));
        QCOMPARE(w.log->calls.size(), 2);
    }

    // The cases share one log that is compared at the end, so a call from any of them fails the
    // test.
    void movesThatAreNoDragAreIgnored() {
        TitleBarWindow w;
        moveHeld(w.bar, QPoint(60, 5), Qt::NoButton); // hovering
        press(w.bar, QPoint(5, 5), Qt::RightButton);
        moveHeld(w.bar, QPoint(60, 5), Qt::RightButton);
        release(w.bar, QPoint(60, 5));
        moveHeld(w.bar, QPoint(90, 5)); // a stray move after the release
        QTest::mouseClick(w.button, Qt::LeftButton);
        QCOMPARE(w.log->calls, QStringList{});
    }

    void doubleClickToggles() {
        TitleBarWindow w;
        QTest::mouseDClick(w.bar, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        // A double click also contains ordinary presses and releases; the exact match shows that
        // these add no drag.
        QCOMPARE(w.log->calls, QStringList{QStringLiteral("toggleMaximized")});
        QTest::mouseDClick(w.button, Qt::LeftButton);
        // The count stays at 1 because a double click on the button must not toggle the window.
        QCOMPARE(w.log->calls.size(), 1);
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here.
QTEST_MAIN(TestWindowControlChannel)
#include "TestWindowControlChannel.moc"
