/*
 * Tests the responsive shell: which layout a width selects, what survives a change of layout, and
 * how the sidebar, rail and drawer navigate and sign out. Most tests go through Fixture, which
 * replaces sign-in, timings and window calls in a provider container before it builds the shell.
 * Clicks on navigation are merely recorded there, so a test changes the page itself with go() and
 * ends the placeholder by firing the clock. The keyboard tests also need an active window, since
 * focus is read from the application.
 */
#include "../widgets/DropDownTestSupport.h"
#include "RecordingNativeWindow.h"
#include "ShellTestSupport.h"

#include "core/api/StoreSelection.h"
#include "core/notifications/presentation/NotificationBell.h"
#include "core/shell/AnimatedPageSwitcher.h"
#include "core/shell/DesktopLayout.h"
#include "core/shell/MobileLayout.h"
#include "core/shell/ResponsiveLayout.h"
#include "core/shell/SidebarAccordion.h"
#include "core/shell/SidebarFooter.h"
#include "core/shell/StoreScopeSwitcher.h"
#include "core/shell/TabletLayout.h"
#include "core/shell/TopHeaderBar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include <QCoroTimer>

using namespace kiv;
using namespace kiv::testing;
using namespace std::chrono_literals;

namespace {

// A sign-out that takes this long.
QCoro::Task<> signOutTaking(std::chrono::milliseconds duration) {
    // A zero duration does not suspend, so the sign-out is over when the call returns. A longer
    // one needs a running event loop to finish.
    if (duration.count() > 0)
        co_await QCoro::sleepFor(duration);
}

// A shell on screen at a given width, with pages that name their route.
struct Fixture {
    // The order matters: the overrides and the signed-in state are set first, so the layout finds
    // them when it is built.
    explicit Fixture(int width, const QString& route = QStringLiteral("/dashboard")) {
        // Must come before fakeAuth() is used below, since that casts the notifier to the fake
        // type without a check.
        useFakeAuth(container);
        // The inbox gets a clock of its own, so clock.fireNext() runs a wait of the shell and not
        // one of the inbox.
        useClock(container, inboxClock);
        useTimings(container, manualTimings(clock));
        windowCalls = recordWindowCalls(container);
        fakeAuth(container).set(AuthState{.isAuthenticated = true,
                                          .email = QStringLiteral("jane.doe@kiv.test"),
                                          .name = QStringLiteral("jane.doe")});
        // The callbacks keep a pointer to this fixture, so it has to stay where it was built. The
        // tests hold it as a local variable.
        layout = std::make_unique<ResponsiveLayout>(
            container, pageFor(route), sidebarGroups(), route,
            [this](const QString& to) { navigations.append(to); },
            scriptedSession(container, [this] {
                // Counted when the sign-out starts, not when it ends, so a second start shows at
                // once. The duration is read at each call, which lets a test set it after
                // construction.
                ++logouts;
                return signOutTaking(signOutTime);
            }));
        layout->resize(width, 800);
        layout->show();
    }

    // The page is a label with the route as its text and a fixed object name, so find() reaches it
    // in whichever layout holds it.
    PageFactory pageFor(const QString& route) {
        return [this, route] {
            ++built;
            auto* page = new QLabel(route);
            page->setObjectName(QStringLiteral("page"));
            return page;
        };
    }
    // Takes the place of the router: the navigation callback records a route but does not open it.
    void go(const QString& route) { layout->setPage(pageFor(route), route); }
    // Gives null when no such child exists, and tests use that to check that a layout lacks a
    // control.
    template <class T> T* find(const QString& name) const { return layout->findChild<T*>(name); }

    // The clocks and the container stand before the layout, so they are destroyed after it.
    ManualClock clock;
    ManualClock inboxClock;
    state::ProviderContainer container;
    std::shared_ptr<RecordingNativeWindow::Log> windowCalls;
    std::unique_ptr<ResponsiveLayout> layout;
    QStringList navigations;
    int logouts = 0;
    std::chrono::milliseconds signOutTime{0};
    int built = 0;
};

// Text instead of the enum value makes a failed comparison readable.
QString kindName(ResponsiveLayout::Kind kind) {
    switch (kind) {
    case ResponsiveLayout::Kind::Desktop:
        return QStringLiteral("desktop");
    case ResponsiveLayout::Kind::Tablet:
        return QStringLiteral("tablet");
    case ResponsiveLayout::Kind::Mobile:
        break;
    }
    return QStringLiteral("mobile");
}

} // namespace

