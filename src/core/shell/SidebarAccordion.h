#pragma once

#include "core/shell/ShellTimings.h"
#include "core/shell/SidebarGroup.h"

#include <QList>
#include <QScrollArea>
#include <QSet>

#include <functional>

namespace kiv {

class EntryRegion;
class GroupHeaderTile;
class SubItemTile;

// The groups of the desktop sidebar. Groups with entries open and close in place; they open by
// themselves when the route moves into them and are never closed by navigation. A group
// without entries, and every group of the collapsed sidebar, navigates to its default route.
class SidebarAccordion : public QScrollArea {
    Q_OBJECT
public:
    using NavigateCallback = std::function<void(const QString& route)>;

    SidebarAccordion(QList<SidebarGroup> groups, const QString& currentRoute, bool collapsed,
                     NavigateCallback onNavigate, ShellTimings timings, QWidget* parent = nullptr);

    void setCurrentRoute(const QString& currentRoute);
    void setCollapsed(bool collapsed);

    // Indexes of the open groups; they stay open while the sidebar is collapsed.
    const QSet<int>& expandedGroups() const { return m_expandedGroups; }
    GroupHeaderTile* groupTile(int index) const { return m_tiles.value(index); }
    // The entry tiles of a group; empty for a group without entries.
    QList<SubItemTile*> itemTiles(int index) const;
    // Whether the group's entries are on show (open, in the expanded sidebar).
    bool showsItemsOf(int index) const;

private:
    void tapGroup(int index);
    void toggleGroup(int index);
    void openGroupsOf(const QString& route);
    void refresh(bool animate);

    QList<SidebarGroup> m_groups;
    QString m_currentRoute;
    bool m_collapsed;
    NavigateCallback m_onNavigate;
    ShellTimings m_timings;
    QSet<int> m_expandedGroups;
    QList<GroupHeaderTile*> m_tiles;
    QList<EntryRegion*> m_regions; // null for groups without entries
};

} // namespace kiv
