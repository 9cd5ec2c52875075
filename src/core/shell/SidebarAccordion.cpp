/*
 * Builds a header tile for each group and, below a group with entries, a region whose height can
 * be animated. Taps and route changes edit the set of open group indexes; refresh() then pushes
 * that set, the route and the collapsed flag into tiles and regions. Groups, tiles and regions
 * share one index, which is why a group without entries still takes a null slot among the regions.
 * Collapsing hides the regions but leaves the set alone, so the same groups are open after
 * expanding again.
 */
#include "core/shell/SidebarAccordion.h"

#include "core/shell/GroupHeaderTile.h"
#include "core/shell/SubItemList.h"
#include "core/shell/SubItemTile.h"

#include <QVBoxLayout>
#include <QVariantAnimation>

namespace kiv {

// Holds a group's entries and grows or shrinks to show or hide them.
class EntryRegion : public QWidget {
public:
    EntryRegion(SubItemList* list, std::chrono::milliseconds duration, QWidget* parent)
        : QWidget(parent)
        , m_list(list) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(list);
        // Leaves the region's height to maximumHeight, which the animation drives.
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        m_animation.setDuration(int(duration.count()));
        m_animation.setEasingCurve(QEasingCurve::InOutCubic);
        connect(&m_animation, &QVariantAnimation::valueChanged, this,
                [this](const QVariant& value) { setMaximumHeight(value.toInt()); });
        connect(&m_animation, &QVariantAnimation::finished, this, [this] { settle(); });
        // Starts closed to match m_open, since setOpen() returns early when the state does not
        // change.
        setMaximumHeight(0);
        m_list->hide();
    }

    SubItemList* list() const { return m_list; }
    bool isOpen() const { return m_open; }

    void setOpen(bool open, bool animate) {
        if (open == m_open)
            return;
        m_open = open;
        const int full = m_list->sizeHint().height();
        // The list is hidden while closed, so it has to be shown before the region grows; after
        // closing, settle() hides it again.
        m_list->show();
        m_animation.stop();
        // A region that is not on screen goes straight to its final state.
        if (!animate || m_animation.duration() <= 0 || !isVisible()) {
            settle();
            return;
        }
        // An open region has no height limit, so closing starts from the list's height, and a
        // reversal midway starts from the height reached. With a list of 200 pixels, closing runs
        // from 200 to 0; reopened at 80, it runs from 80 to 200.
        m_animation.setStartValue(qMin(maximumHeight(), full));
        m_animation.setEndValue(open ? full : 0);
        m_animation.start();
    }

private:
    // Lifting the limit once open lets the region follow later changes in the list's height.
    // Hiding the list once closed also keeps its tiles out of the tab order.
    void settle() {
        m_list->setVisible(m_open);
        setMaximumHeight(m_open ? QWIDGETSIZE_MAX : 0);
    }

    SubItemList* m_list;
    bool m_open = false;
    QVariantAnimation m_animation;
};

SidebarAccordion::SidebarAccordion(QList<SidebarGroup> groups, const QString& currentRoute,
                                   bool collapsed, NavigateCallback onNavigate,
                                   ShellTimings timings, QWidget* parent)
    : QScrollArea(parent)
    , m_groups(std::move(groups))
    , m_currentRoute(currentRoute)
    , m_collapsed(collapsed)
    , m_onNavigate(std::move(onNavigate))
    , m_timings(std::move(timings)) {
    setObjectName(QStringLiteral("sidebarAccordion"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only its rows take the keyboard focus; the list itself would show nothing.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);

    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("sidebarAccordionColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(0);
    const auto navigate = [this](const QString& route) {
        if (m_onNavigate)
            m_onNavigate(route);
    };
    for (int i = 0; i < m_groups.size(); ++i) {
        auto* tile = new GroupHeaderTile(m_groups[i], m_timings.groupExpand, column);
        tile->setObjectName(QStringLiteral("sidebarGroup%1").arg(i));
        connect(tile, &GroupHeaderTile::clicked, this, [this, i] { tapGroup(i); });
        layout->addWidget(tile);
        m_tiles.append(tile);
        EntryRegion* region = nullptr;
        if (m_groups[i].hasItems()) {
            auto* list = new SubItemList(m_groups[i].items, m_currentRoute, navigate);
            list->setObjectName(QStringLiteral("sidebarItems%1").arg(i));
            region = new EntryRegion(list, m_timings.groupExpand, column);
            layout->addWidget(region);
        }
        m_regions.append(region);
    }
    // Takes up the spare height, so the rows stay together at the top.
    layout->addStretch(1);
    setWidget(column);
    // Has to follow setWidget(), which switches the background fill on.
    column->setAutoFillBackground(false); // the sidebar's own colour shows through

    // The set must be filled before refresh() applies it; the first state appears without
    // animation.
    openGroupsOf(m_currentRoute);
    refresh(false);
}

QList<SubItemTile*> SidebarAccordion::itemTiles(int index) const {
    // value() yields null for an index out of range, which then counts as a group without entries.
    EntryRegion* region = m_regions.value(index);
    return region ? region->list()->tiles() : QList<SubItemTile*>();
}

// isOpen() is the state aimed at, so this turns true as soon as opening starts and false as soon
// as closing does.
bool SidebarAccordion::showsItemsOf(int index) const {
    EntryRegion* region = m_regions.value(index);
    return region && !m_collapsed && region->isOpen();
}

void SidebarAccordion::setCurrentRoute(const QString& currentRoute) {
    // Setting the same route again leaves a group shut that the user has closed by hand.
    if (currentRoute == m_currentRoute)
        return;
    m_currentRoute = currentRoute;
    openGroupsOf(currentRoute);
    refresh(true);
}

void SidebarAccordion::setCollapsed(bool collapsed) {
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    refresh(false);
}

void SidebarAccordion::tapGroup(int index) {
    const SidebarGroup& group = m_groups[index];
    if (group.hasItems() && !m_collapsed) {
        toggleGroup(index);
        return;
    }
    // This only asks for the navigation; the marks move when setCurrentRoute() brings the new
    // route.
    if (m_onNavigate)
        m_onNavigate(group.defaultRoute);
}

void SidebarAccordion::toggleGroup(int index) {
    // remove() tells whether the index was in the set; if it was not, the group was closed and is
    // opened now.
    if (!m_expandedGroups.remove(index))
        m_expandedGroups.insert(index);
    refresh(true);
}

void SidebarAccordion::openGroupsOf(const QString& route) {
    for (int i = 0; i < m_groups.size(); ++i) {
        if (m_groups[i].hasItems() && m_groups[i].isActiveFor(route))
            m_expandedGroups.insert(i);
    }
}

void SidebarAccordion::refresh(bool animate) {
    for (int i = 0; i < m_groups.size(); ++i) {
        const bool open = m_expandedGroups.contains(i);
        GroupHeaderTile* tile = m_tiles[i];
        tile->setSidebarCollapsed(m_collapsed);
        tile->setActive(m_groups[i].isActiveFor(m_currentRoute));
        tile->setExpanded(open);
        if (EntryRegion* region = m_regions[i]) {
            region->list()->setCurrentRoute(m_currentRoute);
            region->setVisible(!m_collapsed);
            // Runs while collapsed too, without animation, so a group opened by a route change
            // already has its final height when the sidebar expands.
            region->setOpen(open, animate && !m_collapsed);
        }
    }
}

} // namespace kiv
