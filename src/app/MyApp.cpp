#include "app/MyApp.h"

#include "app/AppRouter.h"
#include "core/shell/WindowEdgeResizer.h"
#include "core/theme/ThemeController.h"
#include "core/update/presentation/DesktopUpdateGate.h"
#include "core/widgets/FirstFrame.h"
#include "core/widgets/PageNavigator.h"

#include <QApplication>
#include <QVBoxLayout>

namespace kiv {

MyApp::MyApp(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_gate(new DesktopUpdateGate(container, this)) {
    setObjectName(QStringLiteral("MyApp"));
    setWindowTitle(QStringLiteral("Orvane KIV"));
    // The client draws its own title bars; the edges still resize the window.
    setWindowFlag(Qt::FramelessWindowHint);
    new WindowEdgeResizer(this);
    // The first frame's large fills (the sign-in card's face and outline) are cheaper on one
    // worker than with a thread started for each processor.
    oneRasterThreadUntilFirstFrame(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_gate);

    // The theme first, so its snapshot of the old look is taken before pages restyle.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        m_theme = std::make_unique<ThemeController>(app);
        // A first page that looks complete without the style sheet shows before the sheet has
        // styled every widget; any other page waits for it (see showCurrentPage).
        m_theme->holdStyleSheetUntilFirstFrame(this);
        m_theme->follow(container);
    }

    container.listen(routerProvider, this, [this] { showRouter(); });
    showRouter();
}

MyApp::~MyApp() {
    // Pages belong to their router; take them out of the window before it goes.
    m_gate->setChild(nullptr);
}

void MyApp::showRouter() {
    auto router = m_container.read(routerProvider);
    if (router == m_router)
        return;
    if (m_router)
        disconnect(m_router.get(), nullptr, this, nullptr);
    m_gate->setChild(nullptr);
    m_router = std::move(router);
    connect(m_router.get(), &Router::pageChanged, this, &MyApp::showCurrentPage);
    // Pages navigate through the current router; a replaced one is never reached.
    std::weak_ptr<Router> current = m_router;
    pageNavigatorProvider.set(m_container, [current](const QString& location) {
        if (const auto router = current.lock())
            router->go(location);
    });
    showCurrentPage();
}

void MyApp::showCurrentPage() {
    QWidget* page = m_router ? m_router->currentWidget() : nullptr;
    if (m_theme && !ThemeController::isDrawnWithoutStyleSheet(page))
        m_theme->releaseStyleSheet();
    // With no page the gate wraps nothing and still runs its checks.
    m_gate->setChild(page);
}

} // namespace kiv
