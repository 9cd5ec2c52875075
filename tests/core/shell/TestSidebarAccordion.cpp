/*
 * Drives a sidebar accordion with simulated mouse and key events and checks which groups are open,
 * where it asks to navigate and what it marks as active. Each test builds a fixture for a starting
 * route, then taps, presses keys, changes the route or collapses the sidebar, and reads the result
 * back from the tiles. The fixture only records a requested route and does not pass it back, so
 * after construction the current route changes only through setCurrentRoute. Groups are addressed
 * by their index in sidebarGroups(), and the expected routes and icons come from that table or
 * must agree with it.
 */
#include "ShellRoutes.h"
#include "ShellTestSupport.h"

#include "core/shell/GroupHeaderTile.h"
#include "core/shell/SidebarAccordion.h"
#include "core/shell/SubItemTile.h"
#include "core/widgets/WidgetTheme.h"

#include <QTest>

using namespace kiv;
using namespace kiv::testing;

namespace {

// The values are used as indexes into sidebarGroups() and as tile numbers, so their order must
// follow that table: Catalog is 1 and Settings is 7. The enum is unscoped so that a value converts
// to int inside a QList<int>.
enum Group { Dashboard, Catalog, Inventory, Warehouse, Procurement, Reports, Approvals, Settings };

// An accordion on screen that records where it navigates.
struct SidebarFixture {
    // Results are compared straight after a tap, without waiting, which is why the accordion gets
    // the instant timings. The callback captures this, so a fixture must stay where it was
    // constructed.
    explicit SidebarFixture(const QString& route, bool collapsed = false)
        : accordion(
              sidebarGroups(), route, collapsed,
              [this](const QString& to) { navigations.append(to); }, ShellTimings::instant()) {
        accordion.resize(240, 900);
        // A child widget counts as visible only when its ancestors are shown too, so the
        // isVisible() checks depend on this call.
        accordion.show();
    }

    GroupHeaderTile* tile(int group) const { return accordion.groupTile(group); }
    void tap(int group) { QTest::mouseClick(tile(group), Qt::LeftButton); }
    // Sorted, so that a comparison does not depend on the iteration order of the container.
    // Expected lists must therefore be ascending, as in {Catalog, Warehouse}, which is {1, 3}.
    QList<int> open() const {
        QList<int> groups = accordion.expandedGroups().values();
        std::sort(groups.begin(), groups.end());
        return groups;
    }

    // Declared before the accordion because members are built in declaration order and destroyed
    // in reverse: the list exists for as long as the accordion can call back into it.
    QStringList navigations;
    SidebarAccordion accordion;
};

// Reads the theme through the widget itself, so the expected colour is the one that applies to
// that tile.
QColor primary(const QWidget* widget) {
    return WidgetTheme::of(widget).primary;
}

} // namespace

