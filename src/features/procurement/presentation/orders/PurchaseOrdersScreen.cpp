/*
 * Shows the purchase orders as a searchable, filterable, paged table and carries out the row and
 * bulk actions on them. Provider changes and user input meet in render(), which derives the whole
 * view from the provider states, m_query and the selection. Searches and filters change m_query
 * through the list state; actions go to the procurement notifier as coroutines that may outlive
 * the page. Lookups and matches are cached and renewed when their source lists change. A change of
 * store drops open choices and starts a reload.
 */
#include "features/procurement/presentation/orders/PurchaseOrdersScreen.h"

#include "core/api/ApiSession.h"
#include "core/api/StoreBoundRun.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/FilterDrawerButton.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/ListPageView.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/LoadFailureCard.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/PagedListState.h"
#include "core/widgets/SearchField.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/ToolbarSelectionTrigger.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/procurement/presentation/orders/PurchaseOrderFilterDrawer.h"
#include "features/procurement/presentation/orders/PurchaseOrdersTexts.h"
#include "features/procurement/presentation/orders/ReceiveStockDialog.h"
#include "features/warehouse/data/WarehouseNotifier.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kiv {

namespace texts = purchase_orders;

namespace {

// Identifies a row by its order id, not its position, so the list state can follow it across pages
// and reloads.
QString orderId(const PurchaseOrderRow& row) {
    return row.order.id;
}

QString bulkSummary(int updated) {
    return updated == 1 ? texts::oneOrderUpdated : texts::ordersUpdated.arg(updated);
}

// Having no session and having a session without a store both give none, so callers see one "no
// store" case.
std::optional<QString> sessionStore(state::ProviderContainer& container) {
    const std::optional<ApiSession>& session = container.read(apiSessionProvider);
    return session ? session->storeId : std::nullopt;
}

// One order of a bulk action, sent only while its store is selected.
QCoro::Task<bool> transitionInStore(QPointer<ProcurementNotifier> notifier, QString id,
                                    QString action, std::optional<QString> reason, QString store) {
    // The notifier may go away between two orders of a run; the remaining ones then report false
    // instead of touching it.
    if (!notifier)
        co_return false;
    co_return co_await notifier->transitionPurchaseOrderRemote(std::move(id), std::move(action),
                                                               std::move(reason), std::move(store));
}

// A receipt through the notifier; the arguments are copied into the coroutine, so it runs on
// when the dialog that asked for it has gone.
QCoro::Task<GoodsReceiptOutcome> postReceipt(ProcurementNotifier* notifier,
                                             ReceiptSubmission receipt) {
    const GoodsReceiptOutcome outcome = co_await notifier->receivePurchaseOrderRemote(
        receipt.purchaseOrderId, receipt.warehouseId, receipt.accepted, receipt.binIds,
        receipt.rejected, receipt.reasons);
    co_return outcome;
}

} // namespace