// Each slot builds a new shell, so a resize, a collapsed sidebar or a running sign-out does not
// carry over to the next test.
class TestResponsiveLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each pair of rows holds the last width before a change and the first one after it. At 640
    // and 1024 the layout changes, while at 1280 it stays desktop and the header gains its search
    // field.
    void layoutByWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<bool>("header");
        QTest::addColumn<bool>("search");
        QTest::newRow("639") << 639 << "mobile"
                             << "mobileLayout" << false << false;
        QTest::newRow("640") << 640 << "tablet"
                             << "tabletLayout" << true << false;
        QTest::newRow("1023") << 1023 << "tablet"
                              << "tabletLayout" << true << false;
        QTest::newRow("1024") << 1024 << "desktop"
                              << "desktopLayout" << true << false;
        QTest::newRow("1279") << 1279 << "desktop"
                              << "desktopLayout" << true << false;
        QTest::newRow("1280") << 1280 << "desktop"
                              << "desktopLayout" << true << true;
    }

    void layoutByWidth() {
        QFETCH(int, width);
        QFETCH(QString, kind);
        QFETCH(QString, objectName);
        QFETCH(bool, header);
        QFETCH(bool, search);
        // The width rule is checked alone first and then in a shell built at that width, so a
        // failure shows which of the two is wrong.
        QCOMPARE(kindName(ResponsiveLayout::kindForWidth(width)), kind);
        Fixture f(width);
        QCOMPARE(kindName(f.layout->kind()), kind);
        QCOMPARE(f.layout->layoutWidget()->objectName(), objectName);
        auto* bar = f.find<TopHeaderBar>("topHeaderBar");
        QCOMPARE(bar != nullptr, header);
        // The mobile layout has no window controls, store switcher, bell or sign-out.
        QCOMPARE(f.find<NotificationBell>("notificationBell") != nullptr, header);
        QCOMPARE(f.find<StoreScopeSwitcher>("storeScopeSwitcher") != nullptr, header);
        QCOMPARE(f.find<QToolButton>("windowCloseButton") != nullptr, header);
        // The sidebar and the rail name their sign-out buttons differently, and either one counts.
        const bool signOut =
            f.find<QToolButton>("footerLogoutButton") || f.find<QToolButton>("railLogoutButton");
        QCOMPARE(signOut, header);
        // On mobile there is no header to ask, so the search column has no effect in that row.
        if (bar)
            QCOMPARE(bar->showsSearchField(), search);
        // The page comes after the placeholder in every layout.
        QVERIFY(!f.layout->page());
        QVERIFY(f.clock.fireNext());
        QVERIFY(f.layout->page());
        QCOMPARE(f.built, 1);
    }

    void crossingAThresholdKeepsThePage() {
        // 1200 lies in the desktop range, which starts at 1024, so the later resize to 1100 must
        // not replace the layout.
        Fixture f(1200, "/inventory/stock");
        auto* desktop = qobject_cast<DesktopLayout*>(f.layout->layoutWidget());
        QVERIFY(desktop);
        QVERIFY(f.clock.fireNext());
        desktop->setCollapsed(true);
        f.go("/inventory/transfer");
        QVERIFY(f.clock.fireNext());
        // Comparing the pointers proves that navigation reused the layout object and did not build
        // a similar one.
        QCOMPARE(qobject_cast<DesktopLayout*>(f.layout->layoutWidget()), desktop);
        QVERIFY(desktop->isCollapsed()); // kept across navigation

        f.layout->resize(1100, 800); // same layout
        QCOMPARE(qobject_cast<DesktopLayout*>(f.layout->layoutWidget()), desktop);
        QVERIFY(f.layout->page());

        // A QPointer turns null when its widget is deleted, so a page destroyed with the old
        // layout would be noticed here.
        const QPointer<QWidget> shown = f.layout->page();
        f.layout->resize(800, 800);
        QCOMPARE(kindName(f.layout->kind()), QStringLiteral("tablet"));
        QCOMPARE(f.layout->page(), shown.data()); // moved into the new layout, not built again
        QTRY_VERIFY(shown->isVisible());
        // One build for each of the two routes. Crossing into the tablet layout added none.
        QCOMPARE(f.built, 2);
        f.layout->resize(1300, 800);
        QCOMPARE(f.layout->page(), shown.data());
        auto* again = qobject_cast<DesktopLayout*>(f.layout->layoutWidget());
        QVERIFY(again);
        // The collapsed state lives in the layout object. That object was replaced on the way
        // through the tablet width, so the new sidebar starts open.
        QVERIFY(!again->isCollapsed());
        QCOMPARE(f.layout->currentRoute(), QStringLiteral("/inventory/transfer"));
    }

    void sidebarCollapsesAndExpands() {
        Fixture f(1300, "/reports/inventory");
        auto* desktop = qobject_cast<DesktopLayout*>(f.layout->layoutWidget());
        // The sidebar is 240 pixels wide when open and 72 when collapsed. Without animation the
        // new width can be read right after the click.
        QCOMPARE(desktop->sidebarWidth(), 240);
        QVERIFY(!desktop->isCollapsed());
        auto* collapse = f.find<QToolButton>("collapseSidebarButton");
        auto* expand = f.find<QToolButton>("expandSidebarButton");
        QCOMPARE(collapse->toolTip(), QStringLiteral("Collapse menu"));
        QCOMPARE(expand->toolTip(), QStringLiteral("Expand menu"));
        QVERIFY(collapse->isVisible());
        QVERIFY(!expand->isVisible());
        QTest::mouseClick(collapse, Qt::LeftButton);
        QVERIFY(desktop->isCollapsed());
        QCOMPARE(desktop->sidebarWidth(), 72);
        QVERIFY(expand->isVisible());
        // Group 5 is open because the route lies in it. Collapsing the sidebar must not forget
        // that, so its entries are back after expanding.
        QVERIFY(desktop->accordion()->expandedGroups().contains(5));
        QTest::mouseClick(expand, Qt::LeftButton);
        QCOMPARE(desktop->sidebarWidth(), 240);
        QVERIFY(desktop->accordion()->showsItemsOf(5));
    }

    // Builds a DesktopLayout directly, because the fixture's shell has timings without animations.
    void sidebarWidthAnimates() {
        Fixture f(1300);
        ShellTimings timings = manualTimings(f.clock);
        timings.sidebarResize = std::chrono::milliseconds(30);
        DesktopLayout animated(f.container, std::make_shared<AuthShellSession>(f.container),
                               sidebarGroups(), "/dashboard", {}, {}, timings);
        animated.resize(1300, 800);
        animated.show();
        animated.setCollapsed(true);
        // Read straight after the call, before the event loop can carry the animation to its end.
        // The final width is then polled for.
        QVERIFY(animated.sidebarWidth() > 72); // on its way
        QTRY_COMPARE(animated.sidebarWidth(), 72);
    }

    void desktopFooterAndSignOut() {
        Fixture f(1300);
        auto* footer = f.find<SidebarFooter>("sidebarFooter");
        QVERIFY(footer);
        // The fixture signs in with a dotted lower-case name. The footer shows it as separate
        // words with capitals.
        QCOMPARE(footer->shownName(), QStringLiteral("Jane Doe"));
        QTest::mouseClick(f.find<QToolButton>("footerLogoutButton"), Qt::LeftButton);
        QCOMPARE(f.logouts, 1);
    }

    void sidebarNavigates() {
        Fixture f(1300, "/dashboard");
        // Group 2 is closed while the dashboard is active, so its entry has to be brought into
        // view first. Opening adds nothing to the recorded routes, as the comparison below shows.
        QTest::mouseClick(f.find<QAbstractButton>("sidebarGroup2"), Qt::LeftButton); // opens
        QTest::mouseClick(f.find<QAbstractButton>("sidebarItem:/inventory/low-stock"),
                          Qt::LeftButton);
        QCOMPARE(f.navigations, QStringList{"/inventory/low-stock"});
    }

    void brandHeaderMovesTheWindow() {
        Fixture f(1300);
        auto* brand = f.find<QWidget>("brandHeader");
        QVERIFY(brand);
        const QPoint start(brand->width() / 2, brand->height() / 2);
        QTest::mousePress(brand, Qt::LeftButton, {}, start);
        // The press alone is not enough to show a drag, so the pointer moves 40 pixels across and
        // 12 down before the release.
        QTest::mouseMove(brand, start + QPoint(40, 12));
        QTest::mouseRelease(brand, Qt::LeftButton, {}, start + QPoint(40, 12));
        // The window calls are recorded and not carried out. One drag must give exactly one call,
        // made for the top-level shell and not for the header that was pressed.
        QCOMPARE(f.windowCalls->calls, QStringList{"startSystemMove"});
        QCOMPARE(f.windowCalls->windows.first(), f.layout.get());
    }

    void railSelection_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("selected");
        QTest::newRow("dashboard") << "/dashboard" << 0;
        // An edit page has no sidebar entry of its own but still selects its group, 3.
        QTest::newRow("editor") << "/warehouse/edit/wh-1" << 3;
        QTest::newRow("settings entry") << "/settings/units" << 7;
        // No group covers /pos, so the rail falls back to its first destination.
        QTest::newRow("none active") << "/pos" << 0;
    }

    void railSelection() {
        QFETCH(QString, route);
        QFETCH(int, selected);
        Fixture f(800, route);
        auto* tablet = qobject_cast<TabletLayout*>(f.layout->layoutWidget());
        QVERIFY(tablet);
        QCOMPARE(tablet->selectedIndex(), selected);
        // Looks at every destination, so a second one left selected would be found too.
        for (int i = 0; i < tablet->destinations().size(); ++i)
            QCOMPARE(tablet->destinations()[i]->isSelected(), i == selected);
        // The same layout object must move its selection when the route changes, without being
        // rebuilt.
        f.go("/procurement/new-order");
        QCOMPARE(tablet->selectedIndex(), 4);
    }

    // The selected label is bold and so usually wider. A label that fits in the regular font may
    // still be cut off when selected.
    void railLabelsReadWhole_data() {
        QTest::addColumn<bool>("selected");
        QTest::newRow("regular") << false;
        QTest::newRow("selected, bold") << true;
    }
    void railLabelsReadWhole() {
        QFETCH(bool, selected);
        const QFontMetrics fm(RailDestination::labelFont(selected));
        const QRect room = RailDestination::labelRect(TabletLayout::railWidth);
        for (const SidebarGroup& group : sidebarGroups()) {
            // Wrapped at word boundaries, every word fits the width and the lines the height.
            const QRect used = fm.boundingRect(room, RailDestination::labelFlags, group.label);
            QVERIFY2(room.contains(used), qPrintable(group.label));
            // Checked word by word because wrapping cannot help a single word that is wider than
            // the line.
            for (const QString& word : group.label.split(QLatin1Char(' ')))
                QVERIFY2(fm.horizontalAdvance(word) <= room.width(), qPrintable(word));
        }
    }

    void railNavigatesAndSignsOut() {
        Fixture f(800, "/dashboard");
        // On the rail a group with entries navigates straight to one of them, here
        // /catalog/products, while in the sidebar a click opens the group. Group 6 has no entries
        // and goes to its own path.
        QTest::mouseClick(f.find<QAbstractButton>("railDestination1"), Qt::LeftButton);
        QTest::mouseClick(f.find<QAbstractButton>("railDestination6"), Qt::LeftButton);
        QCOMPARE(f.navigations, (QStringList{"/catalog/products", "/approvals"}));
        QVERIFY(!f.find<SidebarFooter>("sidebarFooter")); // no user in the tablet layout
        QTest::mouseClick(f.find<QToolButton>("railLogoutButton"), Qt::LeftButton);
        QCOMPARE(f.logouts, 1);
    }

    // A second press while the sign-out runs does nothing: it could end the next session.
    void signOutControlWaitsForTheSignOut_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("relayoutWidth"); // the window crosses into this layout meanwhile
        QTest::addColumn<QString>("button");
        // A relayoutWidth of 0 means that the window keeps its size. In the third row the click is
        // made in the sidebar and the rail that replaces it is checked.
        QTest::newRow("sidebar") << 1300 << 0 << "footerLogoutButton";
        QTest::newRow("rail") << 800 << 0 << "railLogoutButton";
        QTest::newRow("sidebar, then rail") << 1300 << 800 << "railLogoutButton";
    }

    void signOutControlWaitsForTheSignOut() {
        QFETCH(int, width);
        QFETCH(int, relayoutWidth);
        QFETCH(QString, button);
        Fixture f(width);
        // Real time, and set before the click, so the sign-out is still running during the checks
        // that follow.
        f.signOutTime = 300ms;
        // The button to press belongs to the layout at the starting width. It can differ from the
        // button in the row, which belongs to the final layout.
        const QString first = width >= ResponsiveLayout::desktopMinWidth
                                  ? QStringLiteral("footerLogoutButton")
                                  : QStringLiteral("railLogoutButton");
        QTest::mouseClick(f.find<QToolButton>(first), Qt::LeftButton);
        QCOMPARE(f.logouts, 1);
        QVERIFY(f.layout->isSigningOut());
        if (relayoutWidth > 0) {
            f.layout->resize(relayoutWidth, 800);
            // Lets the events posted by the change of layout run before the new button is looked
            // up.
            QCoreApplication::processEvents();
        }
        auto* control = f.find<QToolButton>(button);
        QVERIFY(control);
        // In the third row this button was created after the sign-out began, so it has to take
        // over the running state and not wait for a signal it has missed.
        QVERIFY(!control->isEnabled());
        QTest::mouseClick(control, Qt::LeftButton);
        // Calls the shell directly, past the disabled button. The shell itself must refuse a
        // second sign-out, or the count would be 2.
        f.layout->logout();
        QCOMPARE(f.logouts, 1);
        // Polling runs the event loop, which the sleeping sign-out needs in order to finish.
        QTRY_VERIFY(control->isEnabled());
        QVERIFY(!f.layout->isSigningOut());
    }

    // The title names the group and not the page: /settings/offline-activity gives Settings. A
    // route outside every group gives Dashboard, like the fallback of the rail.
    void mobileTitle_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("title");
        QTest::newRow("catalog overview") << "/catalog"
                                          << "Product Catalog";
        QTest::newRow("settings entry") << "/settings/offline-activity"
                                        << "Settings";
        QTest::newRow("approvals") << "/approvals"
                                   << "Approvals";
        QTest::newRow("none active") << "/pos"
                                     << "Dashboard";
    }

    void mobileTitle() {
        QFETCH(QString, route);
        QFETCH(QString, title);
        Fixture f(500, route);
        auto* mobile = qobject_cast<MobileLayout*>(f.layout->layoutWidget());
        QVERIFY(mobile);
        QCOMPARE(mobile->title(), title);
        // Checks the label on screen as well, since title() could be right while the label still
        // shows an older text.
        QCOMPARE(f.find<QLabel>("mobileTitle")->text(), title);
    }

    void mobileDrawer() {
        Fixture f(500, "/warehouse/layout");
        auto* mobile = qobject_cast<MobileLayout*>(f.layout->layoutWidget());
        QTest::mouseClick(f.find<QToolButton>("drawerMenuButton"), Qt::LeftButton);
        MobileDrawer* drawer = mobile->drawer();
        QVERIFY(drawer);
        QVERIFY(drawer->isVisible());
        // The active group starts open, the others closed; there is no sign-out.
        QVERIFY(drawer->findChild<QWidget*>("drawerEntries3")->isVisible());
        QVERIFY(!drawer->findChild<QWidget*>("drawerEntries1")->isVisible());
        for (QAbstractButton* button : drawer->findChildren<QAbstractButton*>())
            QVERIFY2(!button->objectName().contains("Logout", Qt::CaseInsensitive) &&
                         button->text() != QStringLiteral("Logout"),
                     qPrintable(button->objectName()));
        // Closed groups count too, because findChildren() also returns hidden widgets. The entries
        // are 4 for the catalog, 5 for inventory, 6 for warehouse, 6 for procurement, 3 for
        // reports and 3 for settings, which makes 27.
        QCOMPARE(drawer->findChildren<QAbstractButton*>(QRegularExpression("^drawerItem:")).size(),
                 27);

        // A group tile with entries opens in place; one entry navigates after closing.
        QTest::mouseClick(drawer->findChild<QAbstractButton*>("drawerGroup1"), Qt::LeftButton);
        QVERIFY(drawer->findChild<QWidget*>("drawerEntries1")->isVisible());
        // Opening a group is not navigation, so nothing may have been recorded yet.
        QVERIFY(f.navigations.isEmpty());
    }

    void drawerFromTheKeyboard() {
        Fixture f(500, "/warehouse/layout");
        // Without an active window the application has no focus widget, and the checks below would
        // read null.
        QVERIFY(QTest::qWaitForWindowActive(f.layout.get()));
        auto* mobile = qobject_cast<MobileLayout*>(f.layout->layoutWidget());
        auto* menu = f.find<QToolButton>("drawerMenuButton");
        menu->setFocus(Qt::TabFocusReason);
        QTest::keyClick(menu, Qt::Key_Return);
        MobileDrawer* drawer = mobile->drawer();
        QVERIFY(drawer);
        // The focus starts on the first tile, although the active group is 3.
        QCOMPARE(QApplication::focusWidget(), drawer->findChild<QWidget*>("drawerGroup0"));
        // Tab stays inside the open drawer, past its last tile and round again.
        for (int i = 0; i < 40; ++i) {
            // The key goes to whichever widget has the focus now, so each press continues from
            // where the last one ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(drawer->isAncestorOf(QApplication::focusWidget()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!mobile->drawer());
        // Closing with Escape returns the focus to the button that opened the drawer, so the
        // keyboard user does not lose the place.
        QCOMPARE(QApplication::focusWidget(), menu);
        QVERIFY(f.navigations.isEmpty());

        // Enter on a tile closes the drawer and navigates.
        QTest::keyClick(menu, Qt::Key_Return);
        // Asks for the drawer again, because the earlier pointer belongs to the one that was
        // closed.
        auto* approvals = mobile->drawer()->findChild<QAbstractButton*>("drawerGroup6");
        approvals->setFocus(Qt::TabFocusReason);
        // Key_Enter is the key on the number pad and Key_Return the main one. The menu button is
        // tried with the second, this tile with the first.
        QTest::keyClick(approvals, Qt::Key_Enter);
        QVERIFY(!mobile->drawer());
        QCOMPARE(f.navigations, QStringList{"/approvals"});
    }

    void tabRunsInReadingOrderAndEveryStopShows_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("navigation");
        // The row names the widget that holds the navigation, which is the sidebar on the desktop
        // and the rail on the tablet.
        QTest::newRow("desktop") << 1440 << "desktopSidebar";
        QTest::newRow("tablet") << 800 << "navigationRail";
    }
    void tabRunsInReadingOrderAndEveryStopShows() {
        QFETCH(int, width);
        QFETCH(QString, navigation);
        InstalledTheme theme(ThemeMode::Light);
        Fixture f(width, "/catalog/products");
        availableStoreScopesProvider.set(
            f.container,
            QList<StoreScope>{{"s1", "c1", "Central", "CEN"}, {"s2", "c1", "North", ""}});
        QVERIFY(QTest::qWaitForWindowActive(f.layout.get()));
        QVERIFY(f.clock.fireNext()); // the placeholder gives way to the page
        auto* page = f.find<QLabel>("page");
        QVERIFY(page);
        // The page is a plain label with nothing to tab to, so a field is added as the start and
        // end of the round. It needs its own show(), because a child added to a visible parent
        // stays hidden.
        auto* field = new QLineEdit(page);
        field->setObjectName(QStringLiteral("pageField"));
        field->show();
        QWidget* nav = f.find<QWidget>(navigation);
        QWidget* header = f.find<QWidget>("topHeaderBar");
        QVERIFY(nav && header);

        // From the page's field round to it again: navigation, then header, then the page.
        field->setFocus(Qt::TabFocusReason);
        QStringList order;
        QList<QWidget*> stops;
        // The limit ends the loop if Tab never comes back to the field. The comparison after the
        // loop then fails instead of the test hanging.
        for (int i = 0; i < 80; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focused = QApplication::focusWidget();
            if (focused == field)
                break;
            stops.append(focused);
            order.append(nav->isAncestorOf(focused)      ? QStringLiteral("navigation")
                         : header->isAncestorOf(focused) ? QStringLiteral("header")
                                                         : QStringLiteral("other"));
        }
        QCOMPARE(QApplication::focusWidget(), field);
        // Has to come before first() is called, since this also proves that the list is not empty.
        QVERIFY(order.contains(QStringLiteral("header")));
        QVERIFY(order.first() == QStringLiteral("navigation"));
        // The last navigation stop must stand right before the first header stop. With two
        // navigation stops and then two header stops, both sides are 2. A navigation stop after
        // the header would make the left side larger.
        QCOMPARE(order.lastIndexOf(QStringLiteral("navigation")) + 1,
                 int(order.indexOf(QStringLiteral("header"))));
        QVERIFY(!order.contains(QStringLiteral("other")));

        // Every stop looks different while it has the focus.
        for (QWidget* stop : std::as_const(stops)) {
            // The focus is given with the Tab reason, as a keyboard user would bring it, because a
            // widget may draw its focus differently after a click.
            stop->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            const QImage focused = stop->grab().toImage();
            // Moves the focus away to the field, so the second picture shows the same widget
            // without it. Pending events are handled before each picture so that the change is
            // drawn.
            field->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            const QImage unfocused = stop->grab().toImage();
            QVERIFY2(focused != unfocused,
                     qPrintable(stop->objectName() + QLatin1Char(' ') +
                                QString::fromLatin1(stop->metaObject()->className())));
        }
    }

    void mobileDrawerClosesBeforeNavigating() {
        state::ProviderContainer container;
        ManualClock clock;
        // The callback needs the layout that is still being constructed with it, so it goes
        // through this pointer. The pointer is set before the first click, and a navigation during
        // construction would find it null.
        MobileLayout* mobile = nullptr;
        bool drawerWasClosed = false;
        QStringList navigations;
        MobileLayout layout(
            sidebarGroups(), "/dashboard",
            [&](const QString& route) {
                // Read at the moment of navigation. A check after the click could not tell whether
                // the drawer closed before or after the callback.
                drawerWasClosed = mobile->drawer() == nullptr;
                navigations.append(route);
            },
            manualTimings(clock));
        mobile = &layout;
        layout.resize(500, 800);
        layout.show();
        layout.openDrawer();
        QTest::mouseClick(layout.drawer()->findChild<QAbstractButton*>("drawerGroup6"),
                          Qt::LeftButton);
        QCOMPARE(navigations, QStringList{"/approvals"});
        QVERIFY(drawerWasClosed);
        QVERIFY(!layout.drawer());

        layout.openDrawer();
        // The dashboard is active, so group 2 is closed at first and this click only opens it. The
        // next click, on the entry, navigates.
        QTest::mouseClick(layout.drawer()->findChild<QAbstractButton*>("drawerGroup2"),
                          Qt::LeftButton);
        QTest::mouseClick(
            layout.drawer()->findChild<QAbstractButton*>("drawerItem:/inventory/cycle-count"),
            Qt::LeftButton);
        QCOMPARE(navigations.last(), QStringLiteral("/inventory/cycle-count"));

        layout.openDrawer();
        // At x 490 of 500 the click lands beside the drawer's panel. It closes the drawer and adds
        // no third navigation.
        QTest::mouseClick(layout.drawer(), Qt::LeftButton, {}, QPoint(490, 400)); // the scrim
        QVERIFY(!layout.drawer());
        QCOMPARE(navigations.size(), 2);
    }
};

// Creates the QApplication and runs the slots. The moc output for the class above follows, as the
// class is defined in this source file.
QTEST_MAIN(TestResponsiveLayout)
#include "TestResponsiveLayout.moc"
