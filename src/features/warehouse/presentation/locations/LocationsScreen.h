#pragma once

#include "core/state/Providers.h"
#include "features/warehouse/data/WarehouseNotifier.h"
#include "features/warehouse/domain/BinLocation.h"
#include "features/warehouse/presentation/locations/BinLabelDialog.h"
#include "features/warehouse/presentation/locations/LocationColumns.h"
#include "features/warehouse/presentation/locations/LocationFilterDrawer.h"
#include "features/warehouse/presentation/locations/LocationListQuery.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace kiv {

class BarcodeScannerField;

class FilterDrawerButton;
class ListPageFrame;
class PagedListState;
class ToolbarActionButton;
template <typename T> class StickyResizableTable;

// The bins of every warehouse of the store in one paged table: searched by a scanned or typed
// code, filtered in the side drawer, edited in the bin editor, deleted one by one or for a
// selection kept across pages and searches, and shown as a QR label.
class LocationsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultRowsPerPage = 50;
    static constexpr qsizetype maxRefusalsListed = 5;

    // What a delete of asked bins says when the service kept some of them.
    static QString deleteRefusalText(const BinDeleteResult& result, int asked);

    explicit LocationsScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~LocationsScreen() override;

    const LocationQuery& query() const { return m_query; }
    // The bins left by search and filters, on every page.
    int matchingCount() const { return int(m_matching.size()); }
    const QList<BinLocation>& pageRows() const { return m_pageRows; }
    PagedListState* list() const { return m_list; }
    StickyResizableTable<BinLocation>* table() const { return m_table; }
    LocationFilterDrawer* drawer() const { return m_drawer; }
    BinLabelDialog* labelDialog() const { return m_labelDialog; }

    // For setting a test or a benchmark up.
    void setSearchText(const QString& text);
    void applyFilters(const LocationFilters& filters);

    void openFilterDrawer();
    void runAction(BinLocation bin, BinAction action);

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    // Brings the search index up to the bins of the state, at once: a search reads it now.
    void indexBins();
    // Works out up to count more entries of the bins' index; true once it is the bins'.
    bool indexSlice(qsizetype count);
    // Indexes the bins in the idle turns from now on, a slice a turn.
    void indexWhenIdle();
    void indexNextSlice();
    void setQuery(const LocationQuery& next);
    void resetFilters();
    void showLabel(const BinLocation& bin);
    void deleteSelected();
    void runDeletes(QCoro::Task<BinDeleteResult> deleting, int asked, const QString& doneText);
    void clearSelection();
    void noteSelected(const QString& id, bool selected);
    void scrollToTop();
    void sessionChanged();

    state::ProviderContainer& m_container;
    LocationQuery m_query;
    PagedListState* m_list = nullptr;
    // The search texts belong to these bins; without a search or a filter that reads them the
    // index may lag behind the state until the page is idle.
    QList<BinLocation> m_indexedBins;
    LocationSearchIndex m_index;
    std::optional<LocationIndexBuilder> m_indexing; // the next index, while it is worked out
    bool m_indexPending = false;
    // The matching positions belong to these bins, as last read.
    QList<BinLocation> m_matchedBins;
    QList<int> m_matching;
    LocationQuery m_matchingQuery;
    bool m_matchingValid = false;
    QList<WarehouseLocation> m_knownWarehouses;
    WarehousesById m_warehouses;
    QList<BinLocation> m_pageRows;
    // When each selected id was last ticked: a bulk delete goes in that order.
    QHash<QString, quint64> m_tickOf;
    quint64 m_ticks = 0;
    std::optional<QString> m_storeId;

    ListPageFrame* m_frame = nullptr;
    BarcodeScannerField* m_search = nullptr;
    ToolbarActionButton* m_deleteSelected = nullptr;
    ToolbarActionButton* m_clearSelection = nullptr;
    FilterDrawerButton* m_filterButton = nullptr;
    StickyResizableTable<BinLocation>* m_table = nullptr;
    QPointer<LocationFilterDrawer> m_drawer;
    QPointer<BinLabelDialog> m_labelDialog;
};

} // namespace kiv