// The widgets are built first, then the listeners are attached, and render() runs last, because it
// uses nearly all of these widgets without checking them.
PurchaseOrdersScreen::PurchaseOrdersScreen(state::ProviderContainer& container, bool receivingMode,
                                           QWidget* parent)
    : QWidget(parent)
    , m_container(container) {
    setObjectName(texts::page);
    m_query.receivingMode = receivingMode;
    // The callback leads to render(), which needs widgets that are created further down, so
    // nothing may trigger it before the constructor has finished building them.
    m_list = new PagedListState(
        defaultRowsPerPage, [this] { render(); }, this);

    // Stays null in receiving mode, where the page offers no new order; the frame is then given a
    // null button and the tab order below is left alone.
    AppButton* newOrder = nullptr;
    if (!receivingMode) {
        newOrder = new AppButton(texts::newOrder,
                                 [this] { goToLocation(m_container, texts::newOrderPath); });
        newOrder->setObjectName(texts::newOrderButton);
        newOrder->setIcon(AppIcon::named(QStringLiteral("add")));
    }
    m_frame = new ListPageFrame(ListPageNames::withPrefix(texts::prefix),
                                receivingMode ? QString() : texts::title, newOrder, this);
    if (receivingMode)
        m_frame->layout()->setContentsMargins(0, 0, 0, 0); // inside the receiving page's margins
    else
        m_frame->subtitle()->setText(texts::subtitle);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);

    m_loadingBar = new QProgressBar(this);
    m_loadingBar->setObjectName(texts::loadingBar);
    // A range of 0 to 0 makes QProgressBar show a busy indicator, as the share already loaded is
    // not known.
    m_loadingBar->setRange(0, 0);
    m_loadingBar->setTextVisible(false);
    m_loadingBar->setFixedHeight(3);
    m_errorStrip = new LoadErrorStrip(
        texts::loadFailedTitle,
        [this] { procurementProvider.notifier(m_container).refreshPurchaseOrders(); }, this);
    m_errorStrip->setObjectName(texts::loadErrorCard);
    m_frame->notices()->addWidget(m_loadingBar);
    m_frame->notices()->addWidget(m_errorStrip);

    m_search = makeSearchField(
        texts::searchField, texts::searchHint, texts::searchHint,
        [this](const QString& text) { setQuery(text); }, this);
    m_search->setFixedWidth(360);
    m_frame->toolbar()->addWidget(m_search);
    m_frame->toolbar()->addStretch(1);

    auto* trigger = new ToolbarSelectionTrigger(AppIcon::named(QStringLiteral("checklist")),
                                                QString(), WidgetTheme::of(this).primary, this);
    trigger->setObjectName(texts::bulkTrigger);
    trigger->setToolTip(texts::bulkTooltip);
    trigger->setAccessibleName(texts::bulkTooltip);
    // A click opens the menu at once; the trigger has no action of its own.
    trigger->setPopupMode(QToolButton::InstantPopup);
    auto* bulkMenu = new QMenu(trigger);
    bulkMenu->setObjectName(QStringLiteral("purchaseOrdersBulkMenu"));
    for (PurchaseOrderAction action : purchaseOrderBulkActions()) {
        // The separator sets Cancel apart from the steps that move orders forward.
        if (action == PurchaseOrderAction::Cancel)
            bulkMenu->addSeparator();
        QAction* entry = bulkMenu->addAction(purchaseOrderBulkActionLabel(action));
        // The empty fallback is not used as long as the bulk list leaves out Receive, the one
        // action without a word.
        entry->setObjectName(QStringLiteral("purchaseOrdersBulk_%1")
                                 .arg(purchaseOrderActionWord(action).value_or(QString())));
        connect(entry, &QAction::triggered, this, [this, action] { runBulk(action); });
    }
    trigger->setMenu(bulkMenu);
    m_bulk = trigger;
    m_frame->toolbar()->addWidget(m_bulk);

    m_filterButton = new FilterDrawerButton(0, this);
    m_filterButton->setObjectName(texts::filterButton);
    connect(m_filterButton, &FilterDrawerButton::clicked, this, [this] { openFilterDrawer(); });
    connect(m_filterButton, &FilterDrawerButton::clearClicked, this, [this] { clearFilters(); });
    m_frame->toolbar()->addWidget(m_filterButton);

    m_table = new StickyResizableTable<PurchaseOrderRow>(
        purchaseOrderColumns(receivingMode,
                             [this](const PurchaseOrder& order, PurchaseOrderAction action) {
                                 runRowAction(order, action);
                             }),
        this);
    m_table->setObjectName(texts::table);
    m_table->setSelectable(true);
    m_table->setSelectionColumnWidth(52);
    m_table->setHeaderHeight(56);
    m_table->setRowHeight(48);
    m_list->bindTable(m_table, orderId);
    m_frame->setBody(m_table);
    m_frame->setEmptyView(new EmptyStateView(QStringLiteral("receipt-long"), texts::emptyText));
    m_loadFailure = m_frame->setLoadFailureCard(texts::loadFailedTitle, [this] {
        procurementProvider.notifier(m_container).refreshPurchaseOrders();
    });
    // A new page starts at its top row instead of at the scroll position of the previous one.
    m_list->bindPager(m_frame->pager(), [this] { m_table->verticalScrollBar()->setValue(0); });
    if (newOrder)
        setTabOrder(newOrder, m_search);

    // Remembered before listening starts, so that sessionChanged has a store to compare with and
    // does not take the first notice for a change of store.
    m_storeId = sessionStore(container);
    container.listen(procurementProvider, this, [this] { render(); });
    // The catalogue matters here because product names are part of the search texts.
    container.listen(catalogProvider, this, [this] { render(); });
    container.listen(apiSessionProvider, this, [this] { sessionChanged(); });
    container.listen(warehouseProvider, this, [this] { warehousesChanged(); });
    render();
}

