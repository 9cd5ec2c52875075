/*
 * Builds the inventory page from a header with two dialog buttons and a tab bar over stock,
 * movement and warehouse pages, then keeps the last two in step with the catalog and inventory
 * providers. The tabs must be built before the listeners and first renders, which write into the
 * table, pager and layout made there. Each render compares list buffers with those it used last,
 * to avoid rebuilding columns or cards for unchanged data. Paging is local: a page change alters
 * m_auditPaging and renders again from the state already loaded. The header buttons and the stock
 * rows share one dialogs object.
 */
#include "features/inventory/presentation/inventory/InventoryScreen.h"

#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/IconTabBar.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/RetireWidget.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/inventory/presentation/inventory/InventoryTexts.h"
#include "features/inventory/presentation/inventory/MovementLogColumns.h"
#include "features/inventory/presentation/inventory/WarehouseHubCard.h"
#include "features/inventory/presentation/stock/StockDialogs.h"
#include "features/inventory/presentation/stock/StockLevelsPanel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kiv {

namespace inventorytext = inventorypage::text;
namespace inventoryname = inventorypage::name;

InventoryScreen::InventoryScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(inventoryname::screen);
    m_dialogs = new StockDialogs(this, container);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);

    auto* actions = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(12);
    auto* transfer = new AppButton(
        inventorytext::stockTransfer, [this] { showTransferDialog(); }, AppButtonVariant::Outline,
        AppButtonSize::Normal, actions);
    transfer->setObjectName(inventoryname::stockTransfer);
    transfer->setIcon(AppIcon::named(QStringLiteral("swap-horiz")));
    auto* adjust = new AppButton(
        inventorytext::manualAdjustment, [this] { showAdjustmentDialog(); },
        AppButtonVariant::Primary, AppButtonSize::Normal, actions);
    adjust->setObjectName(inventoryname::manualAdjustment);
    adjust->setIcon(AppIcon::named(QStringLiteral("tune")));
    actionRow->addWidget(transfer);
    actionRow->addWidget(adjust);
    addPageHeader(column, this, inventorytext::title, inventorytext::subtitle, actions);
    // The title is long: on a narrow window it wraps beside the two buttons.
    if (auto* title = findChild<QLabel*>(QStringLiteral("pageTitle")))
        title->setWordWrap(true);

    m_tabs = new IconTabBar(this);
    m_tabs->setObjectName(inventoryname::tabs);
    // The tabs are added in the same order as the stack's pages below: stock, movements,
    // warehouses. Keep the two in step, as bindStack is given the stack and no other mapping.
    m_tabs->addTab(QStringLiteral("inventory-2"), inventorytext::stockTab, inventoryname::stockTab);
    m_tabs->addTab(QStringLiteral("receipt-long"), inventorytext::movementsTab,
                   inventoryname::movementsTab);
    m_tabs->addTab(QStringLiteral("warehouse"), inventorytext::warehousesTab,
                   inventoryname::warehousesTab);
    column->addWidget(m_tabs);

    auto* stack = new QStackedWidget(this);
    stocklevels::StockLevelsSetup setup;
    setup.kind = stocklevels::StockTableKind::Inventory;
    setup.prefix = inventoryname::stockPrefix;
    setup.selectedText = inventorytext::selected;
    setup.emptyText = [](const QString&) { return inventorytext::noStock; };
    m_stock = new StockLevelsPanel(
        container, setup,
        [this](const StockLevel& level, stocklevels::StockRowAction action) {
            m_dialogs->openForRow(level, action);
        },
        stack);
    // The page's own margins hold the tabs' content.
    m_stock->frame()->layout()->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(m_stock);
    stack->addWidget(buildMovementsTab());
    stack->addWidget(buildWarehousesTab());
    m_tabs->bindStack(stack);
    m_tabs->setCurrentIndex(0);
    column->addWidget(stack, 1);

    // The catalog matters only to the movement log, which looks up its products; the warehouse
    // cards read nothing but the inventory state, so they are redrawn for that provider alone.
    container.listen(catalogProvider, this, [this] { renderMovements(); });
    container.listen(inventoryProvider, this, [this] {
        renderMovements();
        renderWarehouses();
    });
    // Fills both tabs from the state already held, without waiting for a first change.
    renderMovements();
    renderWarehouses();
}

