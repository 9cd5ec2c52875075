/*
 * Shows the supplier list of the procurement state as a searchable, paged table and sends status
 * changes back to its notifier. Changes of the state, the query, the page or the busy set end in
 * render(), which derives the matches, cuts out the page's rows and updates the frame, so handlers
 * alter members and leave the widgets to it. Menu choices pass through runAction() to
 * changeStatus(), which marks the supplier busy while the service answers. A change of store
 * blocks such writes until the reload has ended.
 */
#include "features/procurement/presentation/suppliers/SuppliersScreen.h"

#include "core/api/ApiSession.h"
#include "core/api/PathSegment.h"
#include "core/theme/SnackBar.h"
#include "core/widgets/AppButton.h"
#include "core/widgets/AppIcon.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/ListPageView.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/PageNavigator.h"
#include "core/widgets/PagedListState.h"
#include "core/widgets/SearchField.h"
#include "core/widgets/SelectionStatusIndicator.h"
#include "core/widgets/StickyResizableTable.h"
#include "features/procurement/data/ProcurementNotifier.h"
#include "features/procurement/presentation/suppliers/SuppliersTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kiv {

namespace suppliersTexts = suppliers_page;

namespace {

// The same id names a row for the table, for the page's selection and in m_busy, so the three
// agree on which supplier is meant.
QString supplierRowId(const SupplierRow& row) {
    return row.supplier.id;
}

// Gives none both without a session and for a session that has no store.
std::optional<QString> suppliersPageStore(state::ProviderContainer& container) {
    const std::optional<ApiSession>& session = container.read(apiSessionProvider);
    return session ? session->storeId : std::nullopt;
}

} // namespace

SuppliersScreen::SuppliersScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_storeId(suppliersPageStore(container)) {
    setObjectName(suppliersTexts::page);
    // Made before the search field and the table, whose callbacks and bindings use it.
    m_list = new PagedListState(
        defaultRowsPerPage, [this] { render(); }, this);

    auto* add = new AppButton(suppliersTexts::addSupplier,
                              [this] { goToLocation(m_container, suppliersTexts::addLocation); });
    add->setObjectName(suppliersTexts::addButton);
    add->setIcon(AppIcon::named(QStringLiteral("add")));
    m_frame = new ListPageFrame(ListPageNames::withPrefix(suppliersTexts::prefix),
                                suppliersTexts::title, add, this);
    m_frame->subtitle()->setText(suppliersTexts::subtitle);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_frame);
    m_frame->setLoadErrorStrip(suppliersTexts::loadFailedTitle, [this] {
        procurementProvider.notifier(m_container).refreshSuppliers();
    });
    m_frame->errorStrip()->setObjectName(suppliersTexts::errorStrip);

    m_search = makeSearchField(
        suppliersTexts::searchField, suppliersTexts::searchHint, suppliersTexts::searchHint,
        [this](const QString& text) { setQuery(text); }, this);
    m_search->setMaximumWidth(420);
    m_frame->toolbar()->addWidget(m_search, 1);
    m_selection = new SelectionStatusIndicator(0, this);
    m_selection->setObjectName(suppliersTexts::selection);
    m_frame->toolbar()->addWidget(m_selection);
    m_frame->toolbar()->addStretch(1);

    m_table = new StickyResizableTable<SupplierRow>(
        supplierColumns([this](const Supplier& supplier, SupplierAction action) {
            runAction(supplier, action);
        }),
        this);
    m_table->setObjectName(suppliersTexts::table);
    m_table->setSelectable(true);
    m_table->setSelectionColumnWidth(52);
    m_table->setHeaderHeight(52);
    m_table->setRowHeight(68);
    m_list->bindTable(m_table, supplierRowId);
    m_frame->setBody(m_table);
    auto* empty = new EmptyStateView(QStringLiteral("store"), suppliersTexts::emptyText, this);
    empty->setObjectName(suppliersTexts::empty);
    m_frame->setEmptyView(empty);
    // The callback returns the table to its top, so a new page is not entered halfway down.
    m_list->bindPager(m_frame->pager(), [this] { m_table->verticalScrollBar()->setValue(0); });
    setTabOrder(add, m_search);

    // Listening starts once the widgets exist, because render() uses them unchecked. The call
    // after it draws the state that is already there, without waiting for a change.
    container.listen(procurementProvider, this, [this] { render(); });
    container.listen(apiSessionProvider, this, [this] { sessionChanged(); });
    render();
}