PurchaseOrdersScreen::~PurchaseOrdersScreen() {
    // The dialog is drawn over the window, not inside the page: it goes with the page.
    if (m_dialog)
        m_dialog->finish(false);
}

// Returns the texts in step with the current orders, rebuilding them only when one of the three
// lists was replaced. isSharedWith compares the shared data and not the contents, so the check is
// cheap. The copies kept in the members hold the old data alive, so a new list cannot take its
// address and pass for the old one. m_textsBuilt covers the first call, when empty lists could
// already compare as shared.
const QStringList& PurchaseOrdersScreen::searchTexts() {
    const ProcurementState& state = m_container.read(procurementProvider);
    const QList<Product>& products = m_container.read(catalogProvider).products;
    // A state replaced without new lists shares them; only new lists are read again.
    if (!m_textsBuilt || !m_textsOrders.isSharedWith(state.purchaseOrders) ||
        !m_textsSuppliers.isSharedWith(state.suppliers) ||
        !m_textsProducts.isSharedWith(products)) {
        m_textsOrders = state.purchaseOrders;
        m_textsSuppliers = state.suppliers;
        m_textsProducts = products;
        m_texts = purchaseOrderSearchTexts(m_textsOrders, m_textsSuppliers, m_textsProducts);
        m_textsBuilt = true;
    }
    return m_texts;
}

// Rebuilds the view from the current states and can be called at any time after construction. The
// order matters: search texts, then matching positions, then the page's rows, and last the notices
// and buttons that depend on the counts. Rows are compared by value, including busy, so the start
// or end of a request reaches the table while an unchanged page leaves it alone.
void PurchaseOrdersScreen::render() {
    const ProcurementState& state = m_container.read(procurementProvider);
    // Both flags are needed: a render in the middle of sessionChanged can still see loading as
    // false from before the reload, and would otherwise end the wait too early.
    if (m_awaitingStoreReload && m_storeReloadStarted && !state.isLoadingPurchaseOrders)
        m_awaitingStoreReload = false;
    const QList<PurchaseOrder>& orders = state.purchaseOrders;
    const QStringList& texts = searchTexts();
    // Paging and ticking boxes keep the rows: worked out again only for new rows or a new query.
    if (!m_matchingValid || !(m_matchingQuery == m_query) || !m_matchingTexts.isSharedWith(texts)) {
        // The positions refer to this very order list. A new list brings new search texts, so
        // comparing the texts above also catches changed orders.
        m_matching = matchingPurchaseOrders(orders, texts, m_query);
        m_matchingQuery = m_query;
        m_matchingTexts = texts;
        m_matchingValid = true;
    }

    // The empty test covers the first render, when the kept list and the state's list may both be
    // empty.
    if (!m_namesSuppliers.isSharedWith(state.suppliers) || m_supplierNames.isEmpty()) {
        m_namesSuppliers = state.suppliers;
        m_supplierNames.clear();
        for (const Supplier& supplier : m_namesSuppliers) {
            // When an id occurs twice the first name wins.
            if (!m_supplierNames.contains(supplier.id))
                m_supplierNames.insert(supplier.id, supplier.name);
        }
    }
    const QList<PurchaseOrderRow> rows = m_list->takePage(
        int(m_matching.size()),
        [this, &orders](int i) {
            // i counts within the matching orders, not within the full list: with m_matching {0,
            // 2, 5}, i = 1 gives orders[2].
            const PurchaseOrder& order = orders[m_matching[i]];
            return PurchaseOrderRow{order, m_supplierNames.value(order.supplierId),
                                    m_busyOrders.contains(order.id) || !writesAllowed()};
        },
        orderId);
    // Ticking boxes keeps the rows: the cells are not made again.
    if (rows != m_table->rows())
        m_table->setRows(rows);

    const bool failed = state.purchaseOrdersError.has_value();
    // Both counts are passed because an empty table can mean that there are no orders or that none
    // match the query.
    const ListPageView view = listPageViewFor(state.isLoadingPurchaseOrders, failed,
                                              int(orders.size()), int(m_matching.size()));
    if (failed) {
        m_errorStrip->setError(*state.purchaseOrdersError);
        m_loadFailure->setMessage(*state.purchaseOrdersError);
    }
    m_frame->show(view);
    // The card and the strip tell of the same error, so the strip stays hidden when the card takes
    // the place of the table.
    m_errorStrip->setVisible(failed && view != ListPageView::LoadFailed);
    m_errorStrip->setRetryEnabled(!state.isLoadingPurchaseOrders);
    // The thin bar is for a reload over content already on show; the Loading view needs no second
    // sign.
    m_loadingBar->setVisible(state.isLoadingPurchaseOrders && view != ListPageView::Loading);

    const int selected = int(m_list->selectedIds().size());
    m_bulk->setText(texts::selectedCount.arg(selected));
    m_bulk->setVisible(selected > 0);
    // Blocked during a run as well, since runBulk would ignore a second choice anyway.
    m_bulk->setEnabled(!m_bulkRunning && writesAllowed());
    m_filterButton->setActiveCount(m_query.filters.activeCount());
    m_list->showOn(m_table, m_frame->pager());
}

