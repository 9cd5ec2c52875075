#pragma once

#include "core/shell/ShellLayout.h"
#include "core/shell/ShellSession.h"
#include "core/shell/ShellTimings.h"
#include "core/shell/SidebarGroup.h"

#include <QVariantAnimation>

#include <memory>

namespace kiv {

namespace state {
class ProviderContainer;
}
class ShellContentArea;
class ShellIconButton;
class SidebarAccordion;
class SidebarFooter;

// The wide layout: a sidebar of 240 pixels (72 collapsed) with the brand, the groups and the
// user, beside the header bar and the page.
class DesktopLayout : public ShellLayout {
    Q_OBJECT
public:
    static constexpr int expandedWidth = 240;
    static constexpr int collapsedWidth = 72;

    DesktopLayout(state::ProviderContainer& container, std::shared_ptr<const ShellSession> session,
                  QList<SidebarGroup> groups, const QString& currentRoute,
                  NavigateCallback onNavigate, LogoutCallback onLogout, const ShellTimings& timings,
                  QWidget* parent = nullptr);

    void setCurrentRoute(const QString& currentRoute) override;
    AnimatedPageSwitcher* switcher() const override;
    void setSignOutEnabled(bool enabled) override;

    bool isCollapsed() const { return m_isCollapsed; }
    void setCollapsed(bool collapsed);
    // The sidebar's width now (it moves between the two widths while animating).
    int sidebarWidth() const;

    SidebarAccordion* accordion() const { return m_accordion; }
    SidebarFooter* footer() const { return m_footer; }
    ShellContentArea* content() const { return m_content; }

private:
    void showCollapsedState();

    bool m_isCollapsed = false;
    QWidget* m_sidebar;
    QWidget* m_brand;
    QWidget* m_brandText;
    ShellIconButton* m_collapseButton;
    ShellIconButton* m_expandButton;
    SidebarAccordion* m_accordion;
    SidebarFooter* m_footer;
    ShellContentArea* m_content = nullptr;
    QVariantAnimation m_resize;
};

} // namespace kiv
