#pragma once

#include "core/shell/SidebarGroup.h"

#include <QAbstractButton>
#include <QVariantAnimation>

#include <chrono>

namespace kiv {

// The row of one group in the sidebar: a marker bar at the left edge, the group's icon and,
// in the expanded sidebar, its label and (for a group with entries) a chevron that turns while
// the group is open.
class GroupHeaderTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 46;

    GroupHeaderTile(SidebarGroup group, std::chrono::milliseconds turnTime,
                    QWidget* parent = nullptr);

    void setActive(bool active);
    void setExpanded(bool expanded);
    void setSidebarCollapsed(bool collapsed);

    const SidebarGroup& group() const { return m_group; }
    bool isActive() const { return m_active; }
    bool isExpanded() const { return m_expanded; }
    bool isSidebarCollapsed() const { return m_collapsed; }
    // The colour of the marker bar; transparent when the group is not marked there.
    QColor markerColor() const;
    // The icon shown now: the active one while the group is active.
    QString shownIcon() const { return m_active ? m_group.activeIcon : m_group.icon; }
    qreal chevronTurn() const; // 0 closed, 0.5 open

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SidebarGroup m_group;
    bool m_active = false;
    bool m_expanded = false;
    bool m_collapsed = false;
    QVariantAnimation m_turn;
};

} // namespace kiv