// Sets the field and the query itself, so the result does not depend on the field reporting a
// change made in code.
void PurchaseOrdersScreen::setSearchText(const QString& text) {
    showSearchText(m_search, text);
    setQuery(text);
}

// Works on a whole copy of the query, so the mode and the filters are carried over unchanged.
void PurchaseOrdersScreen::setQuery(const QString& text) {
    PurchaseOrderQuery next = m_query;
    next.search = text;
    m_list->replaceQuery(m_query, next);
}

void PurchaseOrdersScreen::applyFilters(const PurchaseOrderFilters& filters) {
    PurchaseOrderQuery next = m_query;
    next.filters = filters;
    // Applying the same filters still goes back to the first page.
    if (!m_list->replaceQuery(m_query, next)) {
        m_list->resetPage();
        render();
    }
}

void PurchaseOrdersScreen::clearFilters() {
    applyFilters(PurchaseOrderFilters{});
}

// Offers the suppliers and warehouses as they are at this moment; a list that loads later does not
// reach a drawer already open. The warehouses come from inventoryProvider, whereas
// showReceiveDialog takes its own from warehouseProvider.
void PurchaseOrdersScreen::openFilterDrawer() {
    if (m_drawer)
        return;
    QList<FilterChoice> suppliers;
    for (const Supplier& supplier : m_container.read(procurementProvider).suppliers)
        suppliers.append({supplier.id, supplier.name});
    QList<FilterChoice> warehouses;
    for (const WarehouseLocation& warehouse : m_container.read(inventoryProvider).warehouses)
        warehouses.append({warehouse.id, warehouse.name});
    m_drawer = new PurchaseOrderFilterDrawer(
        m_query.filters, suppliers, warehouses,
        [this](const PurchaseOrderFilters& filters) { applyFilters(filters); },
        [this] { clearFilters(); }, this);
    // Only the shell is meant to be seen, laid over the page; the drawer widget itself is a plain
    // child that would otherwise cover a part of it.
    m_drawer->hide();
    m_drawer->open(this);
}

// Checks again what the menu entry was built with, because the order may have become busy, or
// writing may have been stopped, since the cell was made.
void PurchaseOrdersScreen::runRowAction(const PurchaseOrder& order, PurchaseOrderAction action) {
    if (!writesAllowed() || m_busyOrders.contains(order.id))
        return;
    if (action == PurchaseOrderAction::Receive)
        showReceiveDialog(order);
    else
        runTransition(order, action);
}

