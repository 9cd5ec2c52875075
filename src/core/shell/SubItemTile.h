#pragma once

#include "core/shell/SidebarGroup.h"

#include <QAbstractButton>

namespace kiv {

// One entry of an open group, indented below the group's row.
class SubItemTile : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int rowHeight = 40;

    explicit SubItemTile(SidebarItem item, QWidget* parent = nullptr);

    const SidebarItem& item() const { return m_item; }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // The background shown while active: the primary colour, lighter in the light theme.
    QColor highlightColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SidebarItem m_item;
    bool m_active = false;
};

} // namespace kiv
