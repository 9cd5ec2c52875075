#pragma once

#include "core/shell/ShellLayout.h"
#include "core/shell/ShellTimings.h"
#include "core/shell/SidebarGroup.h"

#include <QPointer>

class QLabel;

namespace kiv {

class MobileDrawer;
class ShellIconButton;

// The narrow layout: an app bar with the active group's title and a menu button that opens the
// navigation drawer, above the page. No header bar, no user and no sign-out.
class MobileLayout : public ShellLayout {
    Q_OBJECT
public:
    static inline const QString fallbackTitle = QStringLiteral("Dashboard");

    MobileLayout(QList<SidebarGroup> groups, const QString& currentRoute,
                 NavigateCallback onNavigate, const ShellTimings& timings,
                 QWidget* parent = nullptr);

    void setCurrentRoute(const QString& currentRoute) override;
    AnimatedPageSwitcher* switcher() const override { return m_switcher; }

    QString title() const;
    void openDrawer();
    void closeDrawer();
    // The open drawer; null while closed.
    MobileDrawer* drawer() const { return m_drawer; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<SidebarGroup> m_groups;
    QString m_currentRoute;
    NavigateCallback m_onNavigate;
    QLabel* m_title;
    ShellIconButton* m_menu;
    AnimatedPageSwitcher* m_switcher;
    QPointer<MobileDrawer> m_drawer;
};

// The drawer over the mobile layout: the brand, then one tile per group; groups with entries
// open and close in place and start open when active. A tap closes the drawer, then navigates.
class MobileDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int panelWidth = 304;

    MobileDrawer(const QList<SidebarGroup>& groups, const QString& currentRoute,
                 std::function<void(const QString&)> onChoose, std::function<void()> onDismiss,
                 QWidget* parent);

    // Gives the keyboard focus to the first group's tile.
    void focusFirstTile();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_panel;
    std::function<void()> m_onDismiss;
};

} // namespace kiv