// Sends one status change and shows its outcome. The order is taken by value so that it lives in
// the coroutine while the request runs; a reference to the table's row could be gone by then.
QCoro::Task<> PurchaseOrdersScreen::runTransition(PurchaseOrder order, PurchaseOrderAction action) {
    QPointer<PurchaseOrdersScreen> self(this);
    const std::optional<QString> word = purchaseOrderActionWord(action);
    // Receive has no word and ends here, before the order is marked busy.
    if (!word)
        co_return;
    ProcurementNotifier* notifier = &procurementProvider.notifier(m_container);
    // Marked and rendered before the request starts, so the row's menu is blocked while it runs
    // and runRowAction refuses a second action on the same order.
    m_busyOrders.insert(order.id);
    render();
    bool updated = false;
    // A failure by exception is treated like a refusal. If it escaped, the id would stay in
    // m_busyOrders and the row would remain blocked.
    try {
        updated = co_await notifier->transitionPurchaseOrderRemote(
            order.id, *word, purchaseOrderActionReason(action));
    } catch (...) {
        updated = false;
    }
    // The page may have been deleted during the wait, so no member may be touched before this
    // test.
    if (!self)
        co_return;
    m_busyOrders.remove(order.id);
    render();
    if (updated)
        showAppSnackBar(this, texts::orderUpdated.arg(order.orderNumber));
    else
        showAppSnackBar(this, texts::actionRefused, SnackKind::Error);
}

// Sends one action for each ticked order that is still listed, then sums up the run in a single
// message. The ids, the word and the reason are fixed before the first request, and what is needed
// afterwards is held by guarded pointers, so the run does not depend on the page staying open.
QCoro::Task<> PurchaseOrdersScreen::runBulk(PurchaseOrderAction action) {
    QPointer<PurchaseOrdersScreen> self(this);
    const std::optional<QString> word = purchaseOrderActionWord(action);
    // Tested before any state changes, so a refused call leaves the selection and the running flag
    // as they were.
    if (!word || m_bulkRunning || !writesAllowed())
        co_return;
    // Fixed now: the list may change under the requests as the notifier reloads.
    const QStringList ids = selectedMatchingIds(
        m_container.read(procurementProvider).purchaseOrders, m_matching, m_list->selectedIds());
    QPointer<ProcurementNotifier> notifier = &procurementProvider.notifier(m_container);
    const std::optional<QString> reason = purchaseOrderActionReason(action);
    // The run goes on when the page is left; its outcome is then told in the window.
    QPointer<QWidget> window = this->window();
    m_bulkRunning = true;
    render();
    // A plain function that passes its captures on as arguments, and not a coroutine itself:
    // transitionInStore keeps its own copies, so a request under way does not lean on this
    // closure.
    const auto send = [notifier, word = *word, reason](QString id, QString store) {
        return transitionInStore(notifier, std::move(id), word, reason, std::move(store));
    };
    QCoro::Task<StoreBoundRunOutcome> running = sendEachInStore(&m_container, ids, send);
    const StoreBoundRunOutcome outcome = co_await std::move(running);
    if (self) {
        // Cleared whatever the outcome, or the bulk button would stay disabled; the selection goes
        // too, so the same orders are not sent again by accident.
        m_bulkRunning = false;
        m_list->clearSelection();
        render();
    }
    // Prefers the page, then the window it was in; if both are gone there is nowhere left to tell
    // the outcome.
    QWidget* shownIn = self ? static_cast<QWidget*>(self.data()) : window.data();
    if (!shownIn)
        co_return;
    // Four outcomes follow. With 3 accepted and some unsent, one warning carries both texts; with
    // 3 accepted and none unsent it is a plain notice; with none accepted, the unsent text is
    // shown if there is one, and otherwise the message that no order was eligible.
    const std::optional<QString> unsent = unsentText(outcome, texts::ordersNoun);
    if (outcome.accepted > 0 && unsent)
        showAppSnackBar(shownIn, bulkSummary(outcome.accepted) + QLatin1Char(' ') + *unsent,
                        SnackKind::Warning);
    else if (outcome.accepted > 0)
        showAppSnackBar(shownIn, bulkSummary(outcome.accepted));
    else if (unsent)
        showAppSnackBar(shownIn, *unsent, SnackKind::Warning);
    else
        showAppSnackBar(shownIn, texts::noneEligible, SnackKind::Warning);
}

