/*
 * Checks the bar across the top of the window: its size and the order of its controls, the width
 * at which the search field appears, and what clicks and drags ask of the native window. The
 * fixture puts a recorder in place of the native window calls before it builds the bar. The tests
 * then compare a log of call names, and no window is really moved, minimised or closed.
 */
#include "RecordingNativeWindow.h"
#include "ShellTestSupport.h"

#include "core/notifications/presentation/NotificationBell.h"
#include "core/shell/StoreScopeSwitcher.h"
#include "core/shell/TopHeaderBar.h"

#include <QHBoxLayout>
#include <QTest>
#include <QToolButton>

using namespace kiv;
using namespace kiv::testing;

namespace {

// A header bar at the top of a window of the given width.
struct HeaderFixture {
    // The clock and the recorder go into the container first, so the bar finds both there when it
    // is built.
    explicit HeaderFixture(int windowWidth = 1300) {
        useClock(container, inboxClock);
        log = recordWindowCalls(container);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        bar = new TopHeaderBar(container, &window);
        column->addWidget(bar);
        // The stretch takes the remaining height, which leaves the bar at the top with a height of
        // its own.
        column->addStretch(1);
        window.resize(windowWidth, 600);
        window.show();
    }

    // Looks a button up by its object name. The name has to be one that the bar gives out, because
    // callers use the result without checking for null.
    QToolButton* button(const char* name) const {
        return bar->findChild<QToolButton*>(QString::fromLatin1(name));
    }

    // The order of these members matters at the end: they are destroyed from the last to the
    // first, so the window and the bar inside it go while the container and the clock still exist.
    ManualClock inboxClock;
    state::ProviderContainer container;
    std::shared_ptr<RecordingNativeWindow::Log> log;
    QWidget window;
    TopHeaderBar* bar = nullptr;
};

} // namespace

class TestTopHeaderBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void barShape() {
        HeaderFixture f;
        QCOMPARE(f.bar->height(), 70);
        QVERIFY(f.bar->bell());
        QCOMPARE(f.bar->bell()->toolTip(), QStringLiteral("Notifications"));
        QCOMPARE(f.button("windowMinimizeButton")->toolTip(), QStringLiteral("Minimize"));
        QCOMPARE(f.button("windowMaximizeButton")->toolTip(), QStringLiteral("Maximize"));
        QCOMPARE(f.button("windowCloseButton")->toolTip(), QStringLiteral("Close"));
        // The buttons sit right of the bell, the bell right of the store switcher.
        const auto inBar = [&](const char* name) {
            // A button's own x is relative to its direct parent, which need not be the bar, so
            // positions are mapped to the bar before they are compared.
            QWidget* button = f.button(name);
            return QRect(button->mapTo(f.bar, QPoint(0, 0)), button->size());
        };
        QVERIFY(inBar("windowMinimizeButton").x() > f.bar->bell()->x());
        QVERIFY(inBar("windowMinimizeButton").x() < inBar("windowCloseButton").x());
        // right() is the last column inside a rectangle. The bar is 1300 wide, so its last column
        // is 1299, and a margin of 24 puts the button's last column at 1275.
        QCOMPARE(inBar("windowCloseButton").right(), f.bar->width() - 1 - 24);
    }

    // The limit itself counts as wide enough: 1280 shows the field and 1279 does not.
    void searchFieldByWindowWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("shown");
        QTest::newRow("1279") << 1279 << false;
        QTest::newRow("1280") << 1280 << true;
        QTest::newRow("1600") << 1600 << true;
    }

    void searchFieldByWindowWidth() {
        QFETCH(int, width);
        QFETCH(bool, shown);
        HeaderFixture f(width);
        QCOMPARE(f.bar->showsSearchField(), shown);
        // The field is found at every width, so a narrow window hides it but does not remove it.
        QWidget* search = f.bar->findChild<QWidget*>("headerSearchField");
        QVERIFY(search);
        // It is disabled even where it is shown; the tooltip tells the user to search inside the
        // workspace instead.
        QVERIFY(!search->isEnabled());
        QCOMPARE(search->width(), 300);
        QCOMPARE(
            search->toolTip(),
            QStringLiteral("Use search inside each workspace. Universal search is coming later."));
        QCOMPARE(search->accessibleName(), QStringLiteral("Search within the current workspace"));
        // The window, not the bar, decides.
        f.window.resize(shown ? 1279 : 1280, 600);
        QCOMPARE(f.bar->showsSearchField(), !shown);
    }

    // The maximize button is clicked twice and sends the same call both times: it asks for a
    // toggle and does not choose between maximise and restore.
    void windowButtonsSendTheirMethods() {
        HeaderFixture f;
        QTest::mouseClick(f.button("windowMinimizeButton"), Qt::LeftButton);
        QTest::mouseClick(f.button("windowMaximizeButton"), Qt::LeftButton);
        QTest::mouseClick(f.button("windowMaximizeButton"), Qt::LeftButton);
        QTest::mouseClick(f.button("windowCloseButton"), Qt::LeftButton);
        QCOMPARE(f.log->calls,
                 (QStringList{"minimize", "toggleMaximized", "toggleMaximized", "close"}));
        // Each call must name the top-level window, not the bar or the button that was clicked.
        for (QWidget* window : f.log->windows)
            QCOMPARE(window, &f.window);
    }

    void dragAreaOutsideControls() {
        HeaderFixture f;
        // Between the search field's place and the store switcher nothing covers the bar.
        const QPoint empty(f.bar->width() / 2, f.bar->height() / 2);
        // A null result means that no child lies under the point, so the events below reach the
        // bar itself, as a user's would.
        QCOMPARE(f.bar->childAt(empty), nullptr);
        QTest::mouseDClick(f.bar, Qt::LeftButton, {}, empty);
        QCOMPARE(f.log->calls, QStringList{"toggleMaximized"});
        QTest::mousePress(f.bar, Qt::LeftButton, {}, empty);
        // Two moves during one press add a single entry to the log, so a drag that has started is
        // not started again.
        QTest::mouseMove(f.bar, empty + QPoint(30, 5));
        QTest::mouseMove(f.bar, empty + QPoint(60, 10));
        QTest::mouseRelease(f.bar, Qt::LeftButton, {}, empty + QPoint(60, 10));
        QCOMPARE(f.log->calls, (QStringList{"toggleMaximized", "startSystemMove"}));
        // A small press and release is no drag.
        QTest::mouseClick(f.bar, Qt::LeftButton, {}, empty);
        // Still the double click and the drag from before; the click added nothing.
        QCOMPARE(f.log->calls.size(), 2);
    }

    // The switcher is driven through the list of stores while the window is open, so it has to
    // appear and disappear without the bar being rebuilt.
    void noStoreTakesNoSpace() {
        HeaderFixture f;
        QVERIFY(!f.bar->storeSwitcher()->isVisible());
        availableStoreScopesProvider.set(f.container, {{"s1", "c1", "Central", "CEN"}});
        QVERIFY(f.bar->storeSwitcher()->isVisible());
        availableStoreScopesProvider.set(f.container, {});
        QVERIFY(!f.bar->storeSwitcher()->isVisible());
    }
};

QTEST_MAIN(TestTopHeaderBar)
#include "TestTopHeaderBar.moc"
