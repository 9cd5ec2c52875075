#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace kiv {

// The frame around every page of a signed-in user: for now a thin line naming the current
// route above the page.
class ResponsiveLayout : public QWidget {
    Q_OBJECT
public:
    using NavigateCallback = std::function<void(const QString& route)>;
    using LogoutCallback = std::function<void()>;

    ResponsiveLayout(QWidget* page, const QString& currentRoute, NavigateCallback onNavigate,
                     LogoutCallback onLogout, QWidget* parent = nullptr);

    // Shows another page of the shell; the previous page is deleted (later).
    void setPage(QWidget* page, const QString& currentRoute);

    QWidget* page() const { return m_page; }
    QString currentRoute() const { return m_currentRoute; }

    // What the navigation controls call.
    void navigate(const QString& route);
    void logout();

private:
    NavigateCallback m_onNavigate;
    LogoutCallback m_onLogout;
    QString m_currentRoute;
    QPointer<QWidget> m_page;
    QLabel* m_routeLabel = nullptr;
    QVBoxLayout* m_layout = nullptr;
};

} // namespace kiv
