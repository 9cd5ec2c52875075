/*
 * Pins down the static table behind the sidebar: the order of its groups, their entries, routes
 * and icons, and how a route is matched to a group and an entry. No widget is created; the tests
 * read sidebarGroups() directly and address groups by number, so moving a group in the table
 * affects nearly all of them. The matching test runs over the shared list of shell routes plus a
 * few routes outside the normal pattern.
 */
#include "ShellRoutes.h"

#include "core/shell/SidebarGroup.h"
#include "core/theme/AppTheme.h"

#include <QFile>
#include <QSet>
#include <QTest>

using namespace kiv;
using namespace kiv::testing;

class TestSidebarGroup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void groupsInOrder() {
        const QList<SidebarGroup>& groups = sidebarGroups();
        // A failed QCOMPARE leaves the test function, so the loop below never runs past the eight
        // expected values.
        QCOMPARE(groups.size(), 8);
        const QStringList labels{"Dashboard",   "Product Catalog", "Inventory", "Warehouse",
                                 "Procurement", "Reports",         "Approvals", "Settings"};
        const QStringList prefixes{"/dashboard",   "/catalog", "/inventory", "/warehouse",
                                   "/procurement", "/reports", "/approvals", "/settings"};
        // Where a group has entries, its default route is that of its first entry, as the rows
        // further down show. Dashboard and Approvals use their own prefix.
        const QStringList defaults{
            "/dashboard",          "/catalog/products",  "/inventory/stock", "/warehouse/list",
            "/procurement/orders", "/reports/inventory", "/approvals",       "/settings"};
        for (int i = 0; i < groups.size(); ++i) {
            QCOMPARE(groups[i].label, labels[i]);
            QCOMPARE(groups[i].routePrefix, prefixes[i]);
            QCOMPARE(groups[i].defaultRoute, defaults[i]);
        }
        QVERIFY(!groups[0].hasItems());
        QVERIFY(!groups[6].hasItems());
    }

    // Labels and routes are parallel lists in display order. Groups 0 and 6 have no row because
    // they have no entries.
    void entries_data() {
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QStringList>("routes");
        QTest::newRow("catalog") << 1
                                 << QStringList{"Products", "Add Product", "Categories", "Brands"}
                                 << QStringList{"/catalog/products", "/catalog/add-product",
                                                "/catalog/categories", "/catalog/brands"};
        QTest::newRow("inventory")
            << 2
            << QStringList{"Stock Overview", "Stock Adjustments", "Stock Transfer",
                           "Low Stock Alerts", "Cycle Count"}
            << QStringList{"/inventory/stock", "/inventory/adjustments", "/inventory/transfer",
                           "/inventory/low-stock", "/inventory/cycle-count"};
        QTest::newRow("warehouse")
            << 3
            << QStringList{"Warehouses",          "Locations & Bins", "Warehouse Layout",
                           "Receive Goods (GRN)", "Dispatch & Pick",  "Returns & Replenishment"}
            << QStringList{"/warehouse/list",    "/warehouse/locations", "/warehouse/layout",
                           "/warehouse/receive", "/warehouse/dispatch",  "/warehouse/exceptions"};
        QTest::newRow("procurement")
            << 4 << QStringList{"Purchase Orders", "Purchase Requests", "Suppliers",
                                "Goods Receipt",   "Receiving Drafts",  "Supplier Bills & Payments"}
            << QStringList{"/procurement/orders",           "/procurement/requests",
                           "/procurement/suppliers",        "/procurement/receipt",
                           "/procurement/receiving-drafts", "/procurement/payments"};
        QTest::newRow("reports") << 5
                                 << QStringList{"Inventory Valuation", "Inventory Health",
                                                "Reservations"}
                                 << QStringList{"/reports/inventory", "/reports/inventory-health",
                                                "/reports/stock-movement"};
        QTest::newRow("settings") << 7
                                  << QStringList{"General Settings", "Units of Measure",
                                                 "Offline Activity"}
                                  << QStringList{"/settings", "/settings/units",
                                                 "/settings/offline-activity"};
    }

    void entries() {
        QFETCH(int, group);
        QFETCH(QStringList, labels);
        QFETCH(QStringList, routes);
        const QList<SidebarItem>& items = sidebarGroups()[group].items;
        // The size is checked first to keep the label index in range. Only the labels are counted,
        // so each row must list as many routes as labels.
        QCOMPARE(items.size(), labels.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            QCOMPARE(items[i].label, labels[i]);
            QCOMPARE(items[i].route, routes[i]);
        }
    }

    void totals() {
        int entries = 0;
        // A set, so a route used twice would count once and lower the total.
        QSet<QString> targets;
        for (const SidebarGroup& group : sidebarGroups()) {
            entries += int(group.items.size());
            for (const SidebarItem& item : group.items)
                targets.insert(item.route);
            // A group without entries is itself a target and adds its default route.
            if (!group.hasItems())
                targets.insert(group.defaultRoute);
        }
        // The groups with entries contribute 4 + 5 + 6 + 6 + 3 + 3 = 27.
        QCOMPARE(entries, 27);
        // The 27 entry routes and the two groups without entries make 29, which holds only if no
        // two of them share a route.
        QCOMPARE(targets.size(), 29);
    }

    void iconsAreBundledAndDistinct() {
        // The icons are looked up under the resource path :/icons, so the resources are set up
        // before the first lookup.
        initWidgetResources();
        const QList<SidebarGroup>& groups = sidebarGroups();
        // Duplicates are kept on purpose: the list has one item for each use of an icon, which the
        // check at the end relies on.
        QStringList all;
        for (const SidebarGroup& group : groups) {
            all << group.icon << group.activeIcon;
            for (const SidebarItem& item : group.items)
                all << item.icon;
        }
        for (const QString& icon : all)
            QVERIFY2(QFile::exists(":/icons/" + icon + ".svg"), qPrintable(icon));

        // The icons the table names share where it says so...
        QCOMPARE(groups[5].items[0].icon, groups[1].activeIcon);    // inventory valuation
        QCOMPARE(groups[7].items[0].icon, groups[2].items[1].icon); // general settings: tune
        QCOMPARE(groups[5].activeIcon, groups[2].items[0].icon);    // bar chart
        // ...and the fifteen chosen freely differ from one another and from all named ones.
        const QStringList chosen{
            groups[5].icon,          groups[6].icon,          groups[6].activeIcon,
            groups[7].icon,          groups[7].activeIcon,    groups[4].items[0].icon,
            groups[4].items[1].icon, groups[4].items[2].icon, groups[4].items[3].icon,
            groups[4].items[4].icon, groups[4].items[5].icon, groups[5].items[1].icon,
            groups[5].items[2].icon, groups[7].items[1].icon, groups[7].items[2].icon};
        // One occurrence is removed for each chosen icon. If a chosen icon is also used elsewhere
        // in the table, a copy stays in the list and the last loop reports it.
        QStringList named = all;
        for (const QString& icon : chosen)
            named.removeOne(icon);
        // Needed besides the last loop: an icon listed twice among the chosen would have both its
        // uses removed above and go unnoticed there.
        QCOMPARE(QSet<QString>(chosen.begin(), chosen.end()).size(), 15);
        for (const QString& icon : chosen)
            QVERIFY2(!named.contains(icon), qPrintable(icon));
    }

    void activeGroupAndEntry_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("item");
        for (const ShellRoute& r : shellRoutes)
            QTest::newRow(r.path) << QString::fromLatin1(r.path) << r.group
                                  << (r.item ? QString::fromLatin1(r.item) : QString());
        // Group prefixes are plain text prefixes; nothing else is marked.
        QTest::newRow("unknown") << "/pos" << -1 << QString();
        // "/catalogue" begins with "/catalog", so group 1 is active, but no entry has that route.
        QTest::newRow("prefix of a prefix") << "/catalogue" << 1 << QString();
        // The query makes the text differ from the route of the Products entry, so only the group
        // matches.
        QTest::newRow("query kept out") << "/catalog/products?x" << 1 << QString();
    }

    void activeGroupAndEntry() {
        QFETCH(QString, route);
        QFETCH(int, group);
        QFETCH(QString, item);
        const QList<SidebarGroup>& groups = sidebarGroups();
        // The result is -1 when no group matches, as for "/pos".
        QCOMPARE(firstActiveGroup(groups, route), group);
        QStringList activeItems;
        for (int g = 0; g < groups.size(); ++g) {
            // Every group is asked, not only the first match, so exactly one may claim the route.
            // Two prefixes where one begins with the other would fail here. With -1 expected, no
            // group may be active.
            QCOMPARE(groups[g].isActiveFor(route), g == group);
            for (const SidebarItem& entry : groups[g].items) {
                if (entry.isActiveFor(route)) {
                    QCOMPARE(g, group); // an entry only ever marks inside its own group
                    activeItems << entry.route;
                }
            }
        }
        // At most one entry may be active, and an empty item means none at all.
        QCOMPARE(activeItems, item.isEmpty() ? QStringList() : QStringList{item});
    }
};

// Only table data and resource files are read, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestSidebarGroup)
#include "TestSidebarGroup.moc"