class TestSidebarAccordion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensTheGroupOfTheRoute_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<QList<int>>("open");
        QTest::newRow("dashboard has no entries") << "/dashboard" << QList<int>{};
        QTest::newRow("catalog") << "/catalog/products" << QList<int>{Catalog};
        QTest::newRow("editor") << "/catalog/edit-product/p-1" << QList<int>{Catalog};
        // The bare prefix is not the route of an entry in Procurement, yet it still opens the
        // group.
        QTest::newRow("overview") << "/procurement" << QList<int>{Procurement};
        QTest::newRow("settings") << "/settings/units" << QList<int>{Settings};
        QTest::newRow("approvals has no entries") << "/approvals" << QList<int>{};
        QTest::newRow("no group") << "/pos" << QList<int>{};
    }

    void opensTheGroupOfTheRoute() {
        QFETCH(QString, route);
        QFETCH(QList<int>, open);
        SidebarFixture f(route);
        QCOMPARE(f.open(), open);
        // All groups are checked, so one that shows its entries without being in the open set
        // fails as well.
        for (int g = 0; g < sidebarGroups().size(); ++g)
            QCOMPARE(f.accordion.showsItemsOf(g), open.contains(g));
    }

    // The open set grows when the route enters another group and shrinks only by a tap. A group
    // closed by hand stays closed until a new route leads into it.
    void navigationOpensButNeverCloses() {
        SidebarFixture f("/warehouse/list");
        QCOMPARE(f.open(), QList<int>{Warehouse});
        f.accordion.setCurrentRoute("/catalog/products");
        QCOMPARE(f.open(), (QList<int>{Catalog, Warehouse}));

        f.tap(Warehouse); // closed by hand
        QCOMPARE(f.open(), QList<int>{Catalog});
        QVERIFY(f.navigations.isEmpty());
        // Setting the route that is already current must not count as a navigation that opens
        // groups.
        f.accordion.setCurrentRoute("/catalog/products"); // the same place again
        QCOMPARE(f.open(), QList<int>{Catalog});
        f.accordion.setCurrentRoute("/catalog/brands"); // another place, not in Warehouse
        QCOMPARE(f.open(), QList<int>{Catalog});
        // Warehouse was closed by hand above. A route inside it opens it again, and Catalog stays
        // open beside it.
        f.accordion.setCurrentRoute("/warehouse/layout");
        QCOMPARE(f.open(), (QList<int>{Catalog, Warehouse}));
        QVERIFY(f.accordion.showsItemsOf(Warehouse));
    }

    void keysActLikeTaps_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("enter") << int(Qt::Key_Return);
        QTest::newRow("keypad enter") << int(Qt::Key_Enter);
        QTest::newRow("space") << int(Qt::Key_Space);
    }
    void keysActLikeTaps() {
        QFETCH(int, key);
        SidebarFixture f("/dashboard");
        // Qt gives keyboard focus only to widgets in the active window, so the setFocus calls
        // below need this wait.
        QVERIFY(QTest::qWaitForWindowActive(&f.accordion));
        // A group row with entries opens, one without navigates, an entry row navigates.
        f.tile(Reports)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.tile(Reports), Qt::Key(key));
        QCOMPARE(f.open(), QList<int>{Reports});
        f.tile(Approvals)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.tile(Approvals), Qt::Key(key));
        // The entry can take focus only while it is visible, so this relies on Reports having been
        // opened by the key press above. Index 1 is the entry for /reports/inventory-health.
        SubItemTile* entry = f.accordion.itemTiles(Reports)[1];
        entry->setFocus(Qt::TabFocusReason);
        QTest::keyClick(entry, Qt::Key(key));
        // Two routes after three key presses: opening Reports must not have added one.
        QCOMPARE(f.navigations, (QStringList{"/approvals", "/reports/inventory-health"}));
    }

    void tapsInTheExpandedSidebar() {
        SidebarFixture f("/dashboard");
        f.tap(Inventory);
        QCOMPARE(f.open(), QList<int>{Inventory});
        QVERIFY(f.navigations.isEmpty()); // a group with entries only opens
        // The second tap on the same group closes it again, so the set goes from {2} back to
        // empty.
        f.tap(Inventory);
        QCOMPARE(f.open(), QList<int>{});
        f.tap(Approvals);
        f.tap(Dashboard);
        QCOMPARE(f.navigations, (QStringList{"/approvals", "/dashboard"}));

        // Entries can be clicked only while their group is open, hence the tap first.
        f.tap(Reports);
        QList<SubItemTile*> entries = f.accordion.itemTiles(Reports);
        QCOMPARE(entries.size(), 3);
        QTest::mouseClick(entries[1], Qt::LeftButton);
        QCOMPARE(f.navigations.last(), QStringLiteral("/reports/inventory-health"));
    }

    // The expected route is the default route of the tapped group. For Inventory that is its first
    // entry, /inventory/stock, and for Dashboard, which has no entries, its own page.
    void tapsInTheCollapsedSidebarNavigate_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("route");
        QTest::newRow("inventory") << int(Inventory) << "/inventory/stock";
        QTest::newRow("dashboard") << int(Dashboard) << "/dashboard";
        QTest::newRow("warehouse") << int(Warehouse) << "/warehouse/list";
        QTest::newRow("settings") << int(Settings) << "/settings";
    }

    void tapsInTheCollapsedSidebarNavigate() {
        QFETCH(int, group);
        QFETCH(QString, route);
        // The starting route puts Reports into the open set although the sidebar is collapsed, so
        // the test can tell an untouched set from an emptied one.
        SidebarFixture f("/reports/inventory", true);
        f.tap(group);
        QCOMPARE(f.navigations, QStringList{route});
        QCOMPARE(f.open(), QList<int>{Reports}); // tapping changed nothing of the set
    }

    void collapsingKeepsOpenGroups() {
        SidebarFixture f("/inventory/stock");
        f.tap(Reports);
        QCOMPARE(f.open(), (QList<int>{Inventory, Reports}));
        // Collapsing hides the entries but keeps the open set, which is what lets the same groups
        // reappear on expanding.
        f.accordion.setCollapsed(true);
        QCOMPARE(f.open(), (QList<int>{Inventory, Reports}));
        for (int g = 0; g < 8; ++g) {
            QVERIFY(!f.accordion.showsItemsOf(g));
            // A collapsed tile carries its label as a tool tip. The tool tip has to be gone after
            // expanding, as checked at the end.
            QCOMPARE(f.tile(g)->toolTip(), sidebarGroups()[g].label);
            for (SubItemTile* entry : f.accordion.itemTiles(g))
                QVERIFY(!entry->isVisible());
        }
        f.accordion.setCollapsed(false);
        QVERIFY(f.accordion.showsItemsOf(Inventory));
        QVERIFY(f.accordion.showsItemsOf(Reports));
        QVERIFY(f.accordion.itemTiles(Reports)[0]->isVisible());
        QVERIFY(f.tile(Reports)->toolTip().isEmpty());
    }

    // The marker is opaque when the active group is collapsed or has no entries, 0.6 when its
    // entries are hidden because it was closed by hand, and transparent when the group is open or
    // inactive.
    void markerBar_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("collapsed");
        QTest::addColumn<int>("group");
        QTest::addColumn<bool>("closeByHand");
        QTest::addColumn<double>("alpha"); // of the primary colour; 0: transparent
        QTest::newRow("open active group leaves it to the entry")
            << "/inventory/stock" << false << int(Inventory) << false << 0.0;
        QTest::newRow("closed active group")
            << "/inventory/stock" << false << int(Inventory) << true << 0.6;
        QTest::newRow("collapsed active group")
            << "/inventory/stock" << true << int(Inventory) << false << 1.0;
        QTest::newRow("active group without entries")
            << "/dashboard" << false << int(Dashboard) << false << 1.0;
        QTest::newRow("inactive group") << "/dashboard" << false << int(Inventory) << false << 0.0;
        QTest::newRow("inactive, collapsed")
            << "/dashboard" << true << int(Settings) << false << 0.0;
    }

    void markerBar() {
        QFETCH(QString, route);
        QFETCH(bool, collapsed);
        QFETCH(int, group);
        QFETCH(bool, closeByHand);
        QFETCH(double, alpha);
        SidebarFixture f(route, collapsed);
        // The route has already opened its group, so a single tap closes it.
        if (closeByHand)
            f.tap(group);
        const QColor marker = f.tile(group)->markerColor();
        // Alpha is compared on the 0 to 255 scale, so 0.6 becomes 153.
        QCOMPARE(marker.alpha(), qRound(alpha * 255));
        // A transparent marker may have any colour, so the colour is compared only when something
        // is drawn.
        if (alpha > 0)
            QCOMPARE(marker.rgb(), primary(f.tile(group)).rgb());
    }

    // The editor route lies under the Catalog prefix but belongs to no entry. The group still
    // opens and shows its active icon, and its marker stays transparent because it is open, even
    // though no entry takes over the mark.
    void editorMarksOnlyItsGroup() {
        SidebarFixture f("/catalog/edit-product/p-1");
        GroupHeaderTile* catalog = f.tile(Catalog);
        QVERIFY(catalog->isActive());
        QVERIFY(catalog->isExpanded());
        QCOMPARE(catalog->markerColor().alpha(), 0);
        QCOMPARE(catalog->shownIcon(), sidebarGroups()[Catalog].activeIcon);
        for (SubItemTile* entry : f.accordion.itemTiles(Catalog))
            QVERIFY(!entry->isActive());
    }

    void marksEveryRoute_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("item");
        // A route that marks no entry has a null item in the table, which becomes an empty string
        // here.
        for (const ShellRoute& r : shellRoutes)
            QTest::newRow(r.path) << QString::fromLatin1(r.path) << r.group
                                  << (r.item ? QString::fromLatin1(r.item) : QString());
    }

    void marksEveryRoute() {
        QFETCH(QString, route);
        QFETCH(int, group);
        QFETCH(QString, item);
        // Arrive from elsewhere, as a navigation does.
        SidebarFixture f(route == "/dashboard" ? "/approvals" : "/dashboard");
        f.accordion.setCurrentRoute(route);
        // Collected over all groups, so a second marked entry anywhere makes the comparison fail.
        QStringList active;
        for (int g = 0; g < 8; ++g) {
            QCOMPARE(f.tile(g)->isActive(), g == group);
            for (SubItemTile* entry : f.accordion.itemTiles(g)) {
                if (entry->isActive())
                    active << entry->item().route;
            }
        }
        QCOMPARE(active, item.isEmpty() ? QStringList() : QStringList{item});
        if (!item.isEmpty()) {
            // Entry tiles are found by object name, which is "sidebarItem:" followed by the route
            // of the entry.
            auto* tile = f.accordion.findChild<SubItemTile*>("sidebarItem:" + item);
            QVERIFY(tile);
            QVERIFY(tile->isVisible());
            QCOMPARE(tile->highlightColor().rgb(), primary(tile).rgb());
            // The factor 0.10 gives 25.5, which qRound takes up to 26.
            QCOMPARE(tile->highlightColor().alpha(), qRound(0.10 * 255)); // light theme
        }
    }

    // Two similar entries in different groups, each with its own route. Only the one whose route
    // is current may be marked.
    void sharedPageMarkedUnderEachGroup_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("label");
        QTest::newRow("goods receipt")
            << "/procurement/receipt" << int(Procurement) << "Goods Receipt";
        QTest::newRow("receive goods")
            << "/warehouse/receive" << int(Warehouse) << "Receive Goods (GRN)";
    }

    void sharedPageMarkedUnderEachGroup() {
        QFETCH(QString, route);
        QFETCH(int, group);
        QFETCH(QString, label);
        SidebarFixture f(route);
        // The group number is put before the label, as in "4:Goods Receipt", so a mark in the
        // wrong group shows up even if the label is right.
        QStringList active;
        for (int g = 0; g < 8; ++g)
            for (SubItemTile* entry : f.accordion.itemTiles(g))
                if (entry->isActive())
                    active << QString::number(g) + ":" + entry->item().label;
        QCOMPARE(active, QStringList{QString::number(group) + ":" + label});
    }
};

QTEST_MAIN(TestSidebarAccordion)
#include "TestSidebarAccordion.moc"
