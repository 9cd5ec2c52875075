/*
 * Lists stock transfers page by page and offers a button that opens the dialog for a new one. The
 * constructor builds the frame, table and pager, then listens to the catalog and inventory
 * providers. Pager signals replace m_paging and provider changes leave it alone, but both end in
 * render(). That method decides whether the button works, refreshes the lookups and columns when
 * their source lists changed, and cuts the page out of the movements.
 */
#include "features/inventory/presentation/transfer/StockTransferScreen.h"

#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/PageHeader.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/inventory/presentation/stock/StockDialogs.h"
#include "features/inventory/presentation/transfer/StockTransferTexts.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kiv {

namespace transfertext = stocktransfer::text;
namespace transfername = stocktransfer::name;

StockTransferScreen::StockTransferScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(transfername::screen);
    m_dialogs = new StockDialogs(this, container);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_newTransfer = addButton(transfertext::newTransfer, transfername::newTransfer, nullptr, this);
    m_frame = new ListPageFrame(ListPageNames::withPrefix(transfername::prefix),
                                transfertext::title, m_newTransfer, this);
    m_frame->subtitle()->setText(transfertext::subtitle);
    column->addWidget(m_frame);

    // Gets its columns from the first render(), once the lookups they read exist.
    m_table = new StickyResizableTable<StockMovement>({}, this);
    m_table->setObjectName(transfername::table);
    m_table->setSelectable(false);
    m_table->setHeaderHeight(52);
    m_table->setRowHeight(64);
    m_frame->setBody(m_table);
    auto* empty = new QLabel(transfertext::empty, this);
    empty->setObjectName(transfername::empty);
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    setTextRole(empty, TextRole::BodyLarge);
    m_frame->setEmptyView(empty);

    TablePagination* pager = m_frame->pager();
    // Paging values are replaced, not edited in place. The scroll goes back to the top after
    // render(), when the new page's rows are in the table.
    connect(pager, &TablePagination::pageChanged, this, [this](int page) {
        m_paging = m_paging.withPage(page);
        render();
        m_table->verticalScrollBar()->setValue(0);
    });
    connect(pager, &TablePagination::pageSizeChanged, this, [this](int size) {
        m_paging = m_paging.withPageSize(size);
        render();
        m_table->verticalScrollBar()->setValue(0);
    });

    // Registered last, since render() expects the button, table and frame to exist.
    container.listen(catalogProvider, this, [this] { render(); });
    container.listen(inventoryProvider, this, [this] { render(); });
    render();
}

FieldDialog* StockTransferScreen::openDialog() const {
    return m_dialogs->openDialog();
}

void StockTransferScreen::render() {
    const CatalogState& catalog = m_container.read(catalogProvider);
    const InventoryState& inventory = m_container.read(inventoryProvider);

    // Holds the reason a transfer cannot be started, judged from the number of products and
    // warehouses, or nothing when it can.
    const std::optional<QString> blocker =
        stockdialog::transferBlocker(catalog.products.size(), inventory.warehouses.size());
    // While blocked, the button gets an empty handler and the reason as its tooltip. Both are set
    // on every render, so the button recovers as soon as the missing data arrives.
    m_newTransfer->setOnPressed(blocker ? std::function<void()>()
                                        : [this] { showTransferDialog(); });
    m_newTransfer->setToolTip(blocker.value_or(QString()));

    // The null test makes the first render build the columns even if both lists are still empty.
    if (!m_lookups || !catalog.products.isSharedWith(m_productsSeen) ||
        !inventory.warehouses.isSharedWith(m_warehousesSeen)) {
        m_productsSeen = catalog.products;
        m_warehousesSeen = inventory.warehouses;
        m_lookups = stocklevels::stockLookups(catalog.products, inventory.warehouses);
        m_table->setColumns(
            stocktransfer::transferColumns(m_lookups, WidgetTheme::of(this).primary));
    }

    m_page = stocktransfer::transferPage(inventory.movements, m_paging);
    // Takes back the clamped paging, so the next step starts from a page that exists. At 25 a
    // page, being on page three when only 30 transfers remain leads to page two.
    m_paging = m_page.paging;
    m_table->setRows(m_page.rows);
    m_frame->pager()->setState(m_paging.pageIndex(), m_page.pageCount, m_paging.pageSize(), 0);
    // Loads and their failures are not shown: the page shows what the states hold.
    m_frame->show(listPageViewFor(false, false, m_page.total, m_page.total));
}

// Does not test the blocker that render() computes; a direct call goes straight on to
// openTransfer().
void StockTransferScreen::showTransferDialog() {
    // The one transfer dialog that names a quantity that is not positive and the result.
    stockdialog::TransferSetup setup;
    setup.reports = true;
    m_dialogs->openTransfer(setup);
}

} // namespace kiv
