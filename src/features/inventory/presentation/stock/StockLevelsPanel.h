#pragma once

#include "core/widgets/ListQueryCache.h"
#include "features/catalog/domain/Product.h"
#include "features/inventory/presentation/stock/StockLevelColumns.h"
#include "features/inventory/presentation/stock/StockLevelQuery.h"
#include "features/warehouse/domain/WarehouseLocation.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace kiv {

namespace state {
class ProviderContainer;
}

class BarcodeScannerField;
class ListPageFrame;
class PagedListState;
template <typename T> class StickyResizableTable;

namespace stocklevels {

// How one page shows its stock levels.
struct StockLevelsSetup {
    StockTableKind kind = StockTableKind::Inventory;
    // Object names start with it: <prefix>Search, Selection, Table, Empty, Card, Pager.
    QString prefix;
    // The frame's title; empty for a panel inside a page that has its own header.
    QString title;
    // "%1 items selected", "%1 selected".
    QString selectedText;
    // What the empty card says for the query typed.
    std::function<QString(const QString& query)> emptyText;
    // The headline of the strip a failed stock load shows over the card; with none the panel
    // leaves loads and their failures to the page around it.
    QString loadFailedTitle;
};

} // namespace stocklevels

// The stock levels of the selected store with the scanner search, a selection by product and
// warehouse that survives paging and searches, and the row menu, in pages of 25 by default.
// With a load-failed headline it shows the loading bar and the failure strip of the stock load;
// without one it shows what the states hold.
class StockLevelsPanel : public QWidget {
    Q_OBJECT
public:
    using OnAction = std::function<void(const StockLevel&, stocklevels::StockRowAction)>;

    StockLevelsPanel(state::ProviderContainer& container, stocklevels::StockLevelsSetup setup,
                     OnAction onAction, QWidget* parent = nullptr);

    ListPageFrame* frame() const { return m_frame; }
    BarcodeScannerField* searchField() const { return m_search; }
    const QList<StockLevel>& pageRows() const { return m_pageRows; }
    int matchingCount() const { return m_matchingCount; }
    const PagedListState& list() const { return *m_list; }

    void render();

protected:
    void changeEvent(QEvent* event) override;

private:
    void setQuery(const QString& query);

    state::ProviderContainer& m_container;
    stocklevels::StockLevelsSetup m_setup;
    OnAction m_onAction;
    stocklevels::StockLevelQuery m_query;
    // Points into the stock levels it keeps, which therefore stay as they were.
    ListQueryCache<StockLevel, stocklevels::StockLevelQuery, const StockLevel*> m_matching;
    // The lists the lookups were made of; made again only when one of them changed. Held, so
    // that the same buffer means the same rows.
    QList<Product> m_productsSeen;
    QList<WarehouseLocation> m_warehousesSeen;
    QList<StockLevel> m_pageRows;
    int m_matchingCount = 0;

    PagedListState* m_list = nullptr;
    ListPageFrame* m_frame = nullptr;
    BarcodeScannerField* m_search = nullptr;
    QLabel* m_selection = nullptr;
    QLabel* m_empty = nullptr;
    StickyResizableTable<StockLevel>* m_table = nullptr;
};

} // namespace kiv
