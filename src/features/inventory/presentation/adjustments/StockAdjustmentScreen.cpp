/*
 * Shows the manual adjustments as a paged table and opens the dialog that files a new one. The
 * constructor builds the widgets once, then listens to the catalog and the inventory; a change in
 * either, like a change of page or page size, ends in render(). That method reads both states
 * afresh and updates the button, columns, rows, pager and load status, so no other place has to
 * keep them in step. m_paging holds the page asked for until render() replaces it with the clamped
 * one.
 */
#include "features/inventory/presentation/adjustments/StockAdjustmentScreen.h"

#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentColumns.h"
#include "features/inventory/presentation/adjustments/StockAdjustmentTexts.h"
#include "features/inventory/presentation/stock/StockDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kiv {

namespace text = stockadjustment::text;
namespace name = stockadjustment::name;

StockAdjustmentScreen::StockAdjustmentScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(name::screen);
    m_dialogs = new StockDialogs(this, container);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Made before the frame, which takes it as an argument. render() later gives it its press
    // handler and tooltip.
    m_newAdjustment = addButton(text::newAdjustment, name::newAdjustment, nullptr, this);
    m_frame = new ListPageFrame(ListPageNames::withPrefix(QStringLiteral("adjustments")),
                                text::title, m_newAdjustment, this);
    m_frame->subtitle()->setText(text::subtitle);
    column->addWidget(m_frame);
    // The notifier is looked up when the callback runs, not when the page is built.
    m_frame->setLoadErrorStrip(text::loadFailed,
                               [this] { inventoryProvider.notifier(m_container).refresh(); });
    m_frame->errorStrip()->setObjectName(name::errorStrip);

    // Starts without columns, since they depend on the loaded products and warehouses; the first
    // render() sets them.
    m_table = new StickyResizableTable<StockMovement>({}, this);
    m_table->setObjectName(name::table);
    m_table->setSelectable(false);
    m_table->setHeaderHeight(52);
    m_table->setRowHeight(64);
    m_frame->setBody(m_table);
    auto* empty = new QLabel(text::empty, this);
    empty->setObjectName(name::empty);
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    setTextRole(empty, TextRole::BodyLarge);
    m_frame->setEmptyView(empty);

    m_pager = m_frame->pager();
    // The new rows are set before the scroll bar goes back to the top; without that step a new
    // page could open part-way down. setPage itself does not scroll, so other callers keep their
    // position.
    connect(m_pager, &TablePagination::pageChanged, this, [this](int page) {
        setPage(page);
        m_table->verticalScrollBar()->setValue(0);
    });
    connect(m_pager, &TablePagination::pageSizeChanged, this, [this](int size) {
        setPageSize(size);
        m_table->verticalScrollBar()->setValue(0);
    });

    // Both states matter: the catalog gives the product names, the inventory gives the movements
    // and warehouses, and the button needs both. The direct call to render() below shows what is
    // already loaded without waiting for a change.
    container.listen(catalogProvider, this, [this] { render(); });
    container.listen(inventoryProvider, this, [this] { render(); });
    render();
}

StockAdjustmentScreen::~StockAdjustmentScreen() = default;

FieldDialog* StockAdjustmentScreen::openDialog() const {
    return m_dialogs->openDialog();
}

// The index is not checked here; render() clamps it against the movements that exist at that
// moment.
void StockAdjustmentScreen::setPage(int pageIndex) {
    m_paging = m_paging.withPage(pageIndex);
    render();
}

void StockAdjustmentScreen::setPageSize(int pageSize) {
    m_paging = m_paging.withPageSize(pageSize);
    render();
}

// Can be called at any time after the constructor has made the widgets, as it works only from the
// two current states and m_paging.
void StockAdjustmentScreen::render() {
    const CatalogState& catalog = m_container.read(catalogProvider);
    const InventoryState& inventory = m_container.read(inventoryProvider);

    const std::optional<QString> blocker = stockadjustment::adjustmentBlocker(
        !catalog.products.isEmpty(), !inventory.warehouses.isEmpty());
    // An empty function stands for "cannot be pressed", and the tooltip then tells why. Its type
    // is spelled out because a lambda and a null pointer have no common type for the conditional.
    m_newAdjustment->setOnPressed(blocker ? std::function<void()>()
                                          : [this] { showAdjustmentDialog(); });
    m_newAdjustment->setToolTip(blocker.value_or(QString()));

    // Two empty lists count as shared: the first render makes the columns whatever the lists.
    if (!m_columnsMade || !catalog.products.isSharedWith(m_productsSeen) ||
        !inventory.warehouses.isSharedWith(m_warehousesSeen)) {
        m_columnsMade = true;
        // QList copies share their buffer until one side is written to. Holding these copies makes
        // a later change move to a new buffer, which the check above notices without comparing
        // elements. An equal list in another buffer only costs a rebuild.
        m_productsSeen = catalog.products;
        m_warehousesSeen = inventory.warehouses;
        m_table->setColumns(stockadjustment::adjustmentColumns(
            catalog.products, inventory.warehouses, WidgetTheme::of(this).primary));
    }

    m_page = stockadjustment::adjustmentPage(inventory.movements, m_paging);
    // Stores the clamped paging. If the list shrinks while its last page is shown, the next render
    // starts from a page that exists and the pager below shows the same one.
    m_paging = m_page.paging;
    m_table->setRows(m_page.rows);
    m_pager->setState(m_paging.pageIndex(), m_page.pageCount, m_paging.pageSize(), 0);
    // Under the failure strip no words say nothing was adjusted: it is unknown.
    m_frame->show(listPageViewFor(inventory.isLoading, inventory.errorMessage.has_value(),
                                  m_page.total, m_page.total));
    m_frame->showLoadStatus(inventory.isLoading, inventory.errorMessage);
}

void StockAdjustmentScreen::showAdjustmentDialog() {
    // The one adjustment dialog that names a zero amount and tells the outcome.
    stockdialog::AdjustmentSetup setup;
    setup.reports = true;
    // Applies the same rule as the button, so the dialog and the tooltip give the same reason. It
    // is needed here too, as this method is public and can be called without the button.
    setup.blocker = [](bool products, bool warehouses) {
        return stockadjustment::adjustmentBlocker(products, warehouses);
    };
    m_dialogs->openAdjustment(setup);
}

} // namespace kiv
