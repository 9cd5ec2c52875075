#pragma once

#include "core/shell/ShellLayout.h"
#include "core/shell/ShellTimings.h"
#include "core/shell/SidebarGroup.h"

#include <QAbstractButton>
#include <QFont>
#include <QList>
#include <QRect>

namespace kiv {

namespace state {
class ProviderContainer;
}
class ShellContentArea;
class ShellIconButton;

// One destination of the navigation rail: a group's icon above its label.
class RailDestination : public QAbstractButton {
    Q_OBJECT
public:
    RailDestination(SidebarGroup group, QWidget* parent = nullptr);

    const SidebarGroup& group() const { return m_group; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QSize sizeHint() const override;

    // Where and how the label is written in a destination of the given width.
    static constexpr int labelFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
    static QFont labelFont(bool selected);
    static QRect labelRect(int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SidebarGroup m_group;
    bool m_selected = false;
};

// The middle layout: a navigation rail of the groups (no entries, no user) beside the header
// bar and the page. A destination opens its group's default route.
class TabletLayout : public ShellLayout {
    Q_OBJECT
public:
    static constexpr int railWidth = 80;

    TabletLayout(state::ProviderContainer& container, QList<SidebarGroup> groups,
                 const QString& currentRoute, NavigateCallback onNavigate, LogoutCallback onLogout,
                 const ShellTimings& timings, QWidget* parent = nullptr);

    void setCurrentRoute(const QString& currentRoute) override;
    AnimatedPageSwitcher* switcher() const override;
    void setSignOutEnabled(bool enabled) override;

    // The selected destination: the first active group, else the first.
    int selectedIndex() const { return m_selected; }
    const QList<RailDestination*>& destinations() const { return m_destinations; }
    ShellContentArea* content() const { return m_content; }

private:
    QList<SidebarGroup> m_groups;
    QList<RailDestination*> m_destinations;
    int m_selected = 0;
    ShellContentArea* m_content = nullptr;
    ShellIconButton* m_logout = nullptr;
};

} // namespace kiv
