#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kiv {

namespace state {
class ProviderContainer;
}
class DesktopUpdateGate;
class Router;
class ThemeController;

// The window: shows whatever the current router shows, inside the update gate, in the
// current theme. Watches the router and the theme mode; holds no state of its own.
class MyApp : public QWidget {
    Q_OBJECT
public:
    explicit MyApp(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~MyApp() override;

    DesktopUpdateGate* gate() const { return m_gate; }

private:
    void showRouter();
    void showCurrentPage();

    state::ProviderContainer& m_container;
    DesktopUpdateGate* m_gate;
    std::shared_ptr<Router> m_router;
    std::unique_ptr<ThemeController> m_theme;
};

} // namespace kiv
