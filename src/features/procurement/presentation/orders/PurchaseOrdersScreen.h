#pragma once

#include "core/state/Providers.h"
#include "features/procurement/presentation/orders/PurchaseOrderActions.h"
#include "features/procurement/presentation/orders/PurchaseOrderColumns.h"
#include "features/procurement/presentation/orders/PurchaseOrderFilterDrawer.h"
#include "features/procurement/presentation/orders/PurchaseOrderListQuery.h"
#include "features/procurement/presentation/orders/ReceiveStockDialog.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLineEdit;
class QProgressBar;
class QToolButton;

namespace kiv {

class FilterDrawerButton;
class ListPageFrame;
class LoadErrorStrip;
class LoadFailureCard;
class PagedListState;
template <typename T> class StickyResizableTable;

// The store's purchase orders in a searchable, filterable, paged table, moved through their
// workflow one at a time from a row's menu or for a selection at once. In receiving mode it
// is the receiving queue: only orders being or already received, with "Receive goods" alone.
class PurchaseOrdersScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultRowsPerPage = 25;

    PurchaseOrdersScreen(state::ProviderContainer& container, bool receivingMode,
                         QWidget* parent = nullptr);
    ~PurchaseOrdersScreen() override;

    bool receivingMode() const { return m_query.receivingMode; }
    const PurchaseOrderQuery& query() const { return m_query; }
    // The orders listed after search and filters, on every page.
    int matchingCount() const { return int(m_matching.size()); }
    StickyResizableTable<PurchaseOrderRow>* table() const { return m_table; }
    PagedListState* list() const { return m_list; }
    ReceiveStockDialog* receiveDialog() const { return m_dialog; }
    bool isBulkRunning() const { return m_bulkRunning; }

    // For setting a test or a benchmark up.
    void setSearchText(const QString& text);
    void applyFilters(const PurchaseOrderFilters& filters);

private:
    void warehousesChanged();
    void render();
    const QStringList& searchTexts();
    void setQuery(const QString& text);
    void openFilterDrawer();
    void clearFilters();
    void runRowAction(const PurchaseOrder& order, PurchaseOrderAction action);
    QCoro::Task<> runTransition(PurchaseOrder order, PurchaseOrderAction action);
    QCoro::Task<> runBulk(PurchaseOrderAction action);
    void showReceiveDialog(const PurchaseOrder& order);
    void sessionChanged();
    // Writes are refused from a store switch until the orders loaded after it arrived.
    bool writesAllowed() const { return !m_awaitingStoreReload; }

    state::ProviderContainer& m_container;
    PurchaseOrderQuery m_query;
    QList<int> m_matching;
    PurchaseOrderQuery m_matchingQuery;
    QStringList m_matchingTexts; // shares the search texts m_matching was worked out from
    bool m_matchingValid = false;
    QSet<QString> m_busyOrders;
    bool m_bulkRunning = false;

    // The search texts belong to these lists, as last read.
    QList<PurchaseOrder> m_textsOrders;
    QList<Supplier> m_textsSuppliers;
    QList<Product> m_textsProducts;
    QStringList m_texts;
    bool m_textsBuilt = false;
    QList<Supplier> m_namesSuppliers;
    QHash<QString, QString> m_supplierNames;

    std::optional<QString> m_storeId;
    // The order whose "Receive goods" waits for the warehouse list.
    std::optional<QString> m_receiveWhenLoaded;
    bool m_awaitingStoreReload = false;
    bool m_storeReloadStarted = false;

    ListPageFrame* m_frame = nullptr;
    LoadFailureCard* m_loadFailure = nullptr;
    QProgressBar* m_loadingBar = nullptr;
    LoadErrorStrip* m_errorStrip = nullptr;
    QLineEdit* m_search = nullptr;
    QToolButton* m_bulk = nullptr;
    FilterDrawerButton* m_filterButton = nullptr;
    StickyResizableTable<PurchaseOrderRow>* m_table = nullptr;
    PagedListState* m_list = nullptr;
    QPointer<PurchaseOrderFilterDrawer> m_drawer;
    QPointer<ReceiveStockDialog> m_dialog;
};

} // namespace kiv
