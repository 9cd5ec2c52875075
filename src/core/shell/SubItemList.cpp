/*
 * Stacks one tile per entry of a group and passes a clicked tile's route to the callback. A click
 * does not move the mark itself; that happens when setCurrentRoute() compares every tile with the
 * new route.
 */
#include "core/shell/SubItemList.h"

#include "core/shell/SubItemTile.h"

#include <QVBoxLayout>

namespace kiv {

SubItemList::SubItemList(const QList<SidebarItem>& items, const QString& currentRoute,
                         std::function<void(const QString&)> onNavigate, QWidget* parent)
    : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(0);
    for (const SidebarItem& item : items) {
        auto* tile = new SubItemTile(item, this);
        // Route and callback are copied, so the click does not depend on the caller's list.
        connect(tile, &SubItemTile::clicked, this,
                [onNavigate, route = item.route] { onNavigate(route); });
        layout->addWidget(tile);
        m_tiles.append(tile);
    }
    setCurrentRoute(currentRoute);
}

void SubItemList::setCurrentRoute(const QString& currentRoute) {
    for (SubItemTile* tile : m_tiles)
        tile->setActive(tile->item().isActiveFor(currentRoute));
}

} // namespace kiv
