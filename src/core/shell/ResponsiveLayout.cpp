#include "core/shell/ResponsiveLayout.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kiv {

ResponsiveLayout::ResponsiveLayout(QWidget* page, const QString& currentRoute,
                                   NavigateCallback onNavigate, LogoutCallback onLogout,
                                   QWidget* parent)
    : QWidget(parent)
    , m_onNavigate(std::move(onNavigate))
    , m_onLogout(std::move(onLogout)) {
    setObjectName(QStringLiteral("ResponsiveLayout"));
    m_routeLabel = new QLabel(this);
    m_routeLabel->setObjectName(QStringLiteral("shellRouteLabel"));
    m_routeLabel->setTextFormat(Qt::PlainText);
    m_layout = new QVBoxLayout(this);
    m_layout->addWidget(m_routeLabel);
    setPage(page, currentRoute);
}

void ResponsiveLayout::setPage(QWidget* page, const QString& currentRoute) {
    m_currentRoute = currentRoute;
    m_routeLabel->setText(currentRoute);
    if (page == m_page)
        return;
    if (m_page) {
        m_layout->removeWidget(m_page);
        m_page->hide();
        // Later, not now: the navigation may have started from a click inside this page.
        m_page->deleteLater();
    }
    m_page = page;
    if (page)
        m_layout->addWidget(page, 1);
}

void ResponsiveLayout::navigate(const QString& route) {
    if (m_onNavigate)
        m_onNavigate(route);
}

void ResponsiveLayout::logout() {
    if (m_onLogout)
        m_onLogout();
}

} // namespace kiv
