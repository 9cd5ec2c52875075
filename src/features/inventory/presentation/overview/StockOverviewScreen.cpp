/*
 * Puts four summary tiles above the shared stock table and connects the table's row actions to the
 * stock dialogs. The constructor configures a StockLevelsPanel, places it in a scroll area and
 * inserts the tiles among the notices of its frame. Changes of the catalog or the inventory lead
 * to renderFigures, which recomputes the tiles; the rows are the panel's own concern. Row actions
 * and the public show methods both go through the one StockDialogs object.
 */
#include "features/inventory/presentation/overview/StockOverviewScreen.h"

#include "core/state/Providers.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/MetricTile.h"
#include "core/widgets/StockLevelState.h"
#include "core/widgets/TileGrid.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/inventory/presentation/overview/StockFigures.h"
#include "features/inventory/presentation/overview/StockOverviewTexts.h"
#include "features/inventory/presentation/stock/StockDialogs.h"
#include "features/inventory/presentation/stock/StockLevelsPanel.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kiv {

namespace overviewtext = stockoverview::text;
namespace overviewname = stockoverview::name;

namespace {

// Makes a tile that reads 0 until renderFigures sets its value. It has no parent yet; the tile
// grid receives it later.
MetricTile* overviewTile(const QString& objectName, const QString& label, const QString& caption,
                         const QString& icon, QColor accent) {
    auto* tile = new MetricTile({label, QStringLiteral("0"), caption, icon, accent});
    tile->setObjectName(objectName);
    return tile;
}

} // namespace

StockOverviewScreen::StockOverviewScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(overviewname::screen);
    m_dialogs = new StockDialogs(this, container);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The setup is what adapts the shared panel to this page: the kind of table, the texts and the
    // prefix for object names. It is filled in completely before the panel is built from it.
    stocklevels::StockLevelsSetup setup;
    setup.kind = stocklevels::StockTableKind::Overview;
    setup.prefix = overviewname::prefix;
    setup.title = overviewtext::title;
    setup.selectedText = overviewtext::selected;
    // An empty query means that there is nothing to list at all, while a query without hits gets
    // the text about the search. Without the distinction an empty store would look like a failed
    // search.
    setup.emptyText = [](const QString& query) {
        return query.isEmpty() ? overviewtext::noStock : overviewtext::noMatch;
    };
    setup.loadFailedTitle = overviewtext::loadFailed;
    // The panel starts without a parent because the scroll area below takes ownership of it. The
    // row callback reads m_dialogs when an action is chosen, so that member must live as long as
    // the panel can report actions.
    m_panel = new StockLevelsPanel(
        container, setup,
        [this](const StockLevel& level, stocklevels::StockRowAction action) {
            m_dialogs->openForRow(level, action);
        },
        nullptr);
    // The tiles take half the height of a short window: the page scrolls there instead of
    // squeezing the table to a row or two.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_panel);
    column->addWidget(scroll);
    // The card is looked up by object name, here stockOverviewCard. If the name does not match,
    // the lookup gives null and the minimum height is simply not applied. The minimum is what
    // makes a short window scroll, because a resizable scroll area does not shrink its widget
    // below its minimum size.
    if (auto* card = m_panel->findChild<QWidget*>(overviewname::prefix + QStringLiteral("Card")))
        card->setMinimumHeight(360);
    m_panel->frame()->subtitle()->setText(overviewtext::subtitle);

    m_tiles = new TileGrid({{0, 2}, {800, 4}}, this);
    m_tiles->setObjectName(overviewname::tiles);
    m_tiles->setTileHeight(MetricTile::defaultHeight);
    m_skus = overviewTile(overviewname::skusTile, overviewtext::skusTile, overviewtext::skusCaption,
                          QStringLiteral("inventory-2"), QColor(0x1A, 0x73, 0xE8));
    m_units =
        overviewTile(overviewname::unitsTile, overviewtext::unitsTile, overviewtext::unitsCaption,
                     QStringLiteral("bar-chart"), QColor(0x3B, 0x82, 0xF6));
    m_value =
        overviewTile(overviewname::valueTile, overviewtext::valueTile, overviewtext::valueCaption,
                     QStringLiteral("payments"), QColor(0x10, 0xB9, 0x81));
    m_warehouses = overviewTile(overviewname::warehousesTile, overviewtext::warehousesTile,
                                overviewtext::warehousesCaption, QStringLiteral("warehouse"),
                                QColor(0xF5, 0x9E, 0x0B));
    // The order of this list is the order in which the grid receives the tiles.
    for (MetricTile* tile : {m_skus, m_units, m_value, m_warehouses})
        m_tiles->addTile(tile);
    m_panel->frame()->notices()->addWidget(m_tiles);

    container.listen(catalogProvider, this, [this] { renderFigures(); });
    container.listen(inventoryProvider, this, [this] { renderFigures(); });
    // Fills the tiles from the state already held. The four tile pointers are set by now, which
    // renderFigures relies on.
    renderFigures();
}

FieldDialog* StockOverviewScreen::openDialog() const {
    return m_dialogs->openDialog();
}

// Takes the full lists from the two states, not the rows the panel shows, so a search in the table
// does not change the figures. Units go through the stock quantity format and the value through
// the dollar format; the two counts are plain integers.
void StockOverviewScreen::renderFigures() {
    const CatalogState& catalog = m_container.read(catalogProvider);
    const InventoryState& inventory = m_container.read(inventoryProvider);
    const stockoverview::StockFigures figures = stockoverview::stockFigures(
        catalog.products, inventory.stockLevels, inventory.warehouses.size());
    m_skus->setValue(QString::number(figures.totalSkus));
    m_units->setValue(stockQuantityText(figures.totalUnits));
    m_value->setValue(stockoverview::stockValueText(figures.totalValue));
    m_warehouses->setValue(QString::number(figures.warehouses));
}

// Passes the two ids by field name, so product and warehouse cannot be swapped unnoticed on the
// way to the dialog. The transfer below does the same.
void StockOverviewScreen::showAdjustmentDialog(const QString& productId,
                                               const QString& warehouseId) {
    m_dialogs->openAdjustment({.productId = productId, .warehouseId = warehouseId});
}

void StockOverviewScreen::showTransferDialog(const QString& productId, const QString& warehouseId) {
    m_dialogs->openTransfer({.productId = productId, .warehouseId = warehouseId});
}

} // namespace kiv