// Opens the receiving dialog for the order, at most one at a time. It needs at least one
// warehouse: without one it either waits for a load in progress or says why it cannot open.
void PurchaseOrdersScreen::showReceiveDialog(const PurchaseOrder& order) {
    if (m_dialog)
        return;
    // A new request replaces an earlier one that was still waiting for the warehouses, so only the
    // latest order can open by itself.
    m_receiveWhenLoaded.reset();
    // The list decides only once it has loaded: an empty list while it loads is no fact.
    const WarehouseState& place = m_container.read(warehouseProvider);
    const QList<WarehouseLocation>& warehouses = place.warehouses;
    if (warehouses.isEmpty()) {
        if (place.isLoading) {
            // Keeps the id and not the order, which may have changed by the time the warehouses
            // arrive; warehousesChanged looks it up afresh.
            m_receiveWhenLoaded = order.id;
            showAppSnackBar(this, texts::loadingWarehouses);
        } else if (place.loadError) {
            showAppSnackBar(this, *place.loadError, SnackKind::Error);
        } else {
            showAppSnackBar(this, texts::noWarehouse, SnackKind::Warning);
        }
        return;
    }
    ReceiveStockDialog::Inputs inputs{
        .order = order, .warehouses = warehouses, .bins = m_container.read(warehouseProvider).bins};
    // The first product with an id gives the name, as for the suppliers in render().
    for (const Product& product : m_container.read(catalogProvider).products) {
        if (!inputs.productNames.contains(product.id))
            inputs.productNames.insert(product.id, product.name);
    }
    ProcurementNotifier* notifier = &procurementProvider.notifier(m_container);
    // Captures the notifier and not the page, because the receipt may still be under way when the
    // page has closed.
    m_dialog = new ReceiveStockDialog(this, std::move(inputs), [notifier](ReceiptSubmission r) {
        return postReceipt(notifier, std::move(r));
    });
    m_dialog->open();
}

// Picks up a receipt that showReceiveDialog put off. It runs on each warehouse change, so it
// leaves at once when nothing is waiting or the load has not ended.
void PurchaseOrdersScreen::warehousesChanged() {
    if (!m_receiveWhenLoaded || m_container.read(warehouseProvider).isLoading)
        return;
    const QString id = *m_receiveWhenLoaded;
    // Cleared before the search, so an order that is no longer in the list is given up and not
    // tried again at the next change. If the load failed, showReceiveDialog reports the error.
    m_receiveWhenLoaded.reset();
    for (const PurchaseOrder& order : m_container.read(procurementProvider).purchaseOrders) {
        if (order.id == id) {
            showReceiveDialog(order);
            return;
        }
    }
}

// Reacts to a change of store only; other changes to the session leave the page, its selection and
// its dialog alone.
void PurchaseOrdersScreen::sessionChanged() {
    const std::optional<QString> store = sessionStore(m_container);
    if (store == m_storeId)
        return;
    m_storeId = store;
    // A receipt still waiting for warehouses belongs to the previous store, and must not open by
    // itself under the new one.
    m_receiveWhenLoaded.reset();
    // Nothing chosen under the previous store may be written under this one.
    if (m_dialog)
        m_dialog->finish(false);
    m_list->clearSelection();
    // Both flags are set before the refreshes, because these may notify the listeners at once and
    // so call render() while the old loading state still stands.
    m_awaitingStoreReload = true;
    m_storeReloadStarted = false;
    ProcurementNotifier& notifier = procurementProvider.notifier(m_container);
    // The suppliers are loaded again too, as their names appear in the rows, the search texts and
    // the filter drawer.
    notifier.refreshSuppliers();
    notifier.refreshPurchaseOrders();
    // From here on a render that sees no load running may end the wait. The call below does so at
    // once if the reload is already over.
    m_storeReloadStarted = true;
    render();
}

} // namespace kiv
