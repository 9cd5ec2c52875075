#pragma once

#include "core/router/RouteTable.h"
#include "core/shell/ShellSession.h"
#include "core/shell/ShellTimings.h"
#include "core/shell/SidebarGroup.h"

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace kiv {

namespace state {
class ProviderContainer;
}
class ShellLayout;

// The frame around every page of a signed-in user. Picks the desktop layout (sidebar) from
// 1024 pixels of its own width, the tablet layout (rail) from 640 and the mobile layout (app
// bar and drawer) below; the desktop and tablet layouts carry the header bar. Each page is
// shown below the continuity banner. The layout's
// own state (collapsed sidebar, open groups, placeholder) lasts while its layout stays, and
// starts afresh when the width crosses a threshold; the page moves into the new layout as it
// is (a page still behind its placeholder is built there).
class ResponsiveLayout : public QWidget {
    Q_OBJECT
public:
    using NavigateCallback = std::function<void(const QString& route)>;

    enum class Kind { Desktop, Tablet, Mobile };
    static constexpr int desktopMinWidth = 1024;
    static constexpr int tabletMinWidth = 640;
    static Kind kindForWidth(int width);

    ResponsiveLayout(state::ProviderContainer& container, PageFactory buildPage,
                     QList<SidebarGroup> groups, const QString& currentRoute,
                     NavigateCallback onNavigate, std::shared_ptr<const ShellSession> session,
                     QWidget* parent = nullptr);

    // Shows the page of another location of the shell; the previous page is deleted (later).
    // A new route shows the placeholder first and builds the page when it ends.
    void setPage(PageFactory buildPage, const QString& currentRoute);

    // The routed page once it is built; null while the placeholder stands in for it.
    QWidget* page() const { return m_page; }
    QString currentRoute() const { return m_currentRoute; }
    const QList<SidebarGroup>& groups() const { return m_groups; }

    // The layout on show (created on the first resize, show or request).
    ShellLayout* layoutWidget();
    Kind kind();

    // What the navigation controls call. The sign-out control stays disabled while a sign-out
    // runs, so a second press cannot end the next session.
    void navigate(const QString& route);
    void logout();
    bool isSigningOut() const { return m_signingOut; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ensureLayout();
    PageFactory recordingPage();
    QCoro::Task<> signOut();

    state::ProviderContainer& m_container;
    ShellTimings m_timings;
    PageFactory m_buildPage;
    QList<SidebarGroup> m_groups;
    QString m_currentRoute;
    NavigateCallback m_onNavigate;
    std::shared_ptr<const ShellSession> m_session;
    QPointer<QWidget> m_page;
    ShellLayout* m_layout = nullptr;
    Kind m_kind = Kind::Desktop;
    bool m_signingOut = false;
};

} // namespace kiv
