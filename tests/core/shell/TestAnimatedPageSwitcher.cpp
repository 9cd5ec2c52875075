/*
 * Tests the page switcher and the skeletons it shows while a page is awaited. A test calls
 * setPage() with a route and a page builder. The switcher puts up the placeholder for that route
 * and leaves a wait on a ManualClock, and fireNext() ends the wait so that the builder runs. Time
 * therefore moves when the test says, apart from the cross-fade, which runs in real time. The last
 * tests look at the skeleton widgets by themselves.
 */
#include "ShellRoutes.h"
#include "ShellTestSupport.h"

#include "core/shell/AnimatedPageSwitcher.h"
#include "core/shell/DashboardSkeleton.h"
#include "core/shell/SkeletonContainer.h"
#include "core/shell/TableSkeleton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace kiv;
using namespace kiv::testing;

namespace {

// Page builders that count their calls and name their pages.
struct Pages {
    // The builder keeps a pointer to this object, so Pages has to outlive the switcher that may
    // call it. The tests declare Pages before the switcher, which destroys it afterwards.
    PageFactory page(const QString& name) {
        return [this, name] {
            ++built;
            auto* page = new QWidget;
            page->setObjectName(name);
            return page;
        };
    }
    // Counts builder calls, not living pages: it stays at 2 after the first of two pages is
    // deleted.
    int built = 0;
};

// Turns the kind into text so that a failed comparison prints a readable word.
QString placeholderKindName(PlaceholderKind kind) {
    switch (kind) {
    case PlaceholderKind::Dashboard:
        return QStringLiteral("dashboard");
    case PlaceholderKind::Form:
        return QStringLiteral("form");
    case PlaceholderKind::Table:
        // Leaves the switch for the return below it. With no default label, a compiler can warn
        // when the enum gains a value that is not handled here.
        break;
    }
    return QStringLiteral("table");
}

// The skeleton a placeholder kind is drawn with.
QString skeletonName(PlaceholderKind kind) {
    switch (kind) {
    case PlaceholderKind::Dashboard:
        return QStringLiteral("DashboardSkeleton");
    case PlaceholderKind::Form:
        return QStringLiteral("FormSkeleton");
    case PlaceholderKind::Table:
        break;
    }
    return QStringLiteral("TablePlaceholder");
}

// The expectation is a written list and not a second copy of the matching rule, so a mistake in
// placeholderKindFor() cannot hide in both. A route that is neither the dashboard nor listed
// counts as a table, /warehouse/add and /warehouse/edit/wh-3 included.
const char* expectedKind(const QString& route) {
    static const QStringList forms{"/catalog/add-product",
                                   "/catalog/edit-product/p-17",
                                   "/procurement/new-order",
                                   "/procurement/new-request",
                                   "/procurement/add-supplier",
                                   "/procurement/edit-supplier/sup-4",
                                   "/settings",
                                   "/settings/units",
                                   "/settings/offline-activity"};
    if (route == QStringLiteral("/dashboard"))
        return "dashboard";
    return forms.contains(route) ? "form" : "table";
}

} // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the test of the
// same name. The tests build their own clock and switcher, so no state passes from one to the
// next.
class TestAnimatedPageSwitcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One row for each shell route, tagged with its path so that a failure names it, then three
    // paths that are not in the table.
    void placeholderKindOfEveryRoute_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("kind");
        for (const ShellRoute& r : shellRoutes) {
            const QString route = QString::fromLatin1(r.path);
            QTest::newRow(r.path) << route << QString::fromLatin1(expectedKind(route));
        }
        QTest::newRow("point of sale") << "/pos/checkout"
                                       << "form";
        // The last part begins with new-, yet the path lies under /dashboard, and that decides the
        // kind.
        QTest::newRow("dashboard first") << "/dashboard/new-x"
                                         << "dashboard";
        QTest::newRow("form before settings") << "/settings/add-unit"
                                              << "form";
    }

    // Checks the mapping twice: first the plain function, then the skeleton that a real switcher
    // puts up for the route.
    void placeholderKindOfEveryRoute() {
        QFETCH(QString, route);
        QFETCH(QString, kind);
        QCOMPARE(placeholderKindName(placeholderKindFor(route)), kind);

        ManualClock clock;
        Pages pages;
        AnimatedPageSwitcher switcher(manualTimings(clock));
        switcher.resize(900, 700);
        switcher.show();
        switcher.setPage(route, pages.page("page"));
        // The clock is not fired in this test, so the placeholder stays and the builder does not
        // run.
        QVERIFY(switcher.isLoading());
        QVERIFY(switcher.placeholder());
        QCOMPARE(switcher.placeholder()->objectName(), skeletonName(placeholderKindFor(route)));
    }

    void pageIsBuiltOnlyWhenThePlaceholderEnds() {
        ManualClock clock;
        Pages pages;
        AnimatedPageSwitcher switcher(manualTimings(clock));
        switcher.resize(900, 700);
        switcher.show();
        switcher.setPage("/catalog/products", pages.page("products"));
        QCOMPARE(pages.built, 0);
        QVERIFY(!switcher.page());
        // Exactly one wait is left on the clock, with the 180 ms that manualTimings() sets.
        QCOMPARE(clock.pending(), 1);
        QCOMPARE(clock.lastDelay(), std::chrono::milliseconds(180));

        QVERIFY(clock.fireNext());
        QCOMPARE(pages.built, 1);
        QVERIFY(!switcher.isLoading());
        QCOMPARE(switcher.page()->objectName(), QStringLiteral("products"));
        QVERIFY(switcher.page()->isVisible());
        // The page fills the switcher completely, without a margin.
        QCOMPARE(switcher.page()->geometry(), switcher.rect());

        // The next route: its placeholder at once, the old page goes.
        QPointer<QWidget> products = switcher.page();
        switcher.setPage("/catalog/brands", pages.page("brands"));
        QVERIFY(switcher.isLoading());
        QCOMPARE(switcher.placeholder()->objectName(), QStringLiteral("TablePlaceholder"));
        // The old page is hidden at once, but its deletion is only posted.
        QVERIFY(!products->isVisible());
        // Deferred deletions wait for an event loop, which does not run here. Delivering them by
        // hand lets the QPointer turn null for the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!products);
        QVERIFY(clock.fireNext());
        QCOMPARE(switcher.page()->objectName(), QStringLiteral("brands"));
        QCOMPARE(pages.built, 2);
    }

    // After a change of page the keyboard goes on from the page's first control, not from
    // whatever outside the page took the focus when the old one went.
    void focusGoesToThePagesFirstControl() {
        ManualClock clock;
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        auto* sidebarButton = new QPushButton(QStringLiteral("Collapse"));
        column->addWidget(sidebarButton);
        auto* switcher = new AnimatedPageSwitcher(manualTimings(clock));
        column->addWidget(switcher, 1);
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A label, a hidden button and a disabled button come before the line edit. None of them
        // can take the keyboard, so the expected target is the line edit and not simply the first
        // child.
        const auto formPage = [](const QString& name) -> PageFactory {
            return [name] {
                auto* page = new QWidget;
                page->setObjectName(name);
                auto* rows = new QVBoxLayout(page);
                rows->addWidget(new QLabel(QStringLiteral("Title")));
                auto* hidden = new QPushButton(QStringLiteral("Hidden"));
                hidden->hide();
                rows->addWidget(hidden);
                auto* disabled = new QPushButton(QStringLiteral("Disabled"));
                disabled->setEnabled(false);
                rows->addWidget(disabled);
                auto* search = new QLineEdit;
                search->setObjectName(name + QStringLiteral("First"));
                rows->addWidget(search);
                rows->addWidget(new QPushButton(QStringLiteral("Later")));
                return page;
            };
        };
        // The third round repeats the route of the second, so the page is rebuilt without a
        // placeholder and the focus has to move on that path too.
        for (const char* route : {"/catalog/products", "/catalog/brands", "/catalog/brands"}) {
            // Puts the focus outside the page first. Otherwise focus left over from the round
            // before could satisfy the check.
            sidebarButton->setFocus();
            // Takes the part after the last slash: /catalog/brands gives brands, so the focus is
            // expected on brandsFirst.
            const QString name = QString::fromLatin1(route).section(u'/', -1);
            switcher->setPage(QString::fromLatin1(route), formPage(name));
            if (switcher->isLoading())
                QVERIFY(clock.fireNext());
            QVERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget()->objectName(), name + QStringLiteral("First"));
        }
    }

    void onlyTheNewestTimerCounts() {
        ManualClock clock;
        Pages pages;
        AnimatedPageSwitcher switcher(manualTimings(clock));
        switcher.show();
        switcher.setPage("/inventory/stock", pages.page("stock"));
        switcher.setPage("/settings", pages.page("settings"));
        // The first wait is not cancelled by the second setPage(). Both stay on the clock, so the
        // switcher has to tell a stale one when it fires.
        QCOMPARE(clock.pending(), 2);
        QVERIFY(clock.fireNext()); // the first route's timer ends nothing
        QVERIFY(switcher.isLoading());
        QCOMPARE(switcher.placeholder()->objectName(), QStringLiteral("FormSkeleton"));
        QCOMPARE(pages.built, 0);
        QVERIFY(clock.fireNext());
        QCOMPARE(switcher.page()->objectName(), QStringLiteral("settings"));
        QCOMPARE(pages.built, 1);

        // Back and forth: the placeholder of the last route ends with the last timer only.
        switcher.setPage("/inventory/stock", pages.page("stock"));
        // /settings was on screen before, but /inventory/stock is the current route by now, so
        // this is a change again and gets a placeholder and a timer of its own.
        switcher.setPage("/settings", pages.page("settings again"));
        QVERIFY(clock.fireNext());
        QVERIFY(switcher.isLoading());
        QVERIFY(clock.fireNext());
        QCOMPARE(switcher.page()->objectName(), QStringLiteral("settings again"));
    }

    void sameRouteBringsNoPlaceholder() {
        ManualClock clock;
        Pages pages;
        AnimatedPageSwitcher switcher(manualTimings(clock));
        switcher.show();
        switcher.setPage("/dashboard", pages.page("first"));
        QVERIFY(clock.fireNext());
        QPointer<QWidget> first = switcher.page();

        // Rebuilt for the same route (another query, a theme change): no placeholder.
        switcher.setPage("/dashboard", pages.page("second"));
        // The new page is in place as soon as setPage() returns, and no wait was added to the
        // clock.
        QVERIFY(!switcher.isLoading());
        QCOMPARE(clock.pending(), 0);
        QCOMPARE(switcher.page()->objectName(), QStringLiteral("second"));

        // While the placeholder shows, only the builder is replaced.
        switcher.setPage("/approvals", pages.page("approvals"));
        switcher.setPage("/approvals", pages.page("approvals later"));
        // The second call kept the running wait and added none, so a route set repeatedly does not
        // put off its own page.
        QCOMPARE(clock.pending(), 1);
        QVERIFY(clock.fireNext());
        QCOMPARE(switcher.page()->objectName(), QStringLiteral("approvals later"));
    }

    // With no placeholder time the builder runs inside setPage(). No clock is needed, and the
    // switcher need not be shown.
    void zeroPlaceholderTimeBuildsAtOnce() {
        Pages pages;
        AnimatedPageSwitcher switcher(ShellTimings::instant());
        switcher.setPage("/dashboard", pages.page("now"));
        QCOMPARE(pages.built, 1);
        QCOMPARE(switcher.page()->objectName(), QStringLiteral("now"));
    }

    // finishLoading() builds the page before its wait is over. The wait is still on the clock, and
    // running the builder again when it fires would raise the count to 2.
    void finishLoadingEndsThePlaceholderNow() {
        ManualClock clock;
        Pages pages;
        AnimatedPageSwitcher switcher(manualTimings(clock));
        switcher.setPage("/reports/inventory", pages.page("report"));
        switcher.finishLoading();
        QCOMPARE(switcher.page()->objectName(), QStringLiteral("report"));
        QVERIFY(clock.fireNext()); // the timer comes later and changes nothing
        QCOMPARE(pages.built, 1);
    }

    void failingPageBuilderShowsAnEmptyPage() {
        ManualClock clock;
        AnimatedPageSwitcher switcher(manualTimings(clock));
        // The return type is spelled out because a body that only throws would be deduced as void
        // and would not fit a page builder.
        switcher.setPage("/dashboard", []() -> QWidget* { throw std::runtime_error("broken"); });
        // Has to be set before the clock fires, since that is when the warning is logged. The text
        // must match exactly, and the test also fails if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, "The page of /dashboard could not be built: broken");
        QVERIFY(clock.fireNext());
        // The exception stays inside the switcher, which ends loading with a substitute widget
        // instead of a null page.
        QVERIFY(switcher.page());
        QVERIFY(!switcher.isLoading());
    }

    void crossFadesBetweenPlaceholderAndPage() {
        ManualClock clock;
        Pages pages;
        ShellTimings timings = manualTimings(clock);
        // The manual timings have no animations, so the fade is switched on here. It runs for 40
        // real milliseconds, which is why its end is polled for below.
        timings.crossFade = std::chrono::milliseconds(40);
        AnimatedPageSwitcher switcher(timings);
        switcher.resize(800, 600);
        switcher.show();
        QVERIFY(QTest::qWaitForWindowExposed(&switcher));
        switcher.setPage("/catalog/products", pages.page("products"));
        QVERIFY(!switcher.isCrossFading()); // nothing to fade from yet
        QVERIFY(clock.fireNext());
        QVERIFY(switcher.isCrossFading());
        QVERIFY(switcher.page()->isVisible()); // the page is there under the fade
        QTRY_VERIFY(!switcher.isCrossFading());
        switcher.setPage("/catalog/brands", pages.page("brands"));
        // Leaving a page fades as well, this time from the old page to the next placeholder.
        QVERIFY(switcher.isCrossFading());
    }

    void tableSkeletonShape() {
        ManualClock clock;
        AnimatedPageSwitcher switcher(manualTimings(clock));
        switcher.resize(1000, 700);
        switcher.show();
        // An empty builder will do, because the wait is not fired and nothing tries to call it.
        switcher.setPage("/warehouse/list", {});
        auto* table = switcher.findChild<TableSkeleton*>();
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 7);
        QCOMPARE(table->columnWidths(), (QList<int>{100, 200, 120, 100, 150, 80}));
        // A header band of six boxes and seven rows of six.
        QCOMPARE(table->findChildren<SkeletonContainer*>().size(), 6 + 7 * 6);
        // The card keeps 24 pixels around it.
        QCOMPARE(table->geometry(), QRect(25, 25, 1000 - 50, 700 - 50));
    }

    // The rows come in pairs around each limit: 599 and 600 go from one card to two, 1099 and 1100
    // from two to four.
    void dashboardCards_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("cards");
        QTest::newRow("599") << 599 << 1;
        QTest::newRow("600") << 600 << 2;
        QTest::newRow("1099") << 1099 << 2;
        QTest::newRow("1100") << 1100 << 4;
    }

    void dashboardCards() {
        QFETCH(int, width);
        QFETCH(int, cards);
        QCOMPARE(DashboardSkeleton::cardCountFor(width), cards);
        DashboardSkeleton skeleton;
        skeleton.resize(width, 700);
        // Qt holds back the resize event of a hidden widget until it is shown, so the cards are
        // counted after show().
        skeleton.show();
        QCOMPARE(skeleton.visibleCardCount(), cards);
    }

    void skeletonPulses() {
        SkeletonContainer box(120, 40, 8);
        QCOMPARE(box.sizeHint(), QSize(120, 40));
        QCOMPARE(box.borderRadius(), 8.0);
        // The pulse belongs to being visible: it is off after construction and on after show().
        QVERIFY(!box.isPulsing());
        box.show();
        QVERIFY(box.isPulsing());
        // The pulse may be at any point when it is read, so only its range can be checked.
        QVERIFY(box.opacity() >= 0.35 && box.opacity() <= 0.75);
        // Without arguments the radius is 4 and boxWidth() tests false, as no width was given.
        SkeletonContainer plain;
        QCOMPARE(plain.borderRadius(), 4.0);
        QVERIFY(!plain.boxWidth());
    }
};

// Supplies main() with a QApplication, which the widgets need. The class has Q_OBJECT in a source
// file, so the moc output is included right after it.
QTEST_MAIN(TestAnimatedPageSwitcher)
#include "TestAnimatedPageSwitcher.moc"
