/*
 * Shows stock levels as a searchable, selectable, paged table that redraws itself from shared
 * state. The constructor builds the widgets once. After that, a change in the catalog or inventory
 * provider, in the palette or in the list state leads back to render(). It works in a fixed order:
 * lookups and columns, the product of each level, the matching levels, one page of rows, then the
 * empty text, view and selection count. Each step uses what the one before it stored in m_query or
 * the members.
 */
#include "features/inventory/presentation/stock/StockLevelsPanel.h"

#include "core/state/Providers.h"
#include "core/theme/AppTheme.h"
#include "core/widgets/BarcodeScannerField.h"
#include "core/widgets/ListPageFrame.h"
#include "core/widgets/LoadErrorStrip.h"
#include "core/widgets/PagedListState.h"
#include "core/widgets/StickyResizableTable.h"
#include "core/widgets/TablePagination.h"
#include "core/widgets/WidgetTheme.h"
#include "features/catalog/data/CatalogNotifier.h"
#include "features/inventory/data/InventoryNotifier.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kiv {

using stocklevels::selectionKey;

StockLevelsPanel::StockLevelsPanel(state::ProviderContainer& container,
                                   stocklevels::StockLevelsSetup setup, OnAction onAction,
                                   QWidget* parent)
    : QWidget(parent)
    , m_container(container)
    , m_setup(std::move(setup))
    , m_onAction(std::move(onAction)) {
    // Read from m_setup, because the setup parameter has already been moved from.
    const QString& prefix = m_setup.prefix;
    // Made before the table and pager it is bound to further down; its callback is how paging and
    // selection changes get redrawn.
    m_list = new PagedListState(
        25, [this] { render(); }, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_frame = new ListPageFrame(ListPageNames::withPrefix(prefix), m_setup.title, nullptr, this);
    column->addWidget(m_frame);

    m_search = new BarcodeScannerField(QStringLiteral("Scan or Type SKU/Barcode"),
                                       QStringLiteral("e.g. SKU-PROD-001"), m_frame);
    m_search->setObjectName(prefix + QStringLiteral("Search"));
    m_search->lineEdit()->setObjectName(prefix + QStringLiteral("SearchEdit"));
    m_search->setMaximumWidth(420);
    connect(m_search, &BarcodeScannerField::changed, this,
            [this](const QString& text) { setQuery(text); });
    m_frame->toolbar()->addWidget(m_search, 1);
    m_selection = new QLabel(m_frame);
    m_selection->setObjectName(prefix + QStringLiteral("Selection"));
    m_selection->setTextFormat(Qt::PlainText);
    m_frame->toolbar()->addWidget(m_selection);
    m_frame->toolbar()->addStretch(1);
    // Without a headline no strip is created, so errorStrip() is only touched inside this branch.
    if (!m_setup.loadFailedTitle.isEmpty()) {
        m_frame->setLoadErrorStrip(m_setup.loadFailedTitle,
                                   [this] { inventoryProvider.notifier(m_container).refresh(); });
        m_frame->errorStrip()->setObjectName(prefix + QStringLiteral("ErrorStrip"));
    }

    m_empty = new QLabel(m_frame);
    m_empty->setObjectName(prefix + QStringLiteral("Empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setTextFormat(Qt::PlainText);
    setTextRole(m_empty, TextRole::BodyLarge);
    m_frame->setEmptyView(m_empty);

    // Starts without columns, since they depend on lookups that the first render() makes.
    m_table = new StickyResizableTable<StockLevel>({}, m_frame);
    m_table->setObjectName(prefix + QStringLiteral("Table"));
    m_table->setSelectable(true);
    m_table->setSelectionColumnWidth(52);
    m_table->setHeaderHeight(52);
    m_table->setRowHeight(64);
    // The key function must be the one render() gives takePage(), or selected ids would not match
    // the rows shown.
    m_list->bindTable(m_table, selectionKey);
    m_frame->setBody(m_table);
    m_list->bindPager(m_frame->pager(), [this] { m_table->verticalScrollBar()->setValue(0); });

    // Listening starts only now because render() uses the table, labels and frame without null
    // checks.
    container.listen(catalogProvider, this, [this] { render(); });
    container.listen(inventoryProvider, this, [this] { render(); });
    render();
}

// Copies the current query so the lookups and level products already built carry over, and changes
// only the search text.
void StockLevelsPanel::setQuery(const QString& query) {
    stocklevels::StockLevelQuery next = m_query;
    next.search = query;
    m_list->replaceQuery(m_query, next);
}

void StockLevelsPanel::render() {
    const CatalogState& catalog = m_container.read(catalogProvider);
    const InventoryState& inventory = m_container.read(inventoryProvider);
    // Compares buffers, not contents, so a state change that left both lists alone keeps the
    // columns. The null test covers the first render, when empty lists could already count as
    // shared.
    if (!m_query.lookups || !catalog.products.isSharedWith(m_productsSeen) ||
        !inventory.warehouses.isSharedWith(m_warehousesSeen)) {
        m_productsSeen = catalog.products;
        m_warehousesSeen = inventory.warehouses;
        m_query.lookups = stocklevels::stockLookups(catalog.products, inventory.warehouses);
        // The table keeps this callback, so it holds a guarded pointer that turns null once the
        // panel is destroyed. An empty m_onAction is skipped too, as calling it would throw.
        QPointer<StockLevelsPanel> self(this);
        m_table->setColumns(stocklevels::stockLevelColumns(
            m_setup.kind, m_query.lookups, WidgetTheme::of(this).primary,
            [self](const StockLevel& level, stocklevels::StockRowAction action) {
                if (self && self->m_onAction)
                    self->m_onAction(level, action);
            }));
    }

    // Has to follow the lookups step: the result is tied to both the stock levels and the lookups
    // object, so new lookups make it stale even when the levels are the same.
    if (!m_query.levelProducts ||
        !m_query.levelProducts->describes(inventory.stockLevels, m_query.lookups.get()))
        m_query.levelProducts =
            stocklevels::stockLevelProducts(inventory.stockLevels, m_query.lookups);
    const QList<const StockLevel*>& matching = m_matching.matching(inventory.stockLevels, m_query);
    m_matchingCount = int(matching.size());
    // The lambda returns by value, so m_pageRows holds copies of the levels and not pointers into
    // the inventory state.
    m_pageRows = m_list->takePage(
        m_matchingCount, [&matching](int i) { return *matching.at(i); }, selectionKey);
    m_table->setRows(m_pageRows);
    m_empty->setText(m_setup.emptyText ? m_setup.emptyText(m_query.search) : QString());
    // Under the failure strip no words say there is no stock: whether there is, is unknown.
    const bool tellsLoads = !m_setup.loadFailedTitle.isEmpty();
    // A panel without a headline passes false for loading and failure, leaving the two counts to
    // decide. With 40 levels and a search that matches none, those counts are 40 and 0.
    m_frame->show(listPageViewFor(tellsLoads && inventory.isLoading,
                                  tellsLoads && inventory.errorMessage.has_value(),
                                  int(inventory.stockLevels.size()), m_matchingCount));
    m_frame->showLoadStatus(inventory.isLoading, inventory.errorMessage);

    const int selected = int(m_list->selectedIds().size());
    // Set only when it changes: a new style sheet re-polishes the label.
    const QString look =
        QStringLiteral("color: %1; font-weight: 700;").arg(WidgetTheme::of(this).primary.name());
    if (m_selection->styleSheet() != look)
        m_selection->setStyleSheet(look);
    // With "%1 items selected" and three ids this reads "3 items selected". The count comes from
    // the list's ids, not from the rows on the page.
    m_selection->setText(m_setup.selectedText.arg(selected));
    m_selection->setVisible(selected > 0);
    m_list->showOn(m_table, m_frame->pager());
}

void StockLevelsPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The columns and the selection count take the theme's primary colour.
    if (event->type() == QEvent::PaletteChange && m_table) {
        m_productsSeen = {};
        render();
    }
}

} // namespace kiv
