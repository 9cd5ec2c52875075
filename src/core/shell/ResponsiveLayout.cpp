#include "core/shell/ResponsiveLayout.h"

#include "core/offline/presentation/ContinuityBody.h"
#include "core/shell/AnimatedPageSwitcher.h"
#include "core/shell/DesktopLayout.h"
#include "core/shell/MobileLayout.h"
#include "core/shell/TabletLayout.h"
#include "core/widgets/PageKitWarmUp.h"

#include <QApplication>
#include <QVBoxLayout>

namespace kiv {

ResponsiveLayout::Kind ResponsiveLayout::kindForWidth(int width) {
    if (width >= desktopMinWidth)
        return Kind::Desktop;
    if (width >= tabletMinWidth)
        return Kind::Tablet;
    return Kind::Mobile;
}

ResponsiveLayout::ResponsiveLayout(state::ProviderContainer& container, PageFactory buildPage,
                                   QList<SidebarGroup> groups, const QString& currentRoute,
                                   NavigateCallback onNavigate,
                                   std::shared_ptr<const ShellSession> session, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_timings(container.read(shellTimingsProvider))
    , m_buildPage(std::move(buildPage))
    , m_groups(std::move(groups))
    , m_currentRoute(currentRoute)
    , m_onNavigate(std::move(onNavigate))
    , m_session(std::move(session)) {
    setObjectName(QStringLiteral("ResponsiveLayout"));
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    // Without a placeholder time the page is wanted at once, so the layout is too.
    if (m_timings.placeholder.count() <= 0)
        ensureLayout();
    // Fonts and shared controls get ready while the first page is still being chosen.
    warmUpPageKitWhenIdle(this);
}

PageFactory ResponsiveLayout::recordingPage() {
    return [this, build = m_buildPage]() -> QWidget* {
        QWidget* page = build ? build() : nullptr;
        m_page = page;
        // The continuity banner sits above every page, and goes with the placeholder.
        return new ContinuityBody(m_container, page);
    };
}

void ResponsiveLayout::setPage(PageFactory buildPage, const QString& currentRoute) {
    m_buildPage = std::move(buildPage);
    if (currentRoute != m_currentRoute)
        m_page = nullptr; // its page goes with the placeholder
    m_currentRoute = currentRoute;
    if (!m_layout)
        return;
    m_layout->setCurrentRoute(currentRoute);
    m_layout->switcher()->setPage(currentRoute, recordingPage());
}

ShellLayout* ResponsiveLayout::layoutWidget() {
    ensureLayout();
    return m_layout;
}

ResponsiveLayout::Kind ResponsiveLayout::kind() {
    ensureLayout();
    return m_kind;
}

void ResponsiveLayout::ensureLayout() {
    const Kind wanted = kindForWidth(width());
    if (m_layout && wanted == m_kind)
        return;
    const auto navigate = [this](const QString& route) { this->navigate(route); };
    const auto logout = [this] { this->logout(); };
    ShellLayout* next = nullptr;
    switch (wanted) {
    case Kind::Desktop:
        next = new DesktopLayout(m_container, m_session, m_groups, m_currentRoute, navigate, logout,
                                 m_timings, this);
        break;
    case Kind::Tablet:
        next = new TabletLayout(m_container, m_groups, m_currentRoute, navigate, logout, m_timings,
                                this);
        break;
    case Kind::Mobile:
        next = new MobileLayout(m_groups, m_currentRoute, navigate, m_timings, this);
        break;
    }
    // The page moves into the new layout as it is: nothing typed or chosen in it is lost.
    QWidget* kept = nullptr;
    QPointer<QWidget> focused = QApplication::focusWidget(); // before the page is hidden
    if (m_layout) {
        AnimatedPageSwitcher* previous = m_layout->switcher();
        if (previous->currentRoute() == m_currentRoute)
            kept = previous->takePage();
        if (!kept || !kept->isAncestorOf(focused))
            focused = nullptr;
        layout()->removeWidget(m_layout);
        m_layout->hide();
        // Later, not now: the resize may come from inside the old layout.
        m_layout->deleteLater();
    }
    m_layout = next;
    m_kind = wanted;
    next->setSignOutEnabled(!m_signingOut);
    layout()->addWidget(next);
    if (kept) {
        next->switcher()->adoptPage(m_currentRoute, recordingPage(), kept);
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_page = nullptr;
    next->switcher()->setPage(m_currentRoute, recordingPage());
}

void ResponsiveLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ensureLayout();
}

void ResponsiveLayout::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ensureLayout();
}

void ResponsiveLayout::navigate(const QString& route) {
    if (m_onNavigate)
        m_onNavigate(route);
}

void ResponsiveLayout::logout() {
    if (m_session && !m_signingOut)
        signOut();
}

QCoro::Task<> ResponsiveLayout::signOut() {
    QPointer<ResponsiveLayout> self(this);
    m_signingOut = true;
    if (m_layout)
        m_layout->setSignOutEnabled(false);
    try {
        auto running = m_session->signOut();
        co_await std::move(running);
    } catch (...) {
        // The sign-out reports its own failures; the control only comes back.
    }
    if (!self)
        co_return;
    m_signingOut = false;
    if (m_layout)
        m_layout->setSignOutEnabled(true);
}

} // namespace kiv