void SuppliersScreen::render() {
    const ProcurementState& state = m_container.read(procurementProvider);
    // The write block ends here, at the first render that finds no load running. This relies on
    // the reload having set the loading flag before a render comes by.
    if (m_awaitingStoreReload && !state.isLoadingSuppliers)
        m_awaitingStoreReload = false;
    const QList<Supplier>& suppliers = state.suppliers;
    // A state replaced without a new list shares it: its texts and matches stay.
    if (!m_textsOf.isSharedWith(suppliers) || m_textsOf.size() != suppliers.size()) {
        // The kept copy shares the list's storage, so the check above is cheap. It also makes that
        // check reliable: while the copy is held, a write to the state's list has to detach to new
        // storage and is noticed.
        m_textsOf = suppliers;
        m_texts = supplierSearchTexts(suppliers);
    }
    // The matches depend on the query and the texts, so a change of either renews them. The valid
    // flag forces the first computation, when the empty query still equals its initial value.
    if (!m_matchingValid || m_matchingQuery != m_query || !m_matchingTexts.isSharedWith(m_texts)) {
        m_matching = matchingSupplierIndexes(m_texts, m_query);
        m_matchingQuery = m_query;
        m_matchingTexts = m_texts;
        m_matchingValid = true;
    }
    const int matchingCount = int(m_matching.size());
    const bool writable = writesAllowed();
    // The callback's index counts matches, not suppliers: with matches 0, 3 and 7, index 1 gives
    // suppliers[3]. These indexes fit because the texts were made from this same list above. While
    // writes are blocked every row is marked busy, which disables its status entries.
    const QList<SupplierRow> rows = m_list->takePage(
        matchingCount,
        [this, &suppliers, writable](int i) {
            const Supplier& supplier = suppliers[m_matching[i]];
            return SupplierRow{supplier, !writable || m_busy.contains(supplier.id)};
        },
        supplierRowId);
    // Ticking boxes keeps the rows: the cells are not made again.
    if (rows != m_table->rows())
        m_table->setRows(rows);
    // Under the failure strip no words say the list is empty: it is unknown.
    m_frame->show(listPageViewFor(state.isLoadingSuppliers, state.suppliersError.has_value(),
                                  int(suppliers.size()), matchingCount));
    m_frame->showLoadStatus(state.isLoadingSuppliers, state.suppliersError);

    // Counts the ticked ids of the whole list state, not just those on the visible page.
    const int selected = int(m_list->selectedIds().size());
    m_selection->setCount(selected);
    m_selection->setVisible(selected > 0);
    m_list->showOn(m_table, m_frame->pager());
}

void SuppliersScreen::setSearchText(const QString& text) {
    showSearchText(m_search, text);
    setQuery(text);
}

// The one way m_query changes, for typed text and setSearchText() alike; render() then notices the
// difference from m_matchingQuery.
void SuppliersScreen::setQuery(const QString& text) {
    m_list->replaceQuery(m_query, text);
}

// Editing is handled first because it writes nothing here: it stays possible during a store reload
// and while a status change is under way.
void SuppliersScreen::runAction(const Supplier& supplier, SupplierAction action) {
    if (action == SupplierAction::Edit) {
        // An id that cannot be one path segment opens nothing.
        if (isPathSegmentId(supplier.id))
            goToLocation(m_container, suppliersTexts::editLocation.arg(pathSegment(supplier.id)));
        return;
    }
    // The menu disables these entries on busy rows, but a call can also come directly or from a
    // menu opened earlier, so both conditions are tested again.
    if (!writesAllowed()) {
        showAppSnackBar(this, suppliersTexts::waitForReload, SnackKind::Warning);
        return;
    }
    if (m_busy.contains(supplier.id))
        return;
    // For "block" on a blocked supplier this is "active". The task is not awaited; changeStatus()
    // reports its own outcome.
    if (const std::optional<QString> status = requestedSupplierStatus(supplier, action))
        changeStatus(supplier, *status);
}

// Supplier and status are taken by value so that the coroutine owns them: a reference into a row
// could dangle once a render replaces the rows during the wait.
QCoro::Task<> SuppliersScreen::changeStatus(Supplier supplier, QString status) {
    // The page can be closed while the service answers. Past the co_await no member may be touched
    // before this pointer has been tested.
    QPointer<SuppliersScreen> self(this);
    ProcurementNotifier* notifier = &procurementProvider.notifier(m_container);
    // Marked before the request and drawn at once, so a second status change of this supplier is
    // refused until the first has ended.
    m_busy.insert(supplier.id);
    render();
    bool updated = false;
    try {
        // An exception counts as a failed update. As nobody awaits this task, letting it escape
        // would leave the row busy and the user without a message.
        updated = co_await notifier->setSupplierStatus(supplier.id, status);
    } catch (...) {
        updated = false;
    }
    if (!self)
        co_return;
    // Released on success and failure alike, so a refused change can be tried again.
    m_busy.remove(supplier.id);
    render();
    if (updated)
        showAppSnackBar(this, suppliersTexts::statusUpdated);
    else
        showAppSnackBar(this, suppliersTexts::statusFailed, SnackKind::Error);
}

void SuppliersScreen::sessionChanged() {
    const std::optional<QString> store = suppliersPageStore(m_container);
    // The session also changes in ways that keep the store; those need no reload and must not drop
    // the selection.
    if (store == m_storeId)
        return;
    m_storeId = store;
    // Rows of the previous store are not written until the list of this one has arrived.
    // The reload starts first: it marks the list loading before the selection's render.
    m_awaitingStoreReload = true;
    procurementProvider.notifier(m_container).refreshSuppliers();
    // The ticked ids belong to the previous store's list and must not carry over to the new one.
    m_list->clearSelection();
    render();
}

} // namespace kiv
