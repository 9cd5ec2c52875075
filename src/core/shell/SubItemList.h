#pragma once

#include "core/shell/SidebarGroup.h"

#include <QList>
#include <QWidget>

#include <functional>

namespace kiv {

class SubItemTile;

// The entries of one group, each calling onNavigate with its route.
class SubItemList : public QWidget {
    Q_OBJECT
public:
    SubItemList(const QList<SidebarItem>& items, const QString& currentRoute,
                std::function<void(const QString&)> onNavigate, QWidget* parent = nullptr);

    void setCurrentRoute(const QString& currentRoute);
    const QList<SubItemTile*>& tiles() const { return m_tiles; }

private:
    QList<SubItemTile*> m_tiles;
};

} // namespace kiv