QWidget* InventoryScreen::buildMovementsTab() {
    m_movements = new ListPageFrame(ListPageNames::withPrefix(inventoryname::movementsPrefix),
                                    QString(), nullptr);
    m_movements->layout()->setContentsMargins(0, 0, 0, 0);
    auto* empty = new QLabel(inventorytext::noMovements, m_movements);
    empty->setObjectName(inventoryname::movementsEmpty);
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    setTextRole(empty, TextRole::BodyLarge);
    m_movements->setEmptyView(empty);
    // Made without columns. The first renderMovements sets them, because m_lookups is still null
    // then.
    m_movementTable = new StickyResizableTable<StockMovement>({}, m_movements);
    m_movementTable->setObjectName(inventoryname::movementsTable);
    m_movementTable->setSelectable(false);
    m_movementTable->setHeaderHeight(52);
    m_movementTable->setRowHeight(64);
    m_movements->setBody(m_movementTable);
    TablePagination* pager = m_movements->pager();
    connect(pager, &TablePagination::pageChanged, this, [this](int page) {
        // Only the wanted page is stored here; renderMovements clamps it, cuts out the rows and
        // updates the pager.
        m_auditPaging = m_auditPaging.withPage(page);
        renderMovements();
        // The new page is read from its first row instead of from the scroll position of the page
        // before.
        m_movementTable->verticalScrollBar()->setValue(0);
    });
    connect(pager, &TablePagination::pageSizeChanged, this, [this](int size) {
        // A new size changes the number of pages: 60 movements fill three pages of 25 but two of
        // 50. The clamp in renderMovements deals with an index that no longer exists.
        m_auditPaging = m_auditPaging.withPageSize(size);
        renderMovements();
        m_movementTable->verticalScrollBar()->setValue(0);
    });
    return m_movements;
}

QWidget* InventoryScreen::buildWarehousesTab() {
    // Has no parent yet; the stack takes ownership when the constructor adds the returned page.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(inventoryname::warehouseList);
    // Lets the inner widget follow the viewport's width, so the cards stretch with the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(scroll);
    m_hubs = new QVBoxLayout(list);
    m_hubs->setContentsMargins(0, 0, 0, 0);
    m_hubs->setSpacing(12);
    // Keeps the cards at the top when they do not fill the height. It also counts as a layout
    // item, which renderWarehouses relies on.
    m_hubs->addStretch(1);
    scroll->setWidget(list);
    return scroll;
}

FieldDialog* InventoryScreen::openDialog() const {
    return m_dialogs->openDialog();
}

// Runs on a change of either provider and on each paging change. Rows and pager are set every
// time, but lookups and columns only when the products or warehouses have changed buffers.
void InventoryScreen::renderMovements() {
    const CatalogState& catalog = m_container.read(catalogProvider);
    const InventoryState& inventory = m_container.read(inventoryProvider);
    // isSharedWith compares the buffer and not the contents, so it costs the same for any list
    // length. An equal list in a new buffer also leads to a rebuild, which costs time but gives
    // the same result.
    if (!m_lookups || !catalog.products.isSharedWith(m_productsSeen) ||
        !inventory.warehouses.isSharedWith(m_warehousesSeen)) {
        m_productsSeen = catalog.products;
        m_warehousesSeen = inventory.warehouses;
        m_lookups = stocklevels::stockLookups(catalog.products, inventory.warehouses);
        // The columns hold the lookups they were made with, so new lookups need new columns;
        // otherwise the cells would go on showing old codes and SKUs.
        m_movementTable->setColumns(
            inventorypage::movementLogColumns(m_lookups, WidgetTheme::of(this).primary));
    }
    const int total = int(inventory.movements.size());
    // Must come before the rows are cut out, as the list may have shrunk. At 25 rows a page, page
    // index 2 starts at row 50; if only 30 movements remain, the last page is index 1 with rows 25
    // to 29.
    m_auditPaging = m_auditPaging.clampedTo(total);
    m_movementRows = m_auditPaging.rowsOf(inventory.movements);
    m_movementTable->setRows(m_movementRows);
    m_movements->pager()->setState(m_auditPaging.pageIndex(), m_auditPaging.pageCount(total),
                                   m_auditPaging.pageSize(), 0);
    m_movements->show(listPageViewFor(false, false, total, total));
}

void InventoryScreen::renderWarehouses() {
    const QList<WarehouseLocation>& warehouses = m_container.read(inventoryProvider).warehouses;
    // The count includes the closing stretch: three warehouses make four items. On the first run
    // the layout holds the stretch alone, so an empty list whose data pointer is null returns here
    // with nothing to draw.
    if (warehouses.constData() == m_hubsSeen && m_hubs->count() == warehouses.size() + 1)
        return;
    m_hubsSeen = warehouses.constData();
    clearLayoutLater(m_hubs);
    for (const WarehouseLocation& warehouse : warehouses) {
        auto* card = new WarehouseHubCard(warehouse.name, warehouse.address, warehouse.code);
        card->setObjectName(inventoryname::warehouseCard);
        m_hubs->addWidget(card);
    }
    // Put back behind the cards, so that the layout again holds the one extra item the check above
    // expects.
    m_hubs->addStretch(1);
}

// The header button passes neither id, so both are empty then; given values go to the dialog
// unchanged.
void InventoryScreen::showAdjustmentDialog(const std::optional<QString>& productId,
                                           const std::optional<QString>& warehouseId) {
    m_dialogs->openAdjustment({.productId = productId, .warehouseId = warehouseId});
}

void InventoryScreen::showTransferDialog(const std::optional<QString>& productId,
                                         const std::optional<QString>& warehouseId) {
    m_dialogs->openTransfer({.productId = productId, .warehouseId = warehouseId});
}

} // namespace kiv
