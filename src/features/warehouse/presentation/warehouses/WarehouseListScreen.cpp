/*
 * Shows the warehouses as a list of cards and carries out what their menus and the header button
 * ask for. The container holds the data: a change of the warehouse or the inventory state calls
 * render(), which derives all rows again and hands them to the card list. In the other direction,
 * the card list calls back into runAction(), which navigates or shows a message and changes no
 * warehouse itself.
 */
#include "features/warehouse/presentation/warehouses/WarehouseListScreen.h"

#include "core/api/PathSegment.h"
#include "core/config/AppConfig.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/BrowserLauncher.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/PageNavigator.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/presentation/warehouses/WarehousePageTexts.h"

#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace kiv {

WarehouseListScreen::WarehouseListScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(warehousepages::listPage);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 0);
    column->setSpacing(16);

    m_portal = new AppButton(
        warehousepages::portalButtonLabel, [this] { openPortal(); }, AppButtonVariant::Primary,
        AppButtonSize::Normal, this);
    m_portal->setObjectName(warehousepages::portalButton);
    m_portal->setIcon(AppIcon::named(QStringLiteral("open-in-new")));
    m_portal->setButtonWidth(220);
    addPageHeader(column, this, warehousepages::listTitle, warehousepages::listSubtitle, m_portal);
    m_loading = thinLoadingBar(warehousepages::listLoading, this);
    column->addWidget(m_loading);
    m_loadError = new LoadErrorStrip(
        warehousepages::loadFailedTitle,
        [this] { warehouseProvider.notifier(m_container).refresh(); }, this);
    m_loadError->setObjectName(warehousepages::listLoadError);
    column->addWidget(m_loadError);

    m_cards = new WarehouseCardList(
        [this](const WarehouseCardRow& row, WarehouseAction action) { runAction(row, action); },
        this);
    column->addWidget(m_cards, 1);
    setTabOrder(m_portal, m_cards);

    // Both states feed the cards: warehouses and bins come from the first, stock entries from the
    // second.
    container.listen(warehouseProvider, this, [this] { render(); });
    container.listen(inventoryProvider, this, [this] { render(); });
    // Shows the state as it stands now, without waiting for a change. It must follow the creation
    // of the bar, the strip and the list, since render() uses all three.
    render();
}

void WarehouseListScreen::render() {
    const WarehouseState& warehouses = m_container.read(warehouseProvider);
    const InventoryState& inventory = m_container.read(inventoryProvider);
    m_cards->setRows(
        warehouseCardRows(warehouses.warehouses, warehouses.bins, inventory.stockLevels));
    // The notices follow the warehouse load alone; the inventory state contributes only stock
    // counts.
    showLoadNotices(m_loading, m_loadError, warehouses.isLoading, warehouses.loadError);
}

// Edit does nothing for a warehouse without bins, so the rule holds here whatever the caller
// offers.
void WarehouseListScreen::runAction(const WarehouseCardRow& row, WarehouseAction action) {
    switch (action) {
    case WarehouseAction::Edit:
        // A route names the warehouse in one encoded segment; an unusable id leads nowhere.
        if (row.hasBins() && isPathSegmentId(row.warehouse.id))
            goToLocation(m_container, warehousepages::editPrefix + pathSegment(row.warehouse.id));
        break;
    case WarehouseAction::ManageBins:
        // The location carries no warehouse id, so the same page opens from whichever card was
        // used.
        goToLocation(m_container, warehousepages::binsLocation);
        break;
    case WarehouseAction::ManageIdentity:
        showAppSnackBar(this, warehousepages::identityInCore);
        break;
    }
}

void WarehouseListScreen::openPortal() {
    // Tracks whether the screen still exists once the launch returns, because the checks and the
    // message below need a live widget.
    QPointer<WarehouseListScreen> self(this);
    const bool opened = openInBrowser(m_container, portalOrganizationUri());
    // A failed launch is reported only on a screen that is still there and showing, so no message
    // appears for a page the user has left.
    if (opened || !self || !self->isVisible())
        return;
    showAppSnackBar(this, warehousepages::portalFailed, SnackKind::Error);
}

} // namespace kiv
