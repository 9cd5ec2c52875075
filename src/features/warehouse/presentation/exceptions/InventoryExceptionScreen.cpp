/*
 * Puts the page together from a header, a tab bar and a stack of three bodies. The bodies are made
 * at once, each with the shared container, and live as long as the page. The screen remembers the
 * session's store id; when that changes, it closes the tabs' dialogs and has an existing
 * quarantine list loaded anew.
 */
#include "features/warehouse/presentation/exceptions/InventoryExceptionScreen.h"

#include "core/api/ApiSession.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/PageHeader.h"
#include "features/inventory/data/InventoryExceptionRepository.h"
#include "features/warehouse/presentation/exceptions/CustomerReturnsTab.h"
#include "features/warehouse/presentation/exceptions/InventoryExceptionTexts.h"
#include "features/warehouse/presentation/exceptions/QuarantineTab.h"
#include "features/warehouse/presentation/exceptions/ReplenishmentTab.h"

#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

namespace text = exceptionpage;
namespace names = exceptionpage::names;

InventoryExceptionScreen::InventoryExceptionScreen(state::ProviderContainer& container,
                                                   QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(names::page);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 0);
    column->setSpacing(16);
    addPageHeader(column, this, text::title, text::subtitle, nullptr);

    m_tabs = new IconTabBar(this);
    m_tabs->setObjectName(names::tabs);
    m_tabs->addTab(QStringLiteral("assignment-return"), text::returnsTab, names::returnsTab);
    m_tabs->addTab(QStringLiteral("health-and-safety"), text::quarantineTab, names::quarantineTab);
    m_tabs->addTab(QStringLiteral("inventory-2"), text::replenishmentTab, names::replenishmentTab);
    column->addWidget(m_tabs);

    auto* bodies = new QStackedWidget(this);
    m_returns = new CustomerReturnsTab(container, bodies);
    m_quarantine = new QuarantineTab(container, bodies);
    m_replenishment = new ReplenishmentTab(container, bodies);
    // Added in the order of the tabs above, so that an index means the same tab in the bar and in
    // the stack.
    bodies->addWidget(m_returns);
    bodies->addWidget(m_quarantine);
    bodies->addWidget(m_replenishment);
    m_tabs->bindStack(bodies);
    m_tabs->setCurrentIndex(0);
    column->addWidget(bodies, 1);

    const auto& session = container.read(apiSessionProvider);
    // The starting store is noted so that the first session change has something to be compared
    // with. No session counts as no store.
    m_storeId = session ? session->storeId : std::nullopt;
    container.listen(apiSessionProvider, this, [this] { sessionChanged(); });
}

void InventoryExceptionScreen::sessionChanged() {
    const auto& session = m_container.read(apiSessionProvider);
    const std::optional<QString> storeId = session ? session->storeId : std::nullopt;
    // A session change that keeps the store leaves open dialogs alone. Going from a store to no
    // session counts as a change, while going from no session to one without a store does not.
    if (storeId == m_storeId)
        return;
    m_storeId = storeId;
    // An open dialog holds the previous store's dispatches, items and bins.
    m_returns->closeDialog();
    m_quarantine->closeDialog();
    m_replenishment->closeDialog();
    // The quarantine list was the previous store's.
    if (m_container.contains(quarantineProvider))
        m_container.invalidate(quarantineProvider);
}

} // namespace kiv
