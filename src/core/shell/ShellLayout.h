#pragma once

#include <QWidget>

#include <functional>

namespace kiv {

class AnimatedPageSwitcher;

// What the three layouts of the shell have in common: navigation marks that follow the
// route and the page switcher that shows the page.
class ShellLayout : public QWidget {
    Q_OBJECT
public:
    using NavigateCallback = std::function<void(const QString& route)>;
    using LogoutCallback = std::function<void()>;

    using QWidget::QWidget;

    virtual void setCurrentRoute(const QString& currentRoute) = 0;
    virtual AnimatedPageSwitcher* switcher() const = 0;
    // Enables or disables the layout's sign-out control, where it has one.
    virtual void setSignOutEnabled(bool) {}
};

} // namespace kiv
