#pragma once

#include <QList>
#include <QString>

namespace kiv {

// One entry of a sidebar group. Icons name bundled icons (":/icons/<name>.svg").
struct SidebarItem {
    QString label;
    QString icon;
    QString route;

    // Only the exact route marks an entry.
    bool isActiveFor(const QString& currentRoute) const { return currentRoute == route; }

    bool operator==(const SidebarItem&) const = default;
};

// One group of the navigation: a row of the sidebar, a destination of the rail, a tile of the
// mobile drawer.
struct SidebarGroup {
    QString label;
    QString icon;       // while the group is not active
    QString activeIcon; // while it is
    QString routePrefix;
    // Opened from the group itself: without entries, from the collapsed sidebar, the rail and
    // the drawer.
    QString defaultRoute;
    QList<SidebarItem> items;

    bool hasItems() const { return !items.isEmpty(); }
    // A plain text prefix test, so pages without an entry of their own mark their group.
    bool isActiveFor(const QString& currentRoute) const {
        return currentRoute.startsWith(routePrefix);
    }

    bool operator==(const SidebarGroup&) const = default;
};

// The client's eight groups and 27 entries, in order.
const QList<SidebarGroup>& sidebarGroups();

// The first group active for the route, in table order; -1 when none is.
int firstActiveGroup(const QList<SidebarGroup>& groups, const QString& currentRoute);

} // namespace kiv
